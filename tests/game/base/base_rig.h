#pragma once
// A small base for the base-building tests: a leader with his wallet (and a
// health to kill him by), zones on real trigger boxes, and the price asset
// and templates from the fixtures. Zones are configured while their object is
// still off, so their creation calls see the designer's fields, as when a
// scene is loaded.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/game_state/ui_manager.h"
#include "game/base/houses_cost_manager.h"
#include "game/combat/player_health.h"
#include "game/economy/money_manager.h"

namespace base_test {

struct Leader {
  engine::GameObject* squad = nullptr;
  engine::GameObject* body = nullptr;
  MoneyManager* wallet = nullptr;
  PlayerHealth* health = nullptr;
};

class BaseTest : public ::testing::Test {
 protected:
  engine::Runtime rt;
  engine::AssetDatabase db{std::string(TURF_FIXTURES_DIR) + "/base"};
  std::shared_ptr<HousesCostManager> prices;
  engine::TemplateRef dollar, gun;
  Leader leader;

  void SetUp() override {
    engine::AssetDatabase::SetCurrent(&db);
    engine::LoadContext ctx("base test", &db);
    prices = std::dynamic_pointer_cast<HousesCostManager>(
        db.LoadDataAsset("prices.json", std::type_index(typeid(HousesCostManager)), ctx));
    dollar.asset = db.LoadTemplate("dollar.json", ctx);
    gun.asset = db.LoadTemplate("gun.json", ctx);
    ASSERT_TRUE(ctx.ok()) << (ctx.errors().empty() ? "" : ctx.errors()[0]);
    UIManager::currentState = GameState::Game;
    leader = MakeLeader("Leader", {30, 0, 0});
  }
  void TearDown() override {
    UIManager::currentState = GameState::None;
    engine::AssetDatabase::SetCurrent(nullptr);
  }

  Leader MakeLeader(const std::string& name, engine::Vec3 at, int layer = -1) {
    Leader l;
    l.squad = engine::GameObject::Create(name + "Squad");
    l.body = engine::GameObject::Create(name, l.squad->transform());
    l.body->SetTag("PlayerLeader");
    if (layer >= 0) l.body->SetLayer(layer);
    l.body->transform()->SetPosition(at);
    l.body->AddComponent<engine::CharacterController>();
    l.wallet = l.body->AddComponent<MoneyManager>();
    l.health = l.body->AddComponent<PlayerHealth>();
    l.health->healthPoints = 100;
    return l;
  }

  // An object that is off while `configure` fills in its components.
  template <typename T>
  T* MakeOff(const std::string& name, engine::Vec3 at, const std::function<void(T&)>& configure,
             bool trigger = true) {
    engine::GameObject* g = engine::GameObject::Create(name);
    g->SetActive(false);
    g->transform()->SetPosition(at);
    if (trigger) {
      auto* box = g->AddComponent<engine::BoxCollider>();
      box->SetIsTrigger(true);
      box->SetSize({4, 2, 4});
    }
    T* c = g->AddComponent<T>();
    if (configure) configure(*c);
    g->SetActive(true);
    return c;
  }

  engine::Image* MakeRing(const std::string& name) {
    auto* ring = engine::GameObject::Create(name)->AddComponent<engine::Image>();
    ring->fillAmount = 0;
    return ring;
  }
  engine::Text* MakeLabel(const std::string& name) {
    return engine::GameObject::Create(name)->AddComponent<engine::Text>();
  }

  void Place(engine::Vec3 at) { leader.body->transform()->SetPosition(at); }
  void StepSeconds(float seconds) { rt.StepFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
  // Walks the leader across x = -3..3 at z, a little every frame.
  void WalkThrough(float z = 0) {
    for (float x = -3; x <= 3; x += 0.1f) {
      Place({x, 0, z});
      rt.Step();
    }
  }
};

}  // namespace base_test
