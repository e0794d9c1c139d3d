#pragma once
// The type registry: every component type, data asset and plain record that a
// scene or asset file may name registers its name, base type, factory,
// designer fields and the methods a UI button may be bound to.
//
// Registration lives in the type's .cpp file (see field_codec.h):
//   TURF_REGISTER_COMPONENT(Barracks, "Barracks", engine::Behaviour) {
//     t.Field("capacity", &Barracks::capacity).Field("spawnPoint", &Barracks::spawnPoint);
//   }
// No JSON code is pulled in here: this header stays light.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class Object;
class LoadContext;
class DataAsset;

using Json = nlohmann::json;

// Maps objects of a copied tree to their copies, so that references inside
// the tree point into the copy.
class CloneMap {
 public:
  void Add(const Object* from, Object* to) { map_[from] = to; }
  Object* Find(const Object* from) const {
    auto it = map_.find(from);
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

enum class TypeKind { Component, DataAsset, Record };

// The values a count, size or length field may take in a file. Loading and
// --validate refuse the rest, so that a designer's typo (a billion bundles)
// is an error line, not a level that hangs on its first frame.
struct FieldRange {
  double min = 0;
  double max = 0;
};

struct FieldInfo {
  std::string name;
  std::string kind;  // what the file must hold, for error lines ("a number", ...)
  bool hasRange = false;
  FieldRange range;  // when hasRange: for numbers, and for each number of an array
  // `target` is the object as its root type: Component*, DataAsset* or the record itself.
  std::function<void(void* target, const nlohmann::json& value, LoadContext& ctx)> read;
  std::function<void(void* dst, const void* src, const CloneMap& map)> copy;
};

struct MethodInfo {
  std::string name;
  std::function<void(Component& target)> call;
};

struct TypeInfo {
  std::string name;
  TypeKind kind = TypeKind::Component;
  std::type_index type = std::type_index(typeid(void));
  std::type_index baseType = std::type_index(typeid(void));
  std::function<std::unique_ptr<Component>()> createComponent;
  std::function<std::shared_ptr<DataAsset>()> createAsset;
  std::vector<FieldInfo> fields;  // own fields, in declaration order
  std::vector<MethodInfo> methods;

  const TypeInfo* Base() const;
  // Own fields first, then the base chain's.
  const FieldInfo* FindField(std::string_view field) const;
  const MethodInfo* FindMethod(std::string_view method) const;
  // Base-most first, then down to this type.
  void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
  bool IsA(std::type_index other) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Instance();
  TypeInfo& Add(TypeInfo info);
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  const TypeInfo* Of(const Component& c) const;
  std::vector<const TypeInfo*> All() const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// A data asset: a plain record loaded from assets/<path>.json, shared by
// every field that names the same path.
class DataAsset {
 public:
  virtual ~DataAsset() = default;
  const std::string& assetPath() const { return assetPath_; }

 private:
  friend class AssetDatabase;
  std::string assetPath_;
};

// A data asset a component may leave unnamed (a tuning file): the asset when
// one is named, else the record's built-in figures, made once per type.
template <class T>
const T& AssetOrDefaults(const std::shared_ptr<T>& asset) {
  static const T defaults;
  return asset ? *asset : defaults;
}

}  // namespace engine
