#pragma once
// Behaviour: a component with frame calls and routines.
//   Start       before its first Update, on the first frame it is enabled;
//   Update      every frame (step 4), LateUpdate (step 9), in creation order
//               within the same execution order.
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {

class Behaviour : public Component {
 public:
  Behaviour() = default;
  ~Behaviour() override;

  // Runs `routine` up to its first wait now; refused (with a warning) on an
  // object that is not active in the hierarchy.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();
  bool IsRoutineRunning(RoutineHandle handle) const;
  int RunningRoutines() const { return routineCount_; }

  bool started() const { return started_; }

 protected:
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}

 private:
  friend class Runtime;
  friend class Scene;
  friend class RoutineScheduler;
  void OnLifecycleAwake() override;
  void OnLifecycleEnable() override;
  void OnLifecycleDisable() override;
  void OnLifecycleDestroy() override;

  bool started_ = false;
  bool startQueued_ = false;
  bool listed_ = false;
  int routineCount_ = 0;
  uint64_t sequence_ = 0;  // creation order
  int listOrder_ = 0;
  size_t listIndex_ = 0;
  size_t startIndex_ = 0;
};

}  // namespace engine
