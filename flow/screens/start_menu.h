#pragma once
// StartMenu: the framework's start screen. It shows its view a frame after it
// starts and waits for a tap anywhere (or its button); the tap fires
// OnStartLevel on the scene's bus and takes the screen away.
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "framework/di/injected_mono.h"
#include "framework/signal/signal_bus.h"

class StartMenu : public Template::Scripts::DI::InjectedMono {
  TURF_INJECTABLE(StartMenu, Template::Scripts::DI::InjectedMono);

 public:
  struct OnStartLevel {};

  void OnClick();

  engine::Ref<Template::Scripts::Signal::SignalBus> _signalBus;  // In
  engine::Ref<engine::GameObject> _view;
  bool IsTap = true;  ///< a release anywhere on the screen counts as the tap
  engine::Ref<engine::GameObject> _squashObject;  ///< optional tap feedback

  const char* TypeName() const override { return "StartMenu"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine ShowAfterFrame();
  bool _clicked = false;
};
