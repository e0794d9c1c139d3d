/*
 * Loads JSON settings text, flattens its nested objects into a map of dotted keys and answers
 * typed reads from that map. A load first empties the old state, collects the list of secret
 * names, flattens the tree, then checks each leaf against a table of known fields and drops those
 * that break their rule. Reads come after a load and fall back to the caller's default when a key
 * is absent or holds another kind of value. Errors found while loading are counted, while
 * mismatched reads are only logged. Describing a setting goes through the secrecy test, so hidden
 * values are replaced before any text is built from them.
 */
#include "engine/platform/settings.h"

#include <fmt/format.h>

#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <vector>

#include "engine/assets/json_text.h"
#include "engine/platform/device.h"
#include "engine/platform/file_read.h"
#include "engine/platform/log.h"

// [SECTION] Known fields and their rules
// [SECTION] Loading
// [SECTION] Reading

namespace engine {
namespace {

using Json = nlohmann::json;

// [SECTION] Known fields and their rules

enum class FieldType { String, Number, Integer };

// One known field. The check runs only after HasType has accepted the value, so it may call get<>
// for that type without handling other kinds.
struct FieldRule {
  std::string_view key;
  FieldType type;
  // Empty when the value is fine, else what was expected.
  std::function<std::string(const Json&)> check;
};

// The length is compared first and must match exactly, so an empty string fails for any length
// above 0.
bool AllOf(const std::string& s, size_t length, bool (*ok)(char)) {
  if (s.size() != length) return false;
  for (char c : s)
    if (!ok(c)) return false;
  return true;
}

bool IsKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Capital hex digits are refused too: "00AB" followed by twelve zeros has the right length but
// fails on 'A'.
std::string AdUnitId(const Json& v) {
  return AllOf(v.get<std::string>(), 16, IsLowerHex) ? ""
                                                     : "expected 16 lower-case hexadecimal digits";
}

// Zero passes here, unlike in AboveZero: a delay may be nothing, but an ad's length may not.
std::string AtLeastZero(const Json& v) {
  return v.get<double>() >= 0 ? "" : "expected a number of seconds, 0 or more";
}

std::string AboveZero(const Json& v) {
  return v.get<double>() > 0 ? "" : "expected a number of seconds above 0";
}

// The bound of a file the game appends to (analytics.jsonl, log.txt).
std::string FileBytes(const Json& v) {
  // The upper bound matches GetInt, which returns an int: 2147483647 passes and 2147483648 is
  // rejected at load instead of at the first read. An unsigned value too big for int64 turns
  // negative in the conversion and fails the first test.
  return v.get<std::int64_t>() > 0 && v.get<std::int64_t>() <= std::numeric_limits<int>::max()
             ? ""
             : "expected a number of bytes above 0";
}

const std::vector<FieldRule>& Rules() {
  // Built on the first call and never changed afterwards, so the pointers FindRule hands out stay
  // valid.
  static const std::vector<FieldRule> rules = {
      {"ads.sdk_key", FieldType::String,
       [](const Json& v) {
         return AllOf(v.get<std::string>(), 86, IsKeyChar)
                    ? ""
                    : "expected 86 characters of letters, digits, '-' and '_'";
       }},
      {"ads.inter_id", FieldType::String, AdUnitId},
      {"ads.reward_id", FieldType::String, AdUnitId},
      {"ads.load_delay_seconds", FieldType::Number, AtLeastZero},
      {"ads.failure_share", FieldType::Number,
       [](const Json& v) {
         double d = v.get<double>();
         return d >= 0 && d <= 1 ? "" : "expected a share from 0 to 1";
       }},
      {"ads.interstitial_length_seconds", FieldType::Number, AboveZero},
      {"ads.rewarded_length_seconds", FieldType::Number, AboveZero},
      {"analytics.max_file_bytes", FieldType::Integer, FileBytes},
      {"log.max_file_bytes", FieldType::Integer, FileBytes},
      {"device.network", FieldType::String,
       [](const Json& v) {
         std::string m = v.get<std::string>();
         return m == "auto" || m == "on" || m == "off" ? "" : "expected \"auto\", \"on\" or \"off\"";
       }},
      {"privacy_policy_url", FieldType::String,
       [](const Json& v) {
         auto problem = LinkProblem(v.get<std::string>());
         // LinkProblem gives nothing for an acceptable link, otherwise a reason that is appended
         // to the message.
         return problem ? "expected an http or https link, but " + *problem : "";
       }},
  };
  return rules;
}

const FieldRule* FindRule(std::string_view key) {
  for (auto& r : Rules())
    if (r.key == key) return &r;
  return nullptr;
}

bool HasType(const Json& v, FieldType type) {
  switch (type) {
    case FieldType::String:
      return v.is_string();
    case FieldType::Number:
      return v.is_number();
    case FieldType::Integer:
      // True for signed and unsigned integers but not for floats, so 5 fits and 5.0 does not, even
      // though its value is whole.
      return v.is_number_integer();
  }
  return false;
}

std::string_view TypeWord(FieldType type) {
  switch (type) {
    case FieldType::String:
      return "a string";
    case FieldType::Number:
      return "a number";
    case FieldType::Integer:
      return "a whole number";
  }
  return "a value";
}

// What a value is, in the words of an error line; never the value itself.
std::string_view Kind(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "a whole number";
    case Json::value_t::number_float:
      return "a number with a fraction";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "a list";
    case Json::value_t::object:
      return "an object";
    default:
      return "a value of another kind";
  }
}

// Judges by the last name part alone and is case-sensitive: "ads.sdk_key" is secret through its
// "_key" ending, while "token.size" is not, because only "size" is looked at.
bool NameLooksSecret(std::string_view key) {
  // Without a dot rfind gives npos, and npos + 1 wraps to 0, so the whole key is taken.
  std::string_view last = key.substr(key.rfind('.') + 1);
  auto ends = [&](std::string_view tail) {
    return last.size() >= tail.size() && last.substr(last.size() - tail.size()) == tail;
  };
  return ends("_key") || last == "key" || last.find("secret") != std::string_view::npos ||
         last.find("token") != std::string_view::npos ||
         last.find("password") != std::string_view::npos;
}

// Line and column of a byte offset, for parse errors: the parser's own message
// quotes the text around the fault, which may be a secret.
std::pair<size_t, size_t> LineColumn(std::string_view text, size_t byte) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

}  // namespace

// The whole state of one Settings. A load replaces it with a fresh Impl, which also clears the
// error count and the record of reported reads.
struct Settings::Impl {
  std::string file;
  // The transparent comparator lets a string_view be looked up without building a string.
  std::map<std::string, Json, std::less<>> values;  // leaves by dotted key
  std::set<std::string, std::less<>> secrets;       // from the file's list
  size_t errors = 0;
  mutable std::set<std::string, std::less<>> reportedReads;  // wrong-typed reads, told once

  // Counts and logs one load error. The problem text is logged as given, so callers must describe
  // a value by its kind or the expected form and not quote a secret.
  void Error(std::string_view key, std::string_view problem) {
    ++errors;
    LogError(fmt::format("SETTINGS: {}: field \"{}\": {}", file, EscapeForLog(key), problem));
  }

  // Walks the tree depth first, so {"ads": {"failure_share": 0.1}} becomes the single entry
  // "ads.failure_share". Lists and nulls are leaves, and an empty object leaves no entry.
  void Flatten(const Json& object, const std::string& prefix) {
    for (auto it = object.begin(); it != object.end(); ++it) {
      const std::string& name = it.key();
      std::string key = prefix.empty() ? name : prefix + "." + name;
      // Refusing dots keeps keys unique: {"a.b": 1} and {"a": {"b": 2}} would otherwise both claim
      // "a.b". A refused name takes everything beneath it along.
      if (name.empty() || name.find('.') != std::string::npos) {
        Error(key, "a field name may not be empty or hold a '.'");
        continue;
      }
      // Only the top-level list is skipped; a nested field called "secrets" is an ordinary
      // setting.
      if (prefix.empty() && name == "secrets") continue;
      if (it->is_object()) {
        Flatten(*it, key);
      } else {
        values.emplace(std::move(key), *it);
      }
    }
  }

  // The raw value when it has the asked-for kind; otherwise reports once.
  const Json* Read(std::string_view key, std::string_view asked, bool (*fits)(const Json&)) const {
    auto it = values.find(key);
    if (it == values.end()) return nullptr;
    if (fits(it->second)) return &it->second;
    // The tag joins key and asked-for kind, so reading one field wrongly as an int and as a string
    // gives two lines, but repeating either gives no more.
    std::string tag = fmt::format("{}\n{}", key, asked);
    if (reportedReads.insert(tag).second) {
      LogError(fmt::format("SETTINGS: {}: field \"{}\": read as {}, but it holds {}", file,
                           EscapeForLog(key), asked, Kind(it->second)));
    }
    return nullptr;
  }
};

// The special members are defined here because unique_ptr needs the complete Impl to destroy it.
Settings::Settings() : impl_(std::make_unique<Impl>()) {}
Settings::~Settings() = default;
// Moving leaves the source with a null impl_, so it may only be destroyed or assigned to
// afterwards.
Settings::Settings(Settings&&) noexcept = default;
Settings& Settings::operator=(Settings&&) noexcept = default;

Settings& Settings::Current() {
  static Settings settings;
  return settings;
}

// [SECTION] Loading

bool Settings::LoadFile(const std::filesystem::path& file) {
  std::string text, error;
  // On failure the old settings are dropped as well, so nothing from an earlier load can be read
  // as if it came from this file.
  if (!ReadWholeFile(file, text, error)) {
    *impl_ = Impl{};
    impl_->file = file.string();
    impl_->errors = 1;
    LogError(fmt::format("SETTINGS: {}: cannot read: {}", file.string(), error));
    return false;
  }
  return LoadText(text, file.string());
}

bool Settings::LoadText(std::string_view text, std::string_view fileName) {
  *impl_ = Impl{};
  Impl& m = *impl_;
  m.file = std::string(fileName);

  Json root;
  if (JsonFault fault; !ParseJsonText(text, root, &fault)) {
    auto [line, column] = LineColumn(text, fault.offset);
    ++m.errors;
    LogError(fmt::format("SETTINGS: {}: {} (line {}, column {})", m.file,
                         fault.tooDeep ? fmt::format("nested deeper than {} levels", kMaxJsonDepth)
                                       : std::string("not valid JSON"),
                         line, column));
    return false;
  }
  if (!root.is_object()) {
    ++m.errors;
    LogError(fmt::format("SETTINGS: {}: the top level is not an object", m.file));
    return false;
  }

  if (auto it = root.find("secrets"); it != root.end()) {
    bool ok = it->is_array();
    // When the value is not a list, an empty one is looped over instead. In a mixed list the
    // strings still count as secrets, and one error covers the rest.
    for (auto& name : ok ? *it : Json::array()) {
      if (!name.is_string())
        ok = false;
      else
        m.secrets.insert(name.get<std::string>());
    }
    if (!ok) m.Error("secrets", "expected a list of field names");
  }
  m.Flatten(root, "");

  for (auto it = m.values.begin(); it != m.values.end();) {
    const FieldRule* rule = FindRule(it->first);
    std::string problem;
    if (!rule) {
      // An unknown field is only a warning: the problem stays empty, so the value is kept and can
      // be read.
      LogWarning(
          fmt::format("SETTINGS: {}: unknown field \"{}\"", m.file, EscapeForLog(it->first)));
    } else if (!HasType(it->second, rule->type)) {
      problem = fmt::format("expected {}, got {}", TypeWord(rule->type), Kind(it->second));
    } else {
      problem = rule->check(it->second);
    }
    if (problem.empty()) {
      ++it;
    } else {
      // The error must be logged before the erase, which destroys the key it names; erase then
      // returns the next entry, so the loop does not advance by itself.
      m.Error(it->first, problem);
      it = m.values.erase(it);
    }
  }
  // Rejected fields do not make the load fail; callers learn of them through ErrorCount.
  return true;
}

// [SECTION] Reading

bool Settings::Has(std::string_view key) const {
  // Finds leaves only: with "ads.failure_share" set, asking for "ads" gives false. A true result
  // says nothing about the value's type.
  return impl_->values.find(key) != impl_->values.end();
}

int Settings::GetInt(std::string_view key, int def) const {
  const Json* v = impl_->Read(key, "an int", [](const Json& j) {
    if (!j.is_number_integer()) return false;
    auto n = j.get<std::int64_t>();
    // Unsigned values are compared as uint64, because 18446744073709551615 becomes -1 as int64 and
    // would pass the signed range test.
    return j.is_number_unsigned()
               ? j.get<std::uint64_t>() <= std::numeric_limits<int>::max()
               : n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
  });
  return v ? v->get<int>() : def;
}

float Settings::GetFloat(std::string_view key, float def) const {
  const Json* v = impl_->Read(key, "a number", [](const Json& j) { return j.is_number(); });
  return v ? v->get<float>() : def;
}

bool Settings::GetBool(std::string_view key, bool def) const {
  const Json* v = impl_->Read(key, "a boolean", [](const Json& j) { return j.is_boolean(); });
  return v ? v->get<bool>() : def;
}

std::string Settings::GetString(std::string_view key, std::string_view def) const {
  const Json* v = impl_->Read(key, "a string", [](const Json& j) { return j.is_string(); });
  return v ? v->get<std::string>() : std::string(def);
}

bool Settings::IsSecret(std::string_view key) const {
  // Listed names must be full dotted keys and match exactly; listing "ads" does not hide
  // "ads.inter_id".
  return NameLooksSecret(key) || impl_->secrets.find(key) != impl_->secrets.end();
}

std::string Settings::Describe(std::string_view key) const {
  std::string shown = EscapeForLog(key);
  auto it = impl_->values.find(key);
  // Tested before secrecy, so a secret that is missing shows as not set instead of hidden.
  if (it == impl_->values.end()) return shown + " = (not set)";
  if (IsSecret(key)) return shown + " = <hidden>";
  if (it->second.is_string())
    return shown + " = \"" + EscapeForLog(it->second.get<std::string>()) + "\"";
  return shown + " = " + EscapeForLog(it->second.dump());
}

std::string Settings::DescribeAll() const {
  std::string out;
  for (auto& [key, value] : impl_->values) {
    out += Describe(key);
    out += '\n';
  }
  return out;
}

size_t Settings::ErrorCount() const { return impl_->errors; }

}  // namespace engine
