// The look templates the game dresses its objects in: people the pose can
// move, level gear that switches, buildings that block, effects that play.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/scene_navigation.h"
#include "engine/physics/collider.h"
#include "engine/render/character_pose.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/renderer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Starts inside out, with lo above hi, so the first corner taken in sets both ends. If no mesh is
// found it stays that way, and hi.y - lo.y is hugely negative, which fails a height check instead
// of passing for a flat box.
struct Bounds {
  Vec3 lo{1e9f}, hi{-1e9f};
};

// World box of every mesh below `t` (active ones only, as drawn).
void Grow(const Transform* t, Bounds& b) {
  // Returning here also skips everything below an inactive object, so gear levels that are
  // switched off add nothing to the box.
  if (!t->gameObject()->activeSelf()) return;
  if (auto* r = t->gameObject()->GetComponent<MeshRenderer>()) {
    const MeshData& m = GetPrimitiveMesh(r->mesh);
    Mat4 w = t->localToWorldMatrix();
    // All eight corners are transformed because the world matrix may rotate the box, and then two
    // opposite corners no longer bound it. Bits 0, 1 and 2 of i pick the sign on x, y and z: i = 5
    // (binary 101) gives (1, -1, 1).
    for (int i = 0; i < 8; ++i) {
      Vec3 c = m.boundsCenter + m.boundsExtents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
      Vec3 p = Vec3(w * Vec4(c, 1));
      b.lo = glm::min(b.lo, p);
      b.hi = glm::max(b.hi, p);
    }
  }
  for (const Transform* c : t->children()) Grow(c, b);
}

class Looks : public ::testing::Test {
 protected:
  // Runs before the test body, so the database is current and layers.json has been read before a
  // template is loaded or a layer is looked up by name.
  void SetUp() override {
    AssetDatabase::SetCurrent(&db);
    LoadContext layers("layers.json", &db);
    ASSERT_TRUE(db.LoadLayers(layers));
  }
  // The current database is a plain pointer to this fixture's member. It is cleared while the
  // member still exists, or it would dangle into the next test.
  void TearDown() override { AssetDatabase::SetCurrent(nullptr); }
  // Loads a template and puts a copy of its root into the scene. A load error is recorded as a
  // failure but does not stop the copy from being made; null comes back when there is no template
  // or no root, so callers assert before they use the result.
  GameObject* Make(const std::string& path) {
    LoadContext ctx(path, &db);
    auto t = db.LoadTemplate(path, ctx);
    for (auto& e : ctx.errors()) ADD_FAILURE() << e;
    if (!t || !t->root()) return nullptr;
    return Instantiate(t->root());
  }
  Runtime rt;
  AssetDatabase db{TURF_SOURCE_DIR "/assets"};
};

// The prefix carries meaning: a name that begins with "leader" is held to the taller height range
// in the test of people.
const char* const kPeople[] = {"soldier_blue", "soldier_red", "soldier_green", "soldier_purple",
                               "guard_grey",   "leader_blue", "leader_red",    "leader_green",
                               "leader_purple"};

}  // namespace

TEST_F(Looks, EveryLookTemplateLoadsWithoutFaults) {
  int files = 0;
  for (const char* folder : {"templates/looks", "templates/district"})
    for (auto& e : fs::directory_iterator(db.root() / folder)) {
      if (e.path().extension() != ".json") continue;
      // Templates are named relative to the assets root, while the iterator yields paths that
      // begin with db.root(), so the name is put together again from the folder and the file name.
      std::string rel = std::string(folder) + "/" + e.path().filename().string();
      LoadContext ctx(rel, &db);
      EXPECT_TRUE(db.LoadTemplate(rel, ctx)) << rel;
      for (auto& err : ctx.errors()) ADD_FAILURE() << err;
      ++files;
    }
  // Without a lower bound, folders that had lost their templates would pass, as the loop would
  // have nothing to fail on. The count runs over both folders together.
  EXPECT_GE(files, 30);
}

TEST_F(Looks, PeopleStandOnTheirFeetFacingForwardWithEveryPosedPart) {
  for (const char* name : kPeople) {
    SCOPED_TRACE(name);
    GameObject* g = Make(std::string("templates/looks/") + name + ".json");
    ASSERT_NE(g, nullptr);
    auto* animator = g->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->HasController());
    auto* pose = g->GetComponent<CharacterPose>();
    ASSERT_NE(pose, nullptr);
    for (int i = 0; i < static_cast<int>(CharacterPose::kPartNames.size()); ++i)
      EXPECT_TRUE(pose->HasPart(i)) << CharacterPose::kPartNames[i];
    Bounds b;
    // Measured straight after the copy is made, with no Step run, so this is the height of the
    // template as authored and not of an animated pose.
    Grow(g->transform(), b);
    float height = b.hi.y - b.lo.y;
    // rfind with position 0 can match at the start alone, which makes it a prefix test:
    // "leader_red" must be between 1.95 and 2.25 high, "guard_grey" between 1.7 and 1.95.
    bool leader = std::string(name).rfind("leader", 0) == 0;
    EXPECT_NEAR(b.lo.y, 0.0f, 0.03f) << "feet";
    EXPECT_GT(height, leader ? 1.95f : 1.7f);
    EXPECT_LT(height, leader ? 2.25f : 1.95f);
    // The face is on the +Z side, and so is the gun's muzzle.
    Transform* eye = g->transform()->Find("Head/EyeL");
    ASSERT_NE(eye, nullptr);
    EXPECT_GT(eye->position().z, 0.05f);
  }
}

TEST_F(Looks, SoldiersShowOneLevelOfGearAtATime) {
  for (const char* name : {"soldier_blue", "soldier_red", "soldier_green", "soldier_purple", "guard_grey"}) {
    SCOPED_TRACE(name);
    GameObject* g = Make(std::string("templates/looks/") + name + ".json");
    ASSERT_NE(g, nullptr);
    Transform* holder = g->transform()->Find("Body/Looks");
    ASSERT_NE(holder, nullptr);
    // The barracks switches the holder's children by level number, in this order.
    ASSERT_EQ(holder->children().size(), 3u);
    // Indices start at 0 and names at 1: child 0 must be "Lvl1" and active, children 1 and 2
    // inactive. An empty level would switch without showing anything, so each needs children.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(holder->children()[i]->name(), "Lvl" + std::to_string(i + 1));
      EXPECT_EQ(holder->children()[i]->gameObject()->activeSelf(), i == 0);
      EXPECT_FALSE(holder->children()[i]->children().empty());
    }
  }
}

// The side colour is what tells armies apart: each side's soldier wears its own.
TEST_F(Looks, EachSideWearsItsOwnColour) {
  std::vector<Color> shirts;
  for (const char* name : {"soldier_blue", "soldier_red", "soldier_green", "soldier_purple", "guard_grey"}) {
    GameObject* g = Make(std::string("templates/looks/") + name + ".json");
    ASSERT_NE(g, nullptr);
    Transform* torso = g->transform()->Find("Body/Torso");
    ASSERT_NE(torso, nullptr);
    shirts.push_back(torso->gameObject()->GetComponent<MeshRenderer>()->material().color);
  }
  // Starting j at i + 1 compares each pair once, ten pairs for five shirts. The distance leaves
  // alpha out: (0.2, 0.2, 0.8) and (0.2, 0.2, 0.6) are 0.2 apart and would be too alike.
  for (size_t i = 0; i < shirts.size(); ++i)
    for (size_t j = i + 1; j < shirts.size(); ++j)
      EXPECT_GT(glm::length(Rgb(shirts[i]) - Rgb(shirts[j])), 0.3f) << i << " and " << j;
  // Side 0, the player, is blue.
  EXPECT_GT(shirts[0].b, shirts[0].r + 0.3f);
}

TEST_F(Looks, BuildingsAreSolidOnTheBuildingLayerWithTheirGamePoints) {
  struct Case {
    const char* file;
    const char* point;
  };
  // The bank is listed twice because two of its points are checked; the slash leads to a child of
  // a child.
  const Case cases[] = {{"barracks_blue", "SpawnPoint"},  {"barracks_red", "SpawnPoint"},
                        {"bank", "PaymentPoint"},         {"bank", "SquadPoints/Point1"},
                        {"sniper_tower", "SoldierPoint"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    GameObject* g = Make(std::string("templates/looks/") + c.file + ".json");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->layer(), LayerMask::NameToLayer("Building"));
    auto* box = g->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsTrigger());
    // The underside is the centre less half the size, so a box 4 high must have its centre at y =
    // 2.
    EXPECT_NEAR(box->Center().y - box->Size().y / 2, 0.0f, 1e-4f) << "collider stands on the ground";
    Transform* p = g->transform()->Find(c.point);
    ASSERT_NE(p, nullptr) << c.point;
  }
}

TEST_F(Looks, EffectsPlayOnceWhenCreated) {
  for (const char* name : {"fx_hit_puff", "fx_money_sparkle", "fx_explosion"}) {
    SCOPED_TRACE(name);
    GameObject* g = Make(std::string("templates/looks/") + name + ".json");
    ASSERT_NE(g, nullptr);
    auto* ps = g->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FALSE(ps->loop);
    // Nothing here tells the effect to play; particles after one step show that it started by
    // itself.
    rt.Step();
    EXPECT_GT(ps->particleCount(), 0);
    rt.StepFrames(180);  // three seconds: every particle has lived out its life
    EXPECT_TRUE(ps->isStopped());
  }
}

// A building set down on open ground leaves no walkable floor inside its
// walls, where an agent could be placed and never get out.
TEST_F(Looks, BuildingLooksLeaveNoFloorInside) {
  NavSettings settings;
  ASSERT_TRUE(LoadNavSettings(TURF_SOURCE_DIR "/assets/navigation.json", &settings));
  GameObject* ground = GameObject::Create("Ground");
  ground->SetLayer(LayerMask::NameToLayer("Ground"));
  ground->transform()->SetLocalPosition(Vec3(0, -0.5f, 0));
  // The slab is 1 thick and centred at y = -0.5, so its top lies at y = 0, the height sampled
  // below. It reaches 20 out from the origin, which leaves open floor at z = 12.
  ground->AddComponent<BoxCollider>()->size = Vec3(40, 1, 40);
  struct Case {
    const char* file;
    float inside;  ///< [m] half the building's narrower side, less a margin
  };
  const Case cases[] = {{"barracks_blue", 3.0f}, {"bank", 4.0f}, {"sniper_tower", 1.2f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    GameObject* g = Make(std::string("templates/looks/") + c.file + ".json");
    ASSERT_NE(g, nullptr);
    std::vector<std::string> problems;
    // Collected and baked again for each case, as the scene now holds a different active building.
    NavGeometry geometry = CollectSceneNavGeometry(*rt.activeScene(), settings, &problems);
    EXPECT_TRUE(problems.empty());
    NavMesh mesh;
    ASSERT_EQ(mesh.Bake(geometry, settings, c.file), NavStatus::Ok);
    NavMeshHit hit;
    // The building stands over the origin, so floor found within `inside` of it is floor between
    // the walls. A larger radius could reach the ground outside and fail a sound building.
    EXPECT_FALSE(mesh.SamplePosition(Vec3(0, 0, 0), c.inside, kNavAllAreas, &hit))
        << "ground inside at (" << hit.position.x << ", " << hit.position.z << ")";
    // The counterpart of the check above, which a mesh with no floor at all would also pass.
    EXPECT_TRUE(mesh.SamplePosition(Vec3(0, 0, 12), 0.5f, kNavAllAreas, &hit)) << "ground outside";
    g->SetActive(false);  // the next case stands alone
  }
}
