/*
 * Loads the street scene from the fixture folder into a fresh runtime, with the UI state set to
 * play for the length of each test. SetUp registers a single build entry and a builder that reads
 * it through the asset database, then loads entry 0 at once. Tests step the runtime themselves and
 * reach objects by path through Find and Get.
 */
#pragma once
// The presentation street fixture (tests/fixtures/presentation/scenes/street.json)
// loaded into a runtime, with lookups by object name.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/load_context.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "flow/game_state/ui_manager.h"

class StreetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UIManager::currentState = GameState::Game;
    rt.SetBuildList({{"street", "scenes/street.json"}});
    rt.SetSceneBuilder([this](engine::Scene& s, const engine::BuildEntry& e) {
      engine::LoadContext c(e.path, &db);
      const bool ok = db.BuildScene(s, e.path, c);
      errors = c.errors();
      return ok;
    });
    rt.LoadSceneNow(0);
    // The message is evaluated only when the assertion fails, so errors[0] is not read from an
    // empty list.
    ASSERT_TRUE(errors.empty()) << errors[0];
  }
  void TearDown() override { UIManager::currentState = GameState::None; }

  // The object at a "/"-separated path of names from a root of the scene.
  engine::GameObject* Find(const std::string& path) {
    // Without a slash, cut is npos and the whole path names the root.
    const size_t cut = path.find('/');
    engine::GameObject* g = engine::GameObject::Find(path.substr(0, cut));
    if (g && cut != std::string::npos) {
      engine::Transform* t = g->transform()->Find(path.substr(cut + 1));
      g = t ? t->gameObject() : nullptr;
    }
    EXPECT_NE(g, nullptr) << path;
    return g;
  }
  template <typename T>
  T* Get(const std::string& path) {
    engine::GameObject* g = Find(path);
    return g ? g->GetComponent<T>() : nullptr;
  }

  engine::Runtime rt;
  engine::AssetDatabase db{TURF_FIXTURES_DIR "/presentation"};
  std::vector<std::string> errors;
};
