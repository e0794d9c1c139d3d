#pragma once
// Maths in the engine's conventions: left-handed, +Y up, +Z forward, +X right.
// Euler angles are degrees, applied Z first, then X, then Y. The quaternion
// algebra is glm's; only the meaning of the axes is ours, and the renderer
// flips Z when it hands matrices to OpenGL.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
  static Color Lerp(const Color& a, const Color& b, float t);
};

namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

inline Vec3 Forward() { return {0, 0, 1}; }
inline Vec3 Right() { return {1, 0, 0}; }
inline Vec3 Up() { return {0, 1, 0}; }
inline Quat Identity() { return Quat(1, 0, 0, 0); }

// Rotation from Euler degrees (Z, then X, then Y).
Quat Euler(float x, float y, float z);
inline Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
// Euler degrees of a rotation, each in [0, 360).
Vec3 EulerAngles(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose forward is `forward` and whose up leans to `up`.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
Quat FromToRotation(const Vec3& from, const Vec3& to);
Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped to [0, 1]
Quat Lerp(const Quat& a, const Quat& b, float t);   // normalised blend, t clamped
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);  // degrees
Quat Inverse(const Quat& q);

float Angle(const Vec3& from, const Vec3& to);        // degrees, [0, 180]
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);
Vec3 Slerp(const Vec3& a, const Vec3& b, float t);
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
Vec3 Normalize(const Vec3& v);  // zero for a (near) zero vector
float Distance(const Vec3& a, const Vec3& b);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);

float SmoothStep(float from, float to, float t);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float deltaTime, float maxSpeed = 1e30f);
float Lerp(float a, float b, float t);  // t clamped
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float Clamp(float v, float lo, float hi);
float Clamp01(float v);
int Clamp(int v, int lo, int hi);
float Repeat(float t, float length);
float PingPong(float t, float length);
float DeltaAngle(float current, float target);
float MoveTowardsAngle(float current, float target, float maxDelta);
float LerpAngle(float a, float b, float t);
bool Approximately(float a, float b);
// Rounding with halves to even (2.5 -> 2, 3.5 -> 4).
float Round(float v);
int RoundToInt(float v);
int FloorToInt(float v);
int CeilToInt(float v);
float Sign(float v);  // 1 for zero and above, -1 below

}  // namespace math
}  // namespace engine
