#pragma once
// Parsing JSON text that comes from outside the code (asset files, settings):
// the parser's exceptions never escape, and nesting is capped before anything
// walks the tree recursively (copies, dumps, the readers themselves).
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Far above any file we write (a scene nests a few objects, each two levels:
// "children": [ {...} ]), far below what a recursive copy can survive.
inline constexpr int kMaxJsonDepth = 256;  ///< [levels] [1..] arrays and objects inside each other

struct JsonFault {
  std::string message;  // the parser's words (without its "[json.exception...]" tag), the place
  size_t offset = 0;    // 0-based byte where the fault was seen
  size_t line = 1;      // of `offset`, 1-based
  size_t column = 1;    // of `offset`, 1-based
  std::string path;     // the value being read: "objects[2].components[0].dist"
  bool tooDeep = false;
};

// Parses `text` (comments allowed). On a fault `out` is null, `fault` (when
// given) says where and why, and the answer is false.
bool ParseJsonText(std::string_view text, nlohmann::json& out, JsonFault* fault = nullptr,
                   int maxDepth = kMaxJsonDepth);

// An exception's text without nlohmann's "[json.exception.type.N] " tag, which
// means nothing to a designer.
std::string JsonErrorText(const std::exception& e);

// A value for an error line, cut short so that a huge array does not become a
// huge line.
std::string JsonSnippet(const nlohmann::json& v, size_t maxChars = 60);

}  // namespace engine
