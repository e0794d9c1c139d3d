/*
 * Turns a caught exception into one line of text for the log. The exception is rethrown locally to
 * learn its type, and each nested cause is described the same way by recursion.
 */
#include "framework/utils/exception_trace.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/platform/log.h"

namespace Template::Scripts::Extensions {

std::string ReadableTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free; when it fails, the raw type
  // name is returned instead.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

namespace {

std::string DescribeOne(const std::exception_ptr& error, int depth) {
  std::string out;
  try {
    // TracedError is caught before its base std::exception, or the place it was raised would be
    // lost.
    std::rethrow_exception(error);
  } catch (const TracedError& e) {
    out = ReadableTypeName(typeid(e)) + ": " + e.what() + " (raised at " + e.where().file_name() +
          ":" + std::to_string(e.where().line()) + " in " + e.where().function_name() + ")";
  } catch (const std::exception& e) {
    out = ReadableTypeName(typeid(e)) + ": " + e.what();
  } catch (...) {
    // `throw 5` ends up here and reads "int (not a std::exception)".
    const std::type_info* t = abi::__cxa_current_exception_type();
    out = t ? ReadableTypeName(*t) + " (not a std::exception)" : "unknown exception";
  }
  // Causes attached with std::throw_with_nested; the depth cap keeps a
  // pathological chain to one readable line.
  if (depth < 8) {
    // A second rethrow, because the handlers above don't look for the std::nested_exception base;
    // an exception without one falls into the empty handler.
    try {
      std::rethrow_exception(error);
    } catch (const std::nested_exception& n) {
      if (n.nested_ptr()) out += "; caused by " + DescribeOne(n.nested_ptr(), depth + 1);
    } catch (...) {
    }
  }
  return out;
}

}  // namespace

std::string DescribeException(const std::exception_ptr& error) {
  if (!error) return "no exception";
  return DescribeOne(error, 0);
}

void LogCaughtException(std::string_view context) {
  engine::LogError(std::string(context) +
                   " failed: " + DescribeException(std::current_exception()));
}

}  // namespace Template::Scripts::Extensions
