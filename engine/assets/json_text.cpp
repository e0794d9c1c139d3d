#include "engine/assets/json_text.h"

#include <fmt/format.h>

#include <type_traits>
#include <vector>

namespace engine {

namespace {

using Json = nlohmann::json;

// Builds the tree like the library's own DOM parser, but stops at the depth
// cap and keeps where a fault was seen (the library only says so in some of
// its exception texts, and not for a number that overflows a double).
class CappedDomBuilder {
 public:
  CappedDomBuilder(Json& root, int maxDepth) : dom_(root, /*allow_exceptions=*/false), max_(maxDepth) {}

  bool null() { return Value() && dom_.null(); }
  bool boolean(bool v) { return Value() && dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return Value() && dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Value() && dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) {
    return Value() && dom_.number_float(v, s);
  }
  bool string(Json::string_t& v) { return Value() && dom_.string(v); }
  bool binary(Json::binary_t& v) { return Value() && dom_.binary(v); }
  bool key(Json::string_t& v) {
    frames_.back().key = v;
    return dom_.key(v);
  }
  bool start_object(std::size_t n) { return Enter(false) && dom_.start_object(n); }
  bool start_array(std::size_t n) { return Enter(true) && dom_.start_array(n); }
  bool end_object() {
    frames_.pop_back();
    return dom_.end_object();
  }
  bool end_array() {
    frames_.pop_back();
    return dom_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
    failed_ = true;
    path_ = Path();
    message_ = JsonErrorText(ex);
    // A syntax error's text names its line already (where the parser stood);
    // an overflowing number's does not, and is best shown where it starts.
    saysWhere_ = std::is_same_v<Exception, nlohmann::detail::parse_error>;
    position_ = saysWhere_ || position < token.size() ? position : position - token.size() + 1;
    return dom_.parse_error(position, token, ex);
  }

  bool failed() const { return failed_; }
  bool tooDeep() const { return tooDeep_; }
  size_t position() const { return position_; }
  const std::string& message() const { return message_; }
  bool saysWhere() const { return saysWhere_; }
  const std::string& path() const { return path_; }

 private:
  // Where the parser is, so that a fault names the field and not only the line.
  struct Frame {
    bool array = false;
    size_t count = 0;  // elements begun, in an array
    std::string key;   // the last key, in an object
  };

  bool Value() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
    return true;
  }
  bool Enter(bool array) {
    if (static_cast<int>(frames_.size()) >= max_) {
      tooDeep_ = true;
      path_ = Path();
      return false;  // stops the parse: nothing deeper is ever built
    }
    Value();
    frames_.push_back({array, 0, {}});
    return true;
  }
  // "objects[2].components[0].dist": the value being read when it was called
  // (not yet counted in the innermost array; the enclosing ones have begun theirs).
  std::string Path() const {
    std::string out;
    for (size_t i = 0; i < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      if (f.array) {
        size_t index = i + 1 == frames_.size() ? f.count : f.count - 1;
        out += "[" + std::to_string(index) + "]";
      } else if (!f.key.empty() || i + 1 < frames_.size()) {
        out += (out.empty() ? "" : ".") + f.key;
      }
    }
    return out;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  int max_;
  std::vector<Frame> frames_;
  std::string path_;
  bool failed_ = false;
  bool tooDeep_ = false;
  bool saysWhere_ = false;
  size_t position_ = 0;
  std::string message_;
};

// Where nesting first passes `maxDepth`: the parser does not say, and a
// designer needs the line. Strings and comments hold no brackets.
size_t FirstTooDeep(std::string_view text, int maxDepth) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.empty() ? 0 : text.size() - 1;
}

void Locate(std::string_view text, JsonFault& f) {
  f.line = 1;
  f.column = 1;
  for (size_t i = 0; i < f.offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++f.line;
      f.column = 1;
    } else {
      ++f.column;
    }
  }
}

}  // namespace

std::string JsonErrorText(const std::exception& e) {
  std::string what = e.what();
  if (size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
    what = what.substr(close + 2);
  return what;
}

bool ParseJsonText(std::string_view text, Json& out, JsonFault* fault, int maxDepth) {
  Json root;
  CappedDomBuilder builder(root, maxDepth);
  JsonFault f;
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json,
                         /*strict=*/true, /*ignore_comments=*/true) &&
         !builder.failed() && !builder.tooDeep();
  } catch (const Json::exception& e) {
    // Not expected from the SAX path, but a fault in a file never ends the game.
    f.message = JsonErrorText(e);
    ok = false;
  }
  if (ok) {
    out = std::move(root);
    return true;
  }
  out = nullptr;
  if (!fault) return false;
  if (builder.tooDeep()) {
    f.tooDeep = true;
    f.offset = FirstTooDeep(text, maxDepth);
    f.message = fmt::format("nested deeper than {} levels of arrays and objects", maxDepth);
  } else if (builder.failed()) {
    f.offset = builder.position() > 0 ? builder.position() - 1 : 0;
    f.message = builder.message();
  }
  if (f.message.empty()) f.message = "not valid JSON";
  Locate(text, f);
  if (!builder.saysWhere()) f.message += fmt::format(" at line {}, column {}", f.line, f.column);
  f.path = builder.path();
  // A number that overflows is a designer's value: name its field. A syntax
  // error's line says enough, and a nest's path is as deep as the nest.
  if (!builder.saysWhere() && !builder.tooDeep() && !f.path.empty())
    f.message += " (field \"" + f.path + "\")";
  *fault = std::move(f);
  return false;
}

std::string JsonSnippet(const Json& v, size_t maxChars) {
  std::string s = v.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (s.size() > maxChars) s = s.substr(0, maxChars) + "...";
  return s;
}

}  // namespace engine
