// The live mini-map: markers where things are, in their owners' colours, as
// the owners change.
#include "game/presentation/minimap.h"

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/army/army_formation.h"
#include "game/army/busy_point_checker.h"
#include "game/combat/enemy_health.h"
#include "game/economy/conquest.h"
#include "tests/game/presentation/street_rig.h"

using engine::Color;
using engine::Image;
using engine::Vec2;
using engine::Vec3;

namespace {

using MiniMapTest = StreetTest;

const Color kPlayer{0.25f, 0.55f, 1, 1}, kRival{0.95f, 0.3f, 0.3f, 1}, kFree{1, 0.8f, 0.2f, 1};

void ExpectColor(const Image* image, const Color& want, const char* what) {
  ASSERT_NE(image, nullptr) << what;
  EXPECT_NEAR(image->color.r, want.r, 1e-4f) << what;
  EXPECT_NEAR(image->color.g, want.g, 1e-4f) << what;
  EXPECT_NEAR(image->color.b, want.b, 1e-4f) << what;
}

Vec2 MarkerAt(const Image* image) {
  return image->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition;
}

TEST_F(MiniMapTest, ABankTurnsToTheSideThatTookItAndABaseGoesWithItsBarracks) {
  rt.StepFrames(2);
  auto* bank = Get<Image>("HUD/MiniMap/Bank");
  auto* base = Get<Image>("HUD/MiniMap/RivalBase");
  ExpectColor(bank, kFree, "a bank nobody holds");
  ExpectColor(base, kRival, "the rival base in its side's colour");
  // Map of 100 units for 100 m, centred on the district's middle.
  EXPECT_EQ(MarkerAt(bank), Vec2(20, 20));
  EXPECT_EQ(MarkerAt(base), Vec2(0, 30));

  // The leader stands in the bank's zone until the bar is full.
  Find("Leader")->transform()->SetPosition(Vec3(20, 0, 20));
  auto* conquest = Get<ConquerBuildingController>("Bank/ConquestZone");
  for (int i = 0; i < 300 && !conquest->IsConquered(); ++i) rt.Step();
  ASSERT_TRUE(conquest->IsConquered());
  rt.Step();
  ExpectColor(bank, kPlayer, "taken by the player");

  // A rival draining it back: his side's colour only once the claim is his.
  conquest->previousId = 1;
  rt.Step();
  ExpectColor(bank, kRival, "held by the rival");
  conquest->isConquered = false;
  rt.Step();
  ExpectColor(bank, kFree, "lost by everyone");

  Get<EnemyHealth>("RivalBarracks")->TakeDamage(1000);
  rt.Step();
  EXPECT_FALSE(base->gameObject()->activeSelf()) << "the base's marker goes with its barracks";
  // Broke: a base marked by its root (as the level marks them) came back once
  // the barracks itself was destroyed.
  rt.StepFrames(5);
  EXPECT_FALSE(base->gameObject()->activeSelf()) << "and stays gone once the barracks is destroyed";
}

TEST_F(MiniMapTest, TheLeaderAndEachSoldierOfHisArmyShowWhereTheyAre) {
  // The leader's army: two slots, one taken by a soldier out in the street.
  engine::GameObject* leader = Find("Leader");
  auto* formation = leader->AddComponent<ArmyFormation>();
  formation->numObjects = 0;
  std::vector<BusyPointChecker*> slots;
  for (int i = 0; i < 2; ++i) {
    auto* slot = engine::GameObject::Create("Slot")->AddComponent<BusyPointChecker>();
    formation->BusyPointCheckers().emplace_back(slot);
    slots.push_back(slot);
  }
  engine::GameObject* soldier = engine::GameObject::Create("Soldier");
  soldier->transform()->SetPosition(Vec3(-10, 0, 5));
  slots[0]->SetIsBusy(true);
  slots[0]->SetUnit(soldier);
  auto* map = Get<MiniMap>("HUD/MiniMap");
  map->army.Reset(formation);
  leader->transform()->SetPosition(Vec3(-30, 0, -40));

  rt.Step();
  EXPECT_EQ(MarkerAt(Get<Image>("HUD/MiniMap/Leader")), Vec2(-30, -40));
  ASSERT_EQ(map->SoldierDots(), 1);
  const Image* dot = map->Dots()[0].get();
  ASSERT_NE(dot, nullptr);
  EXPECT_TRUE(dot->gameObject()->activeInHierarchy());
  EXPECT_EQ(MarkerAt(dot), Vec2(-10, 5));
  EXPECT_FALSE(Find("HUD/MiniMap/Soldier")->activeSelf()) << "the prototype dot stays hidden";

  soldier->transform()->SetPosition(Vec3(4, 0, 8));
  rt.Step();
  EXPECT_EQ(MarkerAt(dot), Vec2(4, 8)) << "follows him";

  engine::Destroy(soldier);
  rt.StepFrames(2);
  EXPECT_EQ(map->SoldierDots(), 0);
  EXPECT_FALSE(dot->gameObject()->activeSelf()) << "a fallen soldier's dot goes";
}

}  // namespace
