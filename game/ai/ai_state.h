#pragma once
// The soldier controllers' states. The barracks writes them when an army is
// handed over or sent home; a controller moves itself from BaseState to
// CommandState once it reaches its slot.
#include <cstdint>

enum class AIState : int32_t {
  StartState = 0,    // at the base: fetch a weapon if one lies ready, then wait at home
  BaseState = 1,     // handed to a leader: run to the formation slot
  CommandState = 2,  // in the leader's army: follow him
};
