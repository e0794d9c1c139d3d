// The first district as the game loads it: the lots the level author fills,
// and a navigation mesh on which every lot and money spot can be reached.
#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/scene_navigation.h"
#include "engine/physics/collider.h"
#include "tests/content/nav_pieces.h"

using namespace engine;

namespace {

constexpr const char* kDistrict = "templates/district/district01.json";

void CollectByPrefix(Transform* t, std::map<std::string, Transform*>& out,
                     std::vector<std::string>& duplicates) {
  const std::string& n = t->name();
  if (n.rfind("Lot_", 0) == 0 || n.rfind("Spawn_", 0) == 0)
    if (!out.emplace(n, t).second) duplicates.push_back(n);
  for (Transform* c : t->children()) CollectByPrefix(c, out, duplicates);
}

float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// One district for the whole suite: loading and baking it is the slow part.
class District : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rt = new Runtime;
    db = new AssetDatabase(TURF_SOURCE_DIR "/assets");
    AssetDatabase::SetCurrent(db);
    LoadContext layers("layers.json", db);
    db->LoadLayers(layers);
    ASSERT_TRUE(layers.ok());
    ASSERT_TRUE(LoadNavSettings(TURF_SOURCE_DIR "/assets/navigation.json", &settings));
    LoadContext ctx(kDistrict, db);
    auto tmpl = db->LoadTemplate(kDistrict, ctx);
    for (auto& e : ctx.errors()) ADD_FAILURE() << e;
    ASSERT_TRUE(tmpl && tmpl->root());
    root = Instantiate(tmpl->root());
    ASSERT_NE(root, nullptr);
    std::vector<std::string> duplicates;
    CollectByPrefix(root->transform(), markers, duplicates);
    for (auto& d : duplicates) ADD_FAILURE() << "marker name used twice: " << d;
    std::vector<std::string> problems;
    geometry = CollectSceneNavGeometry(*rt->activeScene(), settings, &problems);
    for (auto& p : problems) ADD_FAILURE() << p;
    mesh = new NavMesh;
    bakeStatus = mesh->Bake(geometry, settings, "district01");
  }
  static void TearDownTestSuite() {
    delete mesh;
    delete rt;  // before the database: the copies were made from its prototypes
    AssetDatabase::SetCurrent(nullptr);
    delete db;
    markers.clear();
    mesh = nullptr;
    rt = nullptr;
    db = nullptr;
    root = nullptr;
  }
  void SetUp() override { ASSERT_EQ(bakeStatus, NavStatus::Ok); }

  static Vec3 At(const std::string& name) {
    auto it = markers.find(name);
    return it == markers.end() ? Vec3(1e6f) : it->second->position();
  }

  static inline Runtime* rt = nullptr;
  static inline AssetDatabase* db = nullptr;
  static inline GameObject* root = nullptr;
  static inline NavSettings settings;
  static inline NavGeometry geometry;
  static inline NavMesh* mesh = nullptr;
  static inline NavStatus bakeStatus = NavStatus::BuildFailed;
  static inline std::map<std::string, Transform*> markers;
};

}  // namespace

TEST_F(District, HasEveryLotTheLevelAuthorPlacesThingsAt) {
  std::vector<std::string> expected = {"Lot_PlayerBase", "Lot_RivalBase", "Lot_Bank1",
                                       "Lot_Bank2",      "Lot_Bank3",     "Lot_ProtectZone",
                                       "Lot_SniperPost1", "Lot_SniperPost2"};
  for (const char* side : {"Player", "Rival"})
    for (const char* zone : {"Capacity", "UnitLevel", "Tower", "Garage", "Mortar", "Workshop"})
      expected.push_back(std::string("Lot_Zone_") + side + zone);
  for (auto& name : expected) EXPECT_TRUE(markers.count(name)) << name;
  int money = 0;
  for (auto& [name, t] : markers) money += name.rfind("Spawn_Money_", 0) == 0;
  EXPECT_GE(money, 8);
  // The bases sit where the level expects them: the player's south, the rival's north.
  EXPECT_LT(Flat(At("Lot_PlayerBase"), Vec3(0, 0, -45)), 5.0f);
  EXPECT_LT(Flat(At("Lot_RivalBase"), Vec3(0, 0, 45)), 5.0f);
  // Markers are empty: the game's objects go there, nothing of the city does.
  for (auto& [name, t] : markers) {
    EXPECT_TRUE(t->gameObject()->components().size() <= 1) << name;  // the transform alone
    EXPECT_TRUE(t->children().empty()) << name;
    EXPECT_NEAR(t->position().y, 0.0f, 1e-4f) << name;
  }
}

TEST_F(District, EveryLotAndMoneySpotIsOnTheNavigationMesh) {
  for (auto& [name, t] : markers) {
    NavMeshHit hit;
    ASSERT_TRUE(mesh->SamplePosition(t->position(), 1.0f, kNavAllAreas, &hit)) << name;
    EXPECT_LT(Flat(hit.position, t->position()), 0.1f) << name << " is not on open ground";
  }
}

TEST_F(District, PathsLeadFromThePlayerBaseToTheRivalBaseAndEveryBank) {
  const Vec3 from = At("Lot_PlayerBase");
  for (const char* to : {"Lot_RivalBase", "Lot_Bank1", "Lot_Bank2", "Lot_Bank3", "Lot_ProtectZone",
                         "Lot_SniperPost1", "Lot_SniperPost2"}) {
    NavPath path;
    ASSERT_TRUE(mesh->CalculatePath(from, At(to), kNavAllAreas, &path)) << to;
    EXPECT_EQ(path.status, NavPathStatus::Complete) << to;
    ASSERT_FALSE(path.corners.empty()) << to;
    EXPECT_LT(Flat(path.corners.back(), At(to)), 0.2f) << to;
  }
  // Traffic keeps to the roads, and the roads alone join the four corners.
  uint32_t roads = 0;
  ASSERT_TRUE(settings.AreaMask({"Road"}, &roads));
  NavPath drive;
  ASSERT_TRUE(mesh->CalculatePath(Vec3(-30, 0, -55), Vec3(30, 0, 55), roads, &drive));
  EXPECT_EQ(drive.status, NavPathStatus::Complete);
}

// A closed yard or a sliver behind a building would be an island that agents
// placed there never leave: every polygon must be reachable from the base.
TEST_F(District, NavigationMeshIsOneConnectedPiece) {
  NavMeshHit start;
  ASSERT_TRUE(mesh->SamplePosition(At("Lot_PlayerBase"), 1.0f, kNavAllAreas, &start));
  const nav_test::CutOff cut = nav_test::CutOffPolygons(*mesh, start.polyRef);
  ASSERT_GT(cut.polygons, 0u);
  const std::vector<Vec3>& islands = cut.first;
  EXPECT_TRUE(islands.empty()) << islands.size() << " of " << cut.polygons
                               << " polygons cut off, the first near (" << islands[0].x << ", "
                               << islands[0].y << ", " << islands[0].z << ")";
}

TEST_F(District, BuildingsBlockWalkingAndRoadsAreRoadArea) {
  const int building = LayerMask::NameToLayer("Building");
  int buildings = 0;
  uint8_t road = 0;
  ASSERT_TRUE(settings.AreaId("Road", &road));
  std::vector<GameObject*> stack = {root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    for (Transform* c : g->transform()->children()) stack.push_back(c->gameObject());
    auto* box = g->GetComponent<BoxCollider>();
    if (!box || g->layer() != building) continue;
    ++buildings;
    // No walkable ground under a building: the nearest is outside its walls.
    Vec3 half = box->Size() * 0.5f * glm::abs(g->transform()->lossyScale());
    float inside = std::min(half.x, half.z) - 0.1f;
    if (inside < 0.5f) continue;  // hedges: too thin to hold ground an agent fits on
    Vec3 mid = g->transform()->TransformPoint(box->Center());
    NavMeshHit hit;
    EXPECT_FALSE(mesh->SamplePosition(Vec3(mid.x, 0, mid.z), inside, kNavAllAreas, &hit))
        << g->name() << " at (" << mid.x << ", " << mid.z << ") has ground inside at ("
        << hit.position.x << ", " << hit.position.z << ")";
  }
  EXPECT_GE(buildings, 20);
  // The middle of each crossing and of the avenue is road.
  for (Vec3 p : {Vec3(-30, 0, -30), Vec3(30, 0, 0), Vec3(0, 0, -20), Vec3(-45, 0, 30)}) {
    NavMeshHit hit;
    ASSERT_TRUE(mesh->SamplePosition(p, 0.5f, kNavAllAreas, &hit)) << p.x << ", " << p.z;
    EXPECT_EQ(hit.area, road) << p.x << ", " << p.z;
  }
}

// Streets are at least 6 m of walkable width: across each road and its
// pavements a line of sample points finds ground all the way.
TEST_F(District, StreetsAreWideEnoughToWalk) {
  struct Cut {
    Vec3 centre;
    Vec3 across;
  };
  const Cut cuts[] = {{{-45, 0, -30}, {0, 0, 1}}, {{15, 0, 30}, {0, 0, 1}},   {{-20, 0, 0}, {0, 0, 1}},
                      {{-30, 0, 45}, {1, 0, 0}},  {{30, 0, -15}, {1, 0, 0}},  {{0, 0, 20}, {1, 0, 0}}};
  for (const Cut& c : cuts)
    for (float s = -3.0f; s <= 3.0f; s += 0.5f) {
      Vec3 p = c.centre + c.across * s;
      NavMeshHit hit;
      EXPECT_TRUE(mesh->SamplePosition(p, 0.3f, kNavAllAreas, &hit)) << p.x << ", " << p.z;
    }
}

TEST_F(District, DecorationsNeverChangeNavigation) {
  Transform* decor = root->transform()->Find("Decor");
  ASSERT_NE(decor, nullptr);
  ASSERT_FALSE(decor->children().empty());
  std::vector<Transform*> stack = {decor};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    for (Transform* c : t->children()) stack.push_back(c);
    auto* area = t->gameObject()->GetComponentInParent<NavMeshArea>(true);
    bool ignored = area && area->ignore;
    EXPECT_TRUE(!t->gameObject()->GetComponent<Collider>() || ignored) << t->name();
  }
}
