/*
 * Forwards text to the engine log and runs callbacks on a condition, skipping an empty
 * std::function because calling one would throw.
 */
#include "framework/utils/log_extensions.h"

#include <glm/geometric.hpp>

#include "engine/platform/log.h"

namespace Template::Scripts::Extensions {

void LogExtensions::Log(std::string_view s) { engine::Log(s); }

void LogExtensions::If(bool b, const std::function<void()>& call) {
  if (b && call) call();
}

void LogExtensions::Else(bool b, const std::function<void()>& call) {
  if (!b && call) call();
}

glm::vec3 LogExtensions::IfMagnitude(glm::vec3 v, float dist, const std::function<void()>& call) {
  if (IfMagnitude(v, dist) && call) call();
  return v;
}

// The limit is inclusive: (3, 4, 0) has length 5 and passes a dist of 5.
bool LogExtensions::IfMagnitude(glm::vec3 v, float dist) { return glm::length(v) <= dist; }

}  // namespace Template::Scripts::Extensions
