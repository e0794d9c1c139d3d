#pragma once
// InjectedMono: a behaviour the scene's container wires as it wakes: tagged
// fields filled, tagged handlers subscribed to the scene's signal bus, then
// OnSyncStart, OnSyncAfterStart and (on an active object) the routine of
// OnSyncLastCallRoutine. See mono_di.h for the order and the rules.
//
// A subclass that overrides Awake or OnDestroy calls the InjectedMono
// version: that is where the wiring and the unsubscribing happen.
//
// SingleMono: a scene-wide single object placed anywhere but on the system
// object. Every SingleMono of the scene is offered for injection.
#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "framework/di/injection_table.h"

namespace Template::Scripts::DI {

class InjectedMono : public engine::Behaviour {
 public:
  ~InjectedMono() override = 0;  // abstract: only subclasses are placed

  // The root table: no fields, no handlers.
  static const InjectionTable& StaticInjectionTable();
  // The table of the object's own class (TURF_INJECTABLE overrides it).
  virtual const InjectionTable& GetInjectionTable() const { return StaticInjectionTable(); }

  virtual void OnSyncStart() {}
  virtual void OnSyncAfterStart() {}
  // By default a routine that waits one frame and ends.
  virtual engine::Routine OnSyncLastCallRoutine();

  // OnSyncAfterStart, then the last-call routine if the object is active.
  // The container does not call it; it is for a class that wants the tail of
  // the wiring again.
  void OnSyncStartInternal();

  // Whether the container has wired this behaviour.
  bool IsWired() const { return wired_; }

 protected:
  // Asks the scene's container to wire this behaviour.
  void Awake() override;
  // Unsubscribes this behaviour's handlers from the container's bus.
  void OnDestroy() override;

 private:
  friend class MonoDI;
  bool wired_ = false;
};

class SingleMono : public InjectedMono {
 public:
  ~SingleMono() override = 0;
};

}  // namespace Template::Scripts::DI
