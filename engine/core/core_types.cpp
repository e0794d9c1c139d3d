// Registers the engine's abstract bases so that fields declared on them are
// found from every derived type.
#include "engine/assets/field_codec.h"
#include "engine/core/behaviour.h"

TURF_REGISTER_COMPONENT(engine::Component, "Component", void) {}
TURF_REGISTER_COMPONENT(engine::Behaviour, "Behaviour", engine::Component) {}
