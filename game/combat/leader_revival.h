#pragma once
// LeaderRevival: what the combat layer knows of the controller that brings a
// fallen leader back (it lives with the rewards). A destroyed barracks
// switches its side's revival off, so a leader who falls afterwards stays down.
#include "engine/core/behaviour.h"

class LeaderRevival : public engine::Behaviour {
 public:
  virtual float RessurectionTime() const = 0;  ///< [s] down time before the return
};
