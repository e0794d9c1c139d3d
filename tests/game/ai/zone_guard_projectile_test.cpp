// A zone guard's bullets over a long fight: each landed bullet flies again,
// so the scene's object count stays flat however many shots are fired.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "game/ai/enemy_ai_controller.h"
#include "game/combat/health.h"

namespace {

using engine::GameObject;
using engine::Vec3;

class EndlessHealth : public Health {
 public:
  int hits = 0;
  void TakeDamage(int) override { ++hits; }
};

// Regression: landed bullets were switched off and kept as children, never
// reused, so a long level piled up inactive objects.
TEST(ZoneGuardProjectiles, ObjectCountStaysFlatOverManyShots) {
  engine::Runtime rt;
  engine::AssetDatabase db(std::string(TURF_FIXTURES_DIR) + "/ai");
  engine::LoadContext ctx("zone guard test", &db);
  engine::TemplateRef bullet;
  bullet.asset = db.LoadTemplate("bullet.json", ctx);
  ASSERT_TRUE(bullet) << (ctx.errors().empty() ? "" : ctx.errors()[0]);

  auto* post = GameObject::Create("Post");
  auto* zone = GameObject::Create("Zone", post->transform());
  zone->SetTag("ProtectZone");
  zone->transform()->SetLocalScale(Vec3(12));
  auto* guards = GameObject::Create("Guards", post->transform());
  auto* g = GameObject::Create("Guard", guards->transform());
  auto* guard = g->AddComponent<EnemyAIController>();
  guard->whatIsPlayer = engine::LayerMask::GetMask({"Player"});
  guard->attackRange = 5;
  guard->timeBetweenAttacks = 0.2f;
  guard->projectile = bullet;
  for (const char* name : {"MuzzleLeft", "MuzzleRight"}) {
    auto* muzzle = GameObject::Create(name, g->transform())->AddComponent<engine::ParticleSystem>();
    muzzle->playOnAwake = false;
    guard->particleFireGun.emplace_back(muzzle);
  }
  auto* soldier = GameObject::Create("Soldier");
  soldier->SetTag("Player");
  soldier->SetLayer(engine::LayerMask::NameToLayer("Player"));
  soldier->transform()->SetPosition({2, 0, 0});
  soldier->AddComponent<engine::SphereCollider>();
  auto* target = soldier->AddComponent<EndlessHealth>();

  rt.StepFrames(120);  // the first shots have flown and landed
  const int hitsBefore = target->hits;
  ASSERT_GT(hitsBefore, 2) << "the guard is shooting";
  const size_t objects = rt.activeScene()->objectCount();
  rt.StepFrames(60 * 60);  // a minute of shooting, some 300 shots a muzzle
  EXPECT_GT(target->hits, hitsBefore + 200);
  EXPECT_LE(rt.activeScene()->objectCount(), objects + 2) << "at most one bullet a muzzle in flight";
}

}  // namespace
