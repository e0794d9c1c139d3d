#pragma once
// The result of a platform service that can fail for reasons outside the
// program (a missing directory, a read-only disk). The message is one line,
// already tagged with its module, and names the path involved; the caller
// decides whether to go on or exit.
#include <string>
#include <utility>

namespace engine {

class PlatformStatus {
 public:
  PlatformStatus() = default;  // success
  static PlatformStatus Error(std::string message) {
    PlatformStatus s;
    s.message_ = std::move(message);
    if (s.message_.empty()) s.message_ = "unknown error";
    return s;
  }

  bool Ok() const { return message_.empty(); }
  explicit operator bool() const { return Ok(); }
  const std::string& Message() const { return message_; }

 private:
  std::string message_;  // empty means success
};

}  // namespace engine
