/*
 * Loads fixture scenes through the asset database and checks what arrives in the components, or
 * which error lines come back. Small component and asset types are registered by name, and the
 * JSON files refer to those names. Tests take two paths: through the Runtime, whose scene builder
 * calls the database and saves the errors in the fixture, or through Load(), which builds a scene
 * of its own and returns only the errors. Layers are loaded before any scene, and awakeOrder is
 * static state shared by the tests, so SetUp clears it.
 */
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/field_codec.h"
#include "engine/core/behaviour.h"
#include "engine/core/runtime.h"
#include "engine/platform/log.h"

using namespace engine;

// [SECTION] fixture types
enum class FixtureTeam { Player, Rival, Neutral };
// These names are what a file writes, and an unknown one is answered with the list in this order.
TURF_ENUM_NAMES(FixtureTeam, "Player", "Rival", "Neutral");

// Declared ahead because a unit refers to its gun while the gun is defined after it. The gun
// refers back to its owner's object, a loop that shows whether a copy's references stay inside the
// copy.
struct FixtureGun;
struct FixtureUnit : Behaviour {
  int health = 10;
  Ref<FixtureGun> gun;
  FixtureTeam team = FixtureTeam::Player;
  // Shared by all units, so it records the order of Awake calls across objects; it outlives a test
  // and must be cleared between them.
  static inline std::vector<std::string> awakeOrder;

 protected:
  void Awake() override { awakeOrder.push_back(gameObject()->name()); }
};
struct FixtureGun : Behaviour {
  Ref<GameObject> owner;
  int damage = 1;
};
struct FixturePrices : DataAsset {
  std::vector<int> prices;
  std::string label;
};
// Gathers the kinds of field that need more than a plain number: a shared asset, a template, a
// component on another object, a layer mask and a colour.
struct FixtureShop : Behaviour {
  std::shared_ptr<FixturePrices> prices;
  TemplateRef unitTemplate;
  Ref<FixtureUnit> watched;
  LayerMask mask;
  Color tint;
  int clicks = 0;
  void Click() { ++clicks; }
};

TURF_REGISTER_COMPONENT(FixtureUnit, "FixtureUnit", Behaviour) {
  t.Field("health", &FixtureUnit::health).Field("gun", &FixtureUnit::gun).Field("team", &FixtureUnit::team);
}
TURF_REGISTER_COMPONENT(FixtureGun, "FixtureGun", Behaviour) {
  t.Field("owner", &FixtureGun::owner).Field("damage", &FixtureGun::damage);
}
TURF_REGISTER_ASSET(FixturePrices, "FixturePrices", DataAsset) {
  t.Field("prices", &FixturePrices::prices).Field("label", &FixturePrices::label);
}
// clicks is left out on purpose of the fields, so a file cannot set it; Click is registered as a
// method and can be called by name.
TURF_REGISTER_COMPONENT(FixtureShop, "FixtureShop", Behaviour) {
  t.Field("prices", &FixtureShop::prices)
      .Field("unitTemplate", &FixtureShop::unitTemplate)
      .Field("watched", &FixtureShop::watched)
      .Field("mask", &FixtureShop::mask)
      .Field("tint", &FixtureShop::tint)
      .Method("Click", &FixtureShop::Click);
}

namespace {

class SceneLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    FixtureUnit::awakeOrder.clear();
    // Scenes name their layers as text, so the layer table has to be loaded first or those names
    // could not be resolved.
    LoadContext ctx("layers.json", &db);
    ASSERT_TRUE(db.LoadLayers(ctx)) << (ctx.errors().empty() ? "" : ctx.errors()[0]);
    rt.SetBuildList({{"good", "scenes/good.json"}});
    // The context lives only as long as this call, so its errors are copied to the fixture before
    // it goes. The returned flag tells the runtime whether the build succeeded.
    rt.SetSceneBuilder([this](Scene& s, const BuildEntry& e) {
      LoadContext c(e.path, &db);
      bool ok = db.BuildScene(s, e.path, c);
      errors = c.errors();
      return ok;
    });
  }
  // The scene dies on return, so this suits checks on the error lines and nothing else. It does
  // not go through the Runtime's builder and leaves `errors` untouched.
  std::vector<std::string> Load(const std::string& path) {
    LoadContext ctx(path, &db);
    Scene scene("t", path, 0);
    scene.BeginBuild();
    db.BuildScene(scene, path, ctx);
    return ctx.errors();
  }
  Runtime rt;
  AssetDatabase db{TURF_FIXTURES_DIR "/assets"};
  std::vector<std::string> errors;
};

}  // namespace

TEST_F(SceneLoading, GoodSceneResolvesTemplatesOverridesReferencesAndAssets) {
  // 0 is the index in the build list set by SetUp.
  ASSERT_TRUE(rt.LoadSceneNow(0)) << (errors.empty() ? "" : errors[0]);
  auto* shop = FindObjectOfType<FixtureShop>();
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(shop->prices);
  EXPECT_EQ(shop->prices->prices, (std::vector<int>{10, 20, 40}));
  EXPECT_TRUE(shop->unitTemplate);
  // The file's layers must come out as bits 9 and 10, which ties this line to the numbers in the
  // fixture's layers.json.
  EXPECT_EQ(shop->mask.value, (1u << 9) | (1u << 10));
  EXPECT_FLOAT_EQ(shop->tint.g, 128.0f / 255.0f);
  // "B" is the second soldier: the override of its health and gun landed there.
  ASSERT_TRUE(shop->watched);
  EXPECT_EQ(shop->watched->gameObject()->name(), "B");
  EXPECT_EQ(shop->watched->health, 250);
  EXPECT_EQ(shop->watched->team, FixtureTeam::Rival);
  ASSERT_TRUE(shop->watched->gun);
  // The gun's object is inactive, yet the reference to it resolves.
  EXPECT_FALSE(shop->watched->gun->gameObject()->activeSelf());
  // References inside each copy point into that copy.
  auto units = FindObjectsOfType<FixtureUnit>();
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[0]->gun->owner.get(), units[0]->gameObject());
  // Both soldiers come from one template, so a shared gun would mean the copies were not
  // separated.
  EXPECT_NE(units[0]->gun.get(), units[1]->gun.get());
  // Creation calls ran after the build, in file order.
  EXPECT_EQ(FixtureUnit::awakeOrder, (std::vector<std::string>{"A", "B"}));
  // Button methods are found by name through the registry.
  const TypeInfo* info = TypeRegistry::Instance().Of(*shop);
  ASSERT_NE(info, nullptr);
  // The method is called on a component passed by reference, without the caller knowing its type.
  info->FindMethod("Click")->call(*shop);
  EXPECT_EQ(shop->clicks, 1);
}

TEST_F(SceneLoading, BrokenFilesGiveOneLineNamingFileObjectAndField) {
  struct Case {
    std::string file;
    std::string line;
  };
  // missing_template.json is listed twice because one load gives two lines: one names the object
  // that asked for the template, the other the file that was not found. The cycle is reported from
  // cycle_b.json, the file whose reference closes the loop, with the full chain.
  const Case cases[] = {
      {"scenes/bad_type.json", "scenes/bad_type.json: object \"Box\": component NoSuchThing: unknown component type"},
      {"scenes/bad_field.json", "scenes/bad_field.json: object \"Box\": component FixtureGun: field \"damag\": unknown field"},
      {"scenes/bad_kind.json", "scenes/bad_kind.json: object \"Box\": component FixtureGun: field \"damage\": expected an integer, got a string"},
      {"scenes/bad_ref.json", "scenes/bad_ref.json: object \"Box\": component FixtureGun: field \"owner\": dangling reference to object id 7"},
      {"scenes/bad_path_ref.json", "scenes/bad_path_ref.json: object \"Shop\": component FixtureShop: field \"watched\": dangling reference: object id 1 has no child \"C\""},
      {"scenes/missing_template.json", "scenes/missing_template.json: object \"Ghost\": field \"template\": cannot load template \"templates/nowhere.json\""},
      {"scenes/missing_template.json", "templates/nowhere.json: missing file " TURF_FIXTURES_DIR "/assets/templates/nowhere.json"},
      {"scenes/cycle.json", "templates/cycle_b.json: object \"B/children[0]\": field \"template\": template cycle: templates/cycle_a.json -> templates/cycle_b.json -> templates/cycle_a.json"},
      {"scenes/bad_enum.json", "scenes/bad_enum.json: object \"Unit\": component FixtureUnit: field \"team\": unknown value \"Purple\" (one of: Player, Rival, Neutral)"},
      {"scenes/bad_layer.json", "scenes/bad_layer.json: object \"Unit\": field \"layer\": unknown layer \"Lava\""},
      {"scenes/wrong_asset_type.json", "scenes/wrong_asset_type.json: object \"Shop\": component FixtureShop: field \"unitTemplate\": expected a template path, got an integer"},
  };
  for (const Case& c : cases) {
    auto errs = Load(c.file);
    // Looks for the line anywhere in the result, since a load may report more than one fault.
    EXPECT_NE(std::find(errs.begin(), errs.end(), c.line), errs.end())
        << c.file << " gave: " << (errs.empty() ? std::string("no error") : errs[0]);
  }
  auto json = Load("scenes/bad_json.json");
  ASSERT_EQ(json.size(), 1u);
  // Only the start is compared; the rest is the parser's description of the fault.
  EXPECT_EQ(json[0].rfind("scenes/bad_json.json: not valid JSON: ", 0), 0u) << json[0];
}

TEST_F(SceneLoading, SceneWithFaultsDoesNotLoad) {
  // Replaces the list from SetUp, so index 0 now means the broken scene.
  rt.SetBuildList({{"bad", "scenes/bad_ref.json"}});
  EXPECT_FALSE(rt.LoadSceneNow(0));
  EXPECT_EQ(rt.activeScene()->objectCount(), 0u);
  // Shows that the builder ran and found faults, which a load refused for some other reason would
  // not.
  EXPECT_FALSE(errors.empty());
}

TEST_F(SceneLoading, InstantiateWakesCopyBeforeReturningAndRemapsReferences) {
  LoadContext ctx("test", &db);
  auto tmpl = db.LoadTemplate("templates/soldier.json", ctx);
  ASSERT_TRUE(tmpl);
  TemplateRef ref{tmpl};
  // Position and rotation are given to the copy's root, and the copy's Awake has run by the time
  // the call returns.
  GameObject* copy = Instantiate(ref, Vec3(5, 0, 0), math::Euler(0, 90, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(FixtureUnit::awakeOrder, (std::vector<std::string>{"Soldier"}));
  auto* unit = copy->GetComponent<FixtureUnit>();
  EXPECT_TRUE(unit->isActiveAndEnabled());
  // In the prototype the gun points to the prototype's own root; after copying it must point to
  // the new one.
  EXPECT_EQ(unit->gun->owner.get(), copy);
  EXPECT_EQ(copy->transform()->position(), Vec3(5, 0, 0));
  // The prototype itself never wakes and is not in the scene.
  EXPECT_FALSE(tmpl->root()->activeInHierarchy());
  EXPECT_EQ(FindObjectsOfType<FixtureUnit>(true).size(), 1u);
  // Copying a live object copies its designer fields as they are now.
  unit->health = 77;
  GameObject* second = Instantiate(copy);
  // 77 was set on the first copy after it was made, so this value can come only from the live
  // object and not from the template.
  EXPECT_EQ(second->GetComponent<FixtureUnit>()->health, 77);
  EXPECT_EQ(second->GetComponent<FixtureUnit>()->gun->owner.get(), second);
}
