// Which renderers stand between an eye and what it must keep in view.
#include "engine/render/occluders.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

// One box placed near a fixed line of sight. At z = -5 that line is at y = 5.5, which most of the
// rows are measured against.
struct BoxCase {
  const char* name;
  Vec3 position;
  Vec3 scale;
  Vec3 euler;
  // Widens the line of sight. In BesideButWithinTheRadius the box is 2 wide and centred at x =
  // 1.8, so its near side is at 0.8: a radius of 1.0 reaches it and 0.5 would not.
  float radius;
  bool occludes;
};

// The eye at (0, 10, -10) looks at (0, 1, 0).
const BoxCase kBoxes[] = {
    {"InTheMiddle", {0, 5, -5}, {2, 2, 2}, {0, 0, 0}, 0.5f, true},
    {"BesideTheLine", {4, 5, -5}, {2, 2, 2}, {0, 0, 0}, 0.5f, false},
    {"BesideButWithinTheRadius", {1.8f, 5, -5}, {2, 2, 2}, {0, 0, 0}, 1.0f, true},
    {"BehindTheTarget", {0, 1, 3}, {2, 2, 2}, {0, 0, 0}, 0.5f, false},
    {"BehindTheEye", {0, 14, -14}, {2, 2, 2}, {0, 0, 0}, 0.5f, false},
    {"BelowTheLine", {0, 1, -5}, {6, 2, 2}, {0, 0, 0}, 0.5f, false},
    {"ThinWallAcross", {0, 3, -2}, {8, 8, 0.1f}, {0, 0, 0}, 0.0f, true},
    // A long slab turned 90 degrees crosses the line it would miss unturned.
    {"TurnedIntoTheLine", {3, 5, -5}, {0.5f, 2, 8}, {0, 90, 0}, 0.2f, true},
    {"NotTurnedBesideIt", {3, 5, -5}, {0.5f, 2, 8}, {0, 0, 0}, 0.2f, false},
    {"FlatScaleHidesNothing", {0, 5, -5}, {0, 0, 0}, {0, 0, 0}, 0.5f, false},
};

class OccluderBoxTest : public ::testing::TestWithParam<BoxCase> {
 protected:
  Runtime rt;
};

// Asks about a single renderer directly, without searching the scene. The turned slab shows that
// rotation counts: 8 long and centred at x = 3, it spans x from -1 to 7 after the quarter turn,
// but unturned it stays near x = 3, out of reach of the 0.2 radius. A box scaled to zero must
// answer false.
TEST_P(OccluderBoxTest, SegmentAgainstTheRenderersBox) {
  const BoxCase& c = GetParam();
  GameObject* g = GameObject::Create("Box");
  g->transform()->SetPosition(c.position);
  g->transform()->SetRotation(math::Euler(c.euler.x, c.euler.y, c.euler.z));
  g->transform()->SetLocalScale(c.scale);
  auto* r = g->AddComponent<MeshRenderer>();
  OccluderQuery q{.from = {0, 10, -10}, .to = {0, 1, 0}, .radius = c.radius};
  EXPECT_EQ(IsOccluding(*r, q), c.occludes);
}

INSTANTIATE_TEST_SUITE_P(Cases, OccluderBoxTest, ::testing::ValuesIn(kBoxes),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Occluders, LayerOfAPartIsItsNearestNonDefaultParentsAndTheTargetNeverCounts) {
  Runtime rt;
  const int building = LayerMask::NameToLayer("Building");
  const int ground = LayerMask::NameToLayer("Ground");
  // A name that is not a known layer would give a negative index; stopping here keeps it from
  // reaching SetLayer and the masks.
  ASSERT_GE(building, 0);
  ASSERT_GE(ground, 0);
  // The parent is given at creation and the position set afterwards, so the parts are placed by
  // points on the line of sight. Layer 0 is Default, the one that sends the lookup on to the
  // parents.
  auto make = [](const char* name, Transform* parent, Vec3 at, int layer) {
    GameObject* g = GameObject::Create(name, parent);
    g->SetLayer(layer);
    g->transform()->SetPosition(at);
    g->transform()->SetLocalScale(Vec3(2));
    return g;
  };
  // A building root with a part on Default under it; a loose decoration; a
  // ground slab; and the target's own body, all on the line of sight.
  GameObject* root = make("House", nullptr, {0, 0, 0}, building);
  GameObject* wall = make("Wall", root->transform(), {0, 5, -5}, 0);
  GameObject* lamp = make("Lamp", nullptr, {0, 6, -6}, 0);
  GameObject* slab = make("Slab", nullptr, {0, 4, -4}, ground);
  GameObject* target = make("Leader", nullptr, {0, 0, 0}, LayerMask::NameToLayer("Player"));
  GameObject* body = make("Body", target->transform(), {0, 1.5f, -1}, 0);
  // House and Leader get no renderer, so they matter through their layer and their place in the
  // hierarchy and cannot turn up in the results themselves.
  for (GameObject* g : {wall, lamp, slab, body}) g->AddComponent<MeshRenderer>();

  EXPECT_EQ(OccluderLayer(*wall), building);
  // With no parent to ask, a part on Default stays on Default.
  EXPECT_EQ(OccluderLayer(*lamp), 0);

  OccluderQuery q{.from = {0, 10, -10}, .to = {0, 1, 0}, .radius = 0.3f};
  // Slab drops out because Ground is not in this mask. Body takes Player from its parent, which is
  // not in the mask either, and it also sits under the ignored target.
  q.layers = LayerMask::GetMask({"Default", "Building"});
  q.ignore = target->transform();
  std::vector<Renderer*> out;
  FindOccluders(rt.activeScene()->System<RenderSystem>(), q, out);
  ASSERT_EQ(out.size(), 2u);
  // Lamp is nearer the eye than Wall but comes second, so the results are not sorted by distance.
  // They come in the order in which the renderers were added.
  EXPECT_EQ(out[0]->gameObject(), wall);
  EXPECT_EQ(out[1]->gameObject(), lamp);

  q.layers = LayerMask::GetMask({"Building"});
  // The same vector is passed again without clearing it, so the search has to replace the old
  // results; appending would give three.
  FindOccluders(rt.activeScene()->System<RenderSystem>(), q, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]->gameObject(), wall) << "a Default part of a building counts as the building";
}

// Layers cannot tell a building from the people beside it, since all three share the side's layer.
// What marks a mover is a CharacterController or NavMeshAgent on the object or above it.
TEST(Occluders, PeopleAndCarsOnTheLineCountOnlyWhenAsked) {
  Runtime rt;
  const int player = LayerMask::NameToLayer("Player");
  // Sets no layer, so each part takes Player from its parent. That is how all three pass the mask
  // below.
  auto part = [](const char* name, Transform* parent, Vec3 at) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform()->SetPosition(at);
    g->transform()->SetLocalScale(Vec3(2));
    g->AddComponent<MeshRenderer>();
    return g;
  };
  // On the line of sight, all on the side's layer: the barracks, a soldier's
  // body under his controller, and a car's shell under its agent.
  GameObject* barracks = GameObject::Create("Barracks");
  GameObject* soldier = GameObject::Create("Soldier");
  GameObject* car = GameObject::Create("Car");
  for (GameObject* g : {barracks, soldier, car}) g->SetLayer(player);
  soldier->AddComponent<CharacterController>();
  car->AddComponent<NavMeshAgent>();
  // The parts are 2 wide and their centres lie close to the line: at z = -7, -5 and -3 it passes
  // at y = 7.3, 5.5 and 3.7. Position therefore excludes none of them, and any difference in the
  // counts comes from skipMovers.
  GameObject* wall = part("Wall", barracks->transform(), {0, 7, -7});
  GameObject* body = part("Body", soldier->transform(), {0, 5, -5});
  part("Shell", car->transform(), {0, 3, -3});

  EXPECT_FALSE(IsMover(*wall));
  EXPECT_TRUE(IsMover(*body)) << "by its parent's controller";

  OccluderQuery q{.from = {0, 10, -10}, .to = {0, 1, 0}, .radius = 0.3f};
  q.layers = LayerMask::GetMask({"Player"});
  std::vector<Renderer*> out;
  FindOccluders(rt.activeScene()->System<RenderSystem>(), q, out);
  // Movers count unless the query says otherwise, so Shell and Body are still in this first
  // result.
  EXPECT_EQ(out.size(), 3u);
  q.skipMovers = true;
  FindOccluders(rt.activeScene()->System<RenderSystem>(), q, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0]->gameObject(), wall);
}

}  // namespace
