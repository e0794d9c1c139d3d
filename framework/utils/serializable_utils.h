#pragma once
// Plain records for vectors and rotations in saved or sent data, where the
// engine's own types carry no stable layout.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>

namespace Template::Scripts::Extensions {

struct SerializableVector3 {
  float x = 0, y = 0, z = 0;

  SerializableVector3() = default;
  SerializableVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  SerializableVector3(const glm::vec3& v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT: implicit
  operator glm::vec3() const { return {x, y, z}; }                     // NOLINT: implicit

  // "[x, y, z]" with each float in its shortest round-trip form.
  std::string ToString() const;
  bool operator==(const SerializableVector3&) const = default;
};

struct SerializableQuaternion {
  float x = 0, y = 0, z = 0, w = 1;

  SerializableQuaternion() = default;
  SerializableQuaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  SerializableQuaternion(const glm::quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}  // NOLINT
  operator glm::quat() const { return glm::quat(w, x, y, z); }                    // NOLINT

  // "[x, y, z, w]".
  std::string ToString() const;
  bool operator==(const SerializableQuaternion&) const = default;
};

}  // namespace Template::Scripts::Extensions
