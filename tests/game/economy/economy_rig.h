#pragma once
// Small scenes for the economy tests: leaders with wallets and movers, and the
// fixture templates (bundle, metal, guard) loaded through a real asset database.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/team.h"
#include "game/economy/money_manager.h"

namespace economy_test {

inline int SideLayer(int side) { return team::SideLayer(side); }

struct Leader {
  engine::GameObject* object = nullptr;
  MoneyManager* wallet = nullptr;
  void MoveTo(engine::Vec3 p) { object->transform()->SetPosition(p); }
};

class EconomyTest : public ::testing::Test {
 protected:
  engine::Runtime rt;
  engine::AssetDatabase db{std::string(TURF_FIXTURES_DIR) + "/economy"};

  engine::TemplateRef Load(const char* file) {
    engine::LoadContext ctx("economy test", &db);
    engine::TemplateRef ref;
    ref.asset = db.LoadTemplate(file, ctx);
    EXPECT_TRUE(ref) << "fixture " << file << " did not load";
    return ref;
  }

  // A leader of `side` (0..3) on its side's layer, tagged as a leader, with a
  // character mover so that zones see him.
  // Built switched off so the mover joins the collision world with its size.
  Leader MakeLeader(int side, engine::Vec3 at, const char* name = "Leader", float radius = 0.3f) {
    Leader l;
    l.object = engine::GameObject::Create(name);
    l.object->SetActive(false);
    l.object->SetTag("PlayerLeader");
    l.object->SetLayer(SideLayer(side));
    l.object->transform()->SetPosition(at);
    auto* mover = l.object->AddComponent<engine::CharacterController>();
    mover->radius = radius;
    mover->height = 1.8f;
    l.wallet = l.object->AddComponent<MoneyManager>();
    l.wallet->SetID(side);
    l.object->SetActive(true);
    return l;
  }

  // A plain fighter of `side`: a solid box on its side's layer.
  engine::GameObject* MakeSoldier(int side, engine::Vec3 at) {
    auto* g = engine::GameObject::Create("Soldier");
    g->SetLayer(SideLayer(side));
    g->transform()->SetPosition(at);
    g->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(0.5f, 1.8f, 0.5f));
    return g;
  }

  void Seconds(float s) { rt.StepFrames(static_cast<int>(s * 60.0f + 0.5f)); }
};

}  // namespace economy_test
