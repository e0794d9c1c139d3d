#pragma once
// What we can say about a failure caught in a guarded call (a signal handler,
// a delayed call, an injection hook). C++ keeps no stack trace in an
// exception, so the line carries the exception's type and message, the chain
// of nested causes, and the place it was raised when the thrower used
// TracedError.
#include <exception>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

namespace Template::Scripts::Extensions {

// An error that remembers where it was raised:
//   throw TracedError("no bank in zone");
class TracedError : public std::runtime_error {
 public:
  explicit TracedError(const std::string& message,
                       std::source_location where = std::source_location::current())
      : std::runtime_error(message), where_(where) {}
  const std::source_location& where() const { return where_; }

 private:
  std::source_location where_;
};

// The readable (demangled) name of a type.
std::string ReadableTypeName(const std::type_info& type);

// "type: message (raised at file:line in function)", followed by
// "; caused by ..." for each nested exception.
std::string DescribeException(const std::exception_ptr& error);

// Logs one error line "`context` failed: <description>". Call it from a
// catch block (it reads std::current_exception()).
void LogCaughtException(std::string_view context);

}  // namespace Template::Scripts::Extensions
