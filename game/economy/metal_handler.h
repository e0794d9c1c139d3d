#pragma once
// MetalHandler: a killable object leaves its gun behind as a metal pick-up
// when it goes away dead. Going away alive, or the scene being torn down on
// quit or load, leaves nothing.
#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"

class Health;

class MetalHandler : public engine::Behaviour {
 public:
  engine::TemplateRef metalResource;  ///< the metal pick-up template

  const char* TypeName() const override { return "MetalHandler"; }

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  engine::Ref<Health> _health;  // the object's own health, found on its first frame
  bool isQuitting = false;
};
