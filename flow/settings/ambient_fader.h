#pragma once
// AmbientFader: the ambient music. It pauses and plays with the music switch
// (ToggleMusicSound, true when music is off) and, on a character with a
// combat system, swells a little while an enemy is in sight.
#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "flow/tuning/flow_tuning.h"

namespace engine {
class AudioSource;
class Transform;
}  // namespace engine

class AmbientFader : public engine::Behaviour {
 public:
  // Reset by each fader as it starts: the last one to start is the one that listens.
  static inline engine::Event<bool> ToggleMusicSound;

  // How the game tells a fader about the combat system above it: given the
  // fader's parent, a test of "enemy in sight range", or null when no combat
  // system sits on that parent or its ancestors. Installed by the combat layer.
  using EnemyInSight = std::function<bool()>;
  static inline std::function<EnemyInSight(engine::Transform* parent)> FindCombatSystem;

  void ToggleMusic(bool isPaused);

  engine::Ref<engine::AudioSource> ambient;
  bool isCanBeFaded = false;
  std::shared_ptr<FlowTuning> tuning;  ///< data/flow.json (the swell); none: the defaults

  const char* TypeName() const override { return "AmbientFader"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine StartRoutine();
  EnemyInSight _combatSystem;
};

// SettingsToggler: hides the settings button while the skin shop is open.
class SettingsToggler : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> root;
  const char* TypeName() const override { return "SettingsToggler"; }

 protected:
  void Update() override;
};

// TimeScaler: a designer-bound handler that sets the game's time scale.
class TimeScaler : public engine::Behaviour {
 public:
  float timeScale = 1;  ///< [>=0]
  void OnValueChangedCallback();
  const char* TypeName() const override { return "TimeScaler"; }
};

// HapticHandler: the light tap the game plays on small events, when haptics are on.
class HapticHandler : public engine::Behaviour {
 public:
  static void SmallHaptic();
  const char* TypeName() const override { return "HapticHandler"; }
};
