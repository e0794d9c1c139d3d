#pragma once
// MonoDI: the scene's component container, one on each scene's system
// object. It owns the scene's signal bus.
//
// The first injectable behaviour to wake in a scene finds the container
// (Instance), which then builds its injection list once (Init):
//   1 every behaviour on the system object and its active descendants, in
//     order (the container and the services included);
//   2 an error line if a SingleMono sits there (it stays listed);
//   3 the SingleMono behaviours under each root object of the scene, in order;
//   4 OnInit of every IInitSystem on the system object's own scene object;
//   5 the bus, last.
// Each InjectedMono is then wired in its Awake (FixDependencies):
//   fields, handlers, OnSyncStart, OnSyncAfterStart, and on an active object
//   the last-call routine. One created inside another's hooks waits until the
//   first is done, then is wired, first created first.
// A hook that throws is logged and the wiring goes on with the next step, so
// one broken behaviour never leaves the container stuck mid-wiring.
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "framework/di/general_installer.h"

namespace Template::Scripts::Signal {
class SignalBus;
}

namespace Template::Scripts::DI {

class InjectedMono;

class MonoDI : public engine::Behaviour {
 public:
  MonoDI();
  ~MonoDI() override;

  // The current scene's container: the stored one while it lives, else the
  // first active MonoDI of the loaded scene (initialised on the spot). Null
  // when the scene has none.
  static MonoDI* Instance();

  void FixDependencies(InjectedMono* b);
  // Drops every subscription of every signal type.
  void ClearAll();
  // Unsubscribes the behaviour's handlers.
  void ClearObject(InjectedMono* b);

  Signal::SignalBus& Bus() { return *_signal; }
  const std::vector<engine::Ref<engine::Object>>& InjectionList() const { return _toInject; }
  bool IsInitialised() const { return _initialised; }
  bool IsInjecting() const { return _isInjecting; }

  const char* TypeName() const override { return "MonoDI"; }

  // A scene without a container is an authoring error: its injectable
  // behaviours stay unwired. Says so once per scene.
  static void NoteUnwired(const InjectedMono& b);

 private:
  void Init();
  void Wire(InjectedMono& b);

  std::vector<engine::Ref<engine::Object>> _toInject;
  GeneralInstaller _generalInstaller;
  std::unique_ptr<Signal::SignalBus> _signal;
  bool _isInjecting = false;
  bool _initialised = false;
  std::deque<engine::Ref<InjectedMono>> _waitForInject;
};

}  // namespace Template::Scripts::DI
