#pragma once
// What the health behaviours share about dying: the animator's death state
// playing out, leaving the squad, the explosion effect.
#include "engine/assets/asset_database.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace death {

inline constexpr const char* kDeathState = "Death";
inline constexpr const char* kDeadTrigger = "IsDead";

// The body's "Death" state on layer 0 has played to its end.
bool HasPlayedOut(const engine::Animator* animator);

// A fallen soldier leaves its squad container at once, so the squad counts
// and the team-health sum drop in the same frame.
void LeaveSquad(engine::GameObject* object);

// The explosion effect `rise` above `object`; nothing without a template.
void Explode(const engine::TemplateRef& explosion, const engine::GameObject* object, float rise);

// Layer "Default": no enemy scan finds a dead unit again.
void MoveToDefaultLayer(engine::GameObject* object);

}  // namespace death
