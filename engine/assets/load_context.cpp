/*
 * Collects the faults of one load as text lines and settles references between its objects. Each
 * fault becomes one entry in errors_, which is what ok() tests, so reporting anything marks the
 * load as failed. References wait in the fixups_ queue until RunFixups, and ResolveObject looks
 * their ids up in the table that MapId filled. By then the current place has moved on, so a fix-up
 * can pass a Where taken earlier with Here().
 */
#include "engine/assets/load_context.h"

#include "engine/core/game_object.h"

namespace engine {

std::string JsonKindName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "an unknown value";
  }
}

void LoadContext::ErrorAt(const Where& w, const std::string& message) {
  // Empty parts are left out, so a fault with only a field set reads: file: field "objects":
  // message.
  std::string line = file_;
  if (!w.object.empty()) line += ": object \"" + w.object + "\"";
  if (!w.component.empty()) line += ": component " + w.component;
  if (!w.field.empty()) line += ": field \"" + w.field + "\"";
  line += ": " + message;
  errors_.push_back(std::move(line));
}

void LoadContext::Error(const std::string& message) { ErrorAt(Here(), message); }

// The lines are taken unchanged, since each already starts with its own file's name.
void LoadContext::Adopt(const LoadContext& other) {
  errors_.insert(errors_.end(), other.errors_.begin(), other.errors_.end());
}

void LoadContext::RunFixups() {
  // A fix-up may add more (a reference inside a nested template).
  for (size_t i = 0; i < fixups_.size(); ++i) {
    // Moved out before the call, because a fix-up that calls Defer can make the vector reallocate
    // under the running function.
    auto f = std::move(fixups_[i]);
    f();
  }
  fixups_.clear();
}

GameObject* LoadContext::ResolveObject(const Json& value, const Where& where) {
  int id = 0;
  std::string path;
  if (value.is_number_integer()) {
    id = value.get<int>();
  } else if (value.is_object() && value.contains("id") && value["id"].is_number_integer()) {
    id = value["id"].get<int>();
    if (value.contains("path")) {
      if (!value["path"].is_string()) {
        ErrorAt(where, "reference path must be a string");
        return nullptr;
      }
      path = value["path"].get<std::string>();
    }
  } else {
    ErrorAt(where, "expected a reference (an object id or {\"id\": n, \"path\": \"a/b\"}), got " +
                       JsonKindName(value));
    return nullptr;
  }
  GameObject* g = ObjectById(id);
  if (!g) {
    ErrorAt(where, "dangling reference to object id " + std::to_string(id));
    return nullptr;
  }
  if (!path.empty()) {
    Transform* t = g->transform()->Find(path);
    if (!t) {
      ErrorAt(where, "dangling reference: object id " + std::to_string(id) + " has no child \"" +
                         path + "\"");
      return nullptr;
    }
    g = t->gameObject();
  }
  return g;
}

}  // namespace engine
