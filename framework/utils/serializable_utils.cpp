#include "framework/utils/serializable_utils.h"

#include <fmt/format.h>

namespace Template::Scripts::Extensions {
namespace {

// A float as the runtime's default ToString writes it: shortest round-trip
// digits, upper-case exponent.
std::string DefaultFloat(float f) {
  std::string s = fmt::format("{}", f);
  for (char& c : s) {
    if (c == 'e') c = 'E';
  }
  return s;
}

}  // namespace

std::string SerializableVector3::ToString() const {
  return "[" + DefaultFloat(x) + ", " + DefaultFloat(y) + ", " + DefaultFloat(z) + "]";
}

std::string SerializableQuaternion::ToString() const {
  return "[" + DefaultFloat(x) + ", " + DefaultFloat(y) + ", " + DefaultFloat(z) + ", " +
         DefaultFloat(w) + "]";
}

}  // namespace Template::Scripts::Extensions
