#pragma once
// Finds parts by their registered type name, for collaborators the army only
// needs to find (a soldier's look holder, a barracks' spawn-point marker)
// and that live in other parts of the game.
#include <string_view>

#include "engine/core/game_object.h"

// `root` or the first of its descendants, depth first and inactive ones
// included, that carries a component registered as `typeName` (or derived
// from it). Null when none does or the type is not registered.
engine::GameObject* FindDescendantCarrying(engine::GameObject* root, std::string_view typeName);
