#pragma once
// LoadContext: where a load is (file, object path, component, field) so that
// every fault is one line naming all of them, plus the deferred reference
// fix-ups that run once every object of the file exists.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class AssetDatabase;

using Json = nlohmann::json;

class LoadContext {
 public:
  explicit LoadContext(std::string file, AssetDatabase* assets = nullptr)
      : file_(std::move(file)), assets_(assets) {}

  const std::string& file() const { return file_; }
  AssetDatabase* assets() const { return assets_; }

  // Where the next errors point.
  void SetObject(std::string path) { object_ = std::move(path); }
  void SetComponent(std::string type) { component_ = std::move(type); }
  void SetField(std::string field) { field_ = std::move(field); }
  const std::string& objectPath() const { return object_; }
  const std::string& componentName() const { return component_; }
  const std::string& fieldName() const { return field_; }

  // "<file>: object "<path>": component <Type>: field "<name>": <message>"
  void Error(const std::string& message);
  // The same line for a place captured earlier (deferred fix-ups).
  struct Where {
    std::string object, component, field;
  };
  Where Here() const { return {object_, component_, field_}; }
  void ErrorAt(const Where& where, const std::string& message);

  bool ok() const { return errors_.empty(); }
  const std::vector<std::string>& errors() const { return errors_; }
  void Adopt(const LoadContext& other);  // take another file's errors

  // [SECTION] local objects and deferred references
  void MapId(int id, GameObject* g) { ids_[id] = g; }
  GameObject* ObjectById(int id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second;
  }
  void Defer(std::function<void()> fixup) { fixups_.push_back(std::move(fixup)); }
  void RunFixups();

  // Resolves {id} / {"id": n, "path": "a/b"} to an object of this file; logs
  // the fault at `where` and returns null when it dangles.
  GameObject* ResolveObject(const Json& value, const Where& where);

 private:
  std::string file_;
  AssetDatabase* assets_;
  std::string object_, component_, field_;
  std::vector<std::string> errors_;
  std::unordered_map<int, GameObject*> ids_;
  std::vector<std::function<void()>> fixups_;
};

std::string JsonKindName(const Json& v);

}  // namespace engine
