#pragma once
// Small chaining helpers for debug code.
#include <functional>
#include <glm/vec3.hpp>
#include <string_view>

namespace Template::Scripts::Extensions {

class LogExtensions {
 public:
  static void Log(std::string_view s);
  static void If(bool b, const std::function<void()>& call);
  static void Else(bool b, const std::function<void()>& call);
  // Calls `call` when |v| <= dist; returns v for chaining.
  static glm::vec3 IfMagnitude(glm::vec3 v, float dist, const std::function<void()>& call);
  static bool IfMagnitude(glm::vec3 v, float dist);
};

}  // namespace Template::Scripts::Extensions
