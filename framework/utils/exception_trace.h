#pragma once
// What we can say about a failure caught in a guarded call (a signal handler,
// a delayed call, an injection hook). C++ keeps no stack trace in an
// exception, so the line carries the exception's type and message, the chain
// of nested causes, and the place it was raised when the thrower used
// TracedError.
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace Template::Scripts::Extensions {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// clang 14 on libstdc++ 12 has no std::source_location (it lacks the builtin
// the library needs); the older builtins give the same three facts.
class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          const char* function = __builtin_FUNCTION(),
                                          unsigned line = __builtin_LINE()) noexcept {
    SourceLocation where;
    where.file_ = file;
    where.function_ = function;
    where.line_ = line;
    return where;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }
  constexpr unsigned line() const noexcept { return line_; }
  constexpr unsigned column() const noexcept { return 0; }

 private:
  const char* file_ = "";
  const char* function_ = "";
  unsigned line_ = 0;
};
#endif

// An error that remembers where it was raised:
//   throw TracedError("no bank in zone");
class TracedError : public std::runtime_error {
 public:
  explicit TracedError(const std::string& message,
                       SourceLocation where = SourceLocation::current())
      : std::runtime_error(message), where_(where) {}
  const SourceLocation& where() const { return where_; }

 private:
  SourceLocation where_;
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
