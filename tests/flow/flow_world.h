#pragma once
// A small build of scenes for the flow tests: every scene gets a system
// object (container, level progression, analytics, reward money, delayed
// calls); levels (index 2 and above) also get the game state machine.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "flow/game_state/ui_manager.h"
#include "flow/money/money_system.h"
#include "flow/progression/scene_progression.h"
#include "framework/di/mono_di.h"
#include "framework/wait/wait_system.h"
#include "services/analytics/analytics_handler.h"

namespace flow_test {

class FlowWorld {
 public:
  // Extra content for a scene, by build index.
  std::function<void(engine::Scene&, int)> extra;
  // Content listed before the system object (it wakes first).
  std::function<void(engine::Scene&, int)> first;

  explicit FlowWorld(int sceneCount = 3) {
    std::vector<engine::BuildEntry> list;
    for (int i = 0; i < sceneCount; ++i)
      list.push_back({i == 0 ? "Boot" : i == 1 ? "Hub" : "Level " + std::to_string(i - 1), ""});
    rt.SetBuildList(list);
    rt.SetSceneBuilder([this](engine::Scene& scene, const engine::BuildEntry&) {
      const int index = scene.buildIndex();
      if (first) first(scene, index);
      engine::GameObject* sys = engine::GameObject::CreateIn(&scene, "System");
      sys->AddComponent<Template::Scripts::DI::MonoDI>();
      sys->AddComponent<SceneProgression>();
      sys->AddComponent<AnalyticsHandler>();
      sys->AddComponent<MoneySystem>();
      sys->AddComponent<Template::Scripts::Wait::WaitSystem>();
      if (index >= 2) engine::GameObject::CreateIn(&scene, "UI")->AddComponent<UIManager>();
      if (extra) extra(scene, index);
      return true;
    });
  }

  bool Load(int index) { return rt.LoadSceneNow(index); }
  int Index() const { return rt.activeScene() ? rt.activeScene()->buildIndex() : -1; }
  SceneProgression* Progression() const { return engine::FindObjectOfType<SceneProgression>(); }
  UIManager* Manager() const { return engine::FindObjectOfType<UIManager>(); }

  size_t CountLines(const std::string& part) const {
    size_t n = 0;
    for (const auto& e : log.Entries())
      if (e.line.find(part) != std::string::npos) ++n;
    return n;
  }

  engine::LogCapture log;
  engine::Runtime rt;
};

}  // namespace flow_test
