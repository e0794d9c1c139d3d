#pragma once
// Animator controllers: the data half of the animator.
//
// A controller is a JSON file under assets/anim/ (comments allowed) that names
// the parameters a character's code drives, and per layer the states and the
// transitions between them. The runtime (AnimatorState) only reads it, so one
// loaded controller is shared by every character that uses it.
//
// File shape:
//   {
//     "parameters": [ {"name": "IsRunning", "type": "bool", "default": false}, ... ],
//     "layers": [ {
//       "name": "Base", "weight": 1, "defaultState": "Idle",
//       "mask": ["Body", "LeftArm", ...],   // optional: the parts it poses (avatar_mask.h)
//       "states": [ {"name": "Idle", "length": 1.0, "loop": true, "speed": 1}, ... ],
//       "transitions": [ {
//         "from": "Idle" | "*",          // "*" is any state of the layer
//         "to": "Run",
//         "conditions": [ {"parameter": "IsRunning", "mode": "true"},
//                         {"parameter": "VelocityZ", "mode": "greater", "threshold": 0.1} ],
//         "hasExitTime": false, "exitTime": 0.9, "duration": 0.1,
//         "canTransitionToSelf": false } ] } ]
//   }
// Condition modes: bool "true"/"false"; trigger "trigger"; float and int
// "greater", "less", "equals", "notEquals".
//
// Every key is checked: an unknown key, a wrong type or a dangling name fails
// the load with one line naming the file, the object and the field.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/avatar_mask.h"

namespace engine {

enum class AnimatorParameterType : uint8_t { Bool, Float, Int, Trigger };

// "bool", "float", "int" or "trigger", as written in controller files.
std::string_view AnimatorParameterTypeName(AnimatorParameterType type);

struct AnimatorParameterDef {
  std::string name;
  int id = 0;  ///< AnimatorStringToHash(name)
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0.0f;  ///< float parameters
  int defaultInt = 0;         ///< int parameters
  bool defaultBool = false;   ///< bool parameters (triggers always start unset)
};

enum class AnimatorConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
  int parameter = 0;  ///< index into AnimatorController::Parameters()
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
};

struct AnimatorStateDef {
  std::string name;
  float length = 1.0f;  ///< [s] [>0] one play of the clip
  bool loop = true;
  float speed = 1.0f;  ///< [x] [>=0] multiplies the clip's playback
};

// Index of the pseudo state "any state" as a transition's source.
inline constexpr int kAnimatorAnyState = -1;

struct AnimatorTransitionDef {
  int from = kAnimatorAnyState;               ///< state index in the layer, or kAnimatorAnyState
  int to = 0;                                 ///< state index in the layer
  std::vector<AnimatorCondition> conditions;  ///< all must hold
  bool hasExitTime = false;
  float exitTime = 1.0f;             ///< [normalised] [>=0] when hasExitTime
  float duration = 0.0f;             ///< [s] [>=0] cross-fade; 0 switches at once
  bool canTransitionToSelf = false;  ///< any-state only: may restart its own target
};

struct AnimatorLayerDef {
  std::string name;
  float defaultWeight = 1.0f;  ///< [0..1]
  AvatarMask mask;             ///< the parts it poses; all unless the file names some
  int defaultState = 0;
  std::vector<AnimatorStateDef> states;
  // Evaluation order: any-state transitions first, then those of the current
  // state, each in file order; the first whose conditions hold wins.
  std::vector<AnimatorTransitionDef> anyStateTransitions;
  std::vector<std::vector<AnimatorTransitionDef>> stateTransitions;  ///< per state index

  int FindState(std::string_view stateName) const;  ///< -1 when absent
};

// The int identifier of a parameter or state name: CRC-32 of its bytes, so
// ids are stable across runs and can be computed once per class.
int AnimatorStringToHash(std::string_view name);

class AnimatorController;

struct AnimatorControllerLoad {
  std::shared_ptr<const AnimatorController> controller;  ///< null on failure
  std::string error;  ///< the logged error line, empty on success
};

class AnimatorController {
 public:
  // Reads and checks a controller file. On failure logs one "ANIM: ..." error
  // line (unless the caller reports it itself) and returns it with a null
  // controller.
  static AnimatorControllerLoad Load(const std::string& path, bool logError = true);
  // Same for text already in memory; `source` names it in error lines.
  static AnimatorControllerLoad Parse(std::string_view text, const std::string& source,
                                      bool logError = true);

  // Shared copy per path: the first call loads, later calls return the same
  // controller (or null again, without a second error line, for a bad file).
  static std::shared_ptr<const AnimatorController> LoadShared(const std::string& path);
  static void ClearSharedCache();

  const std::string& Source() const { return source_; }
  const std::vector<AnimatorParameterDef>& Parameters() const { return parameters_; }
  const std::vector<AnimatorLayerDef>& Layers() const { return layers_; }

  int FindParameter(int id) const;                      ///< index or -1
  int FindParameter(std::string_view paramName) const;  ///< index or -1
  int FindLayer(std::string_view layerName) const;      ///< index or -1

 private:
  AnimatorController() = default;
  friend class AnimatorControllerParser;

  std::string source_;
  std::vector<AnimatorParameterDef> parameters_;
  std::vector<AnimatorLayerDef> layers_;
};

}  // namespace engine
