#pragma once
// A small side for the army tests: a leader with his wallet inside a squad
// container, a barracks with squad poses and a home for the soldiers, and the
// soldier template from the fixtures. Types that other parts of the game own
// and the barracks only finds by name get stand-ins when they are missing.
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/field_codec.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/rigidbody.h"
#include "flow/game_state/ui_manager.h"
#include "game/army/barracks.h"
#include "game/army/busy_point_checker.h"
#include "game/economy/money_manager.h"

namespace army_test {

class LookHolderStandIn : public engine::Behaviour {};
class SpawnMarkerStandIn : public engine::Behaviour {};

// Registers a stand-in under `name` unless the game already has that type.
template <typename T>
inline void EnsureType(const char* name) {
  if (!engine::TypeRegistry::Instance().Find(name))
    engine::RegisterType<T, engine::Behaviour>(name);
}

inline engine::Component* AddByName(engine::GameObject* g, const char* name) {
  const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(name);
  if (!info || !info->createComponent) return nullptr;
  return g->AddComponent(info->createComponent());
}

struct Side {
  engine::GameObject* squad = nullptr;
  engine::GameObject* leader = nullptr;
  MoneyManager* wallet = nullptr;
  engine::GameObject* posesParent = nullptr;
  engine::GameObject* home = nullptr;
  UnitsPurchaseController* barracks = nullptr;
  std::vector<BusyPointChecker*> slots;

  // Soldiers listed at the base and serving the leader, alive ones only.
  int AliveAtBase() const {
    int n = 0;
    for (auto& s : barracks->army) n += s ? 1 : 0;
    return n;
  }
};

class ArmyTest : public ::testing::Test {
 protected:
  engine::Runtime rt;
  engine::AssetDatabase db{std::string(TURF_FIXTURES_DIR) + "/army"};
  engine::TemplateRef soldier;

  void SetUp() override {
    EnsureType<LookHolderStandIn>("SkinMafiaManager");
    EnsureType<SpawnMarkerStandIn>("SpawnPosHandler");
    engine::LoadContext ctx("army test", &db);
    soldier.asset = db.LoadTemplate("soldier.json", ctx);
    ASSERT_TRUE(soldier) << "fixture soldier.json did not load";
    UIManager::currentState = GameState::Game;
  }
  void TearDown() override { UIManager::currentState = GameState::None; }

  // A side whose barracks holds `capacity` soldiers, with `poses` squad poses
  // and `slots` formation slots around the leader.
  Side MakeSide(int capacity, int poses, int slots, float spawnSpeed = 1) {
    Side s;
    s.squad = engine::GameObject::Create("Squad");
    s.leader = engine::GameObject::Create("Leader", s.squad->transform());
    s.leader->SetTag("PlayerLeader");
    s.leader->transform()->SetPosition({20, 0, 0});
    s.wallet = s.leader->AddComponent<MoneyManager>();
    auto* base = engine::GameObject::Create("Base");
    auto* building = engine::GameObject::Create("Building", base->transform());
    auto* spawn = engine::GameObject::Create("SpawnPoint", building->transform());
    spawn->transform()->SetPosition({0, 0, 3});
    AddByName(spawn, "SpawnPosHandler");
    s.posesParent = engine::GameObject::Create("Poses", base->transform());
    for (int i = 0; i < poses; ++i) {
      auto* pose =
          engine::GameObject::Create("Pose" + std::to_string(i), s.posesParent->transform());
      pose->transform()->SetPosition({static_cast<float>(i), 0, -3});
      pose->AddComponent<BusyPointChecker>();
      pose->SetActive(false);
    }
    s.home = engine::GameObject::Create("ArmyOnBase", base->transform());
    auto* b = engine::GameObject::Create("Barracks", base->transform());
    s.barracks = b->AddComponent<UnitsPurchaseController>();
    s.barracks->countOfUnits = capacity;
    s.barracks->spawnSpeed = spawnSpeed;
    s.barracks->isPlayer = true;
    s.barracks->units = {soldier};
    s.barracks->squadPosesParent.Reset(s.posesParent);
    s.barracks->armyOnBase.Reset(s.home);
    s.barracks->barracks.Reset(building);
    s.barracks->_moneyManager.Reset(s.wallet);
    for (int i = 0; i < slots; ++i) {
      auto* slot = engine::GameObject::Create("Slot" + std::to_string(i), s.leader->transform());
      auto* c = slot->AddComponent<BusyPointChecker>();
      s.slots.push_back(c);
      s.barracks->BusyPointCheckers().emplace_back(c);
    }
    return s;
  }

  engine::Collider* LeaderCollider(Side& s) {
    auto* cc = s.leader->GetComponent<engine::CharacterController>();
    return cc ? cc : s.leader->AddComponent<engine::CharacterController>();
  }

  void StepSeconds(float seconds) { rt.StepFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

}  // namespace army_test
