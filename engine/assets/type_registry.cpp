/*
 * Keeps type descriptions in one process-wide registry, indexed by name and by C++ type, and walks
 * inheritance chains through it. A description holds its base as a type_index and looks it up at
 * each step, so a base may be registered after the types derived from it.
 */
#include "engine/assets/type_registry.h"

#include <typeinfo>

#include "engine/core/component.h"

namespace engine {

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

TypeInfo& TypeRegistry::Add(TypeInfo info) {
  auto owned = std::make_unique<TypeInfo>(std::move(info));
  TypeInfo* raw = owned.get();
  // The entry lives on the heap, so the pointers in both maps and the returned reference stay
  // valid when types_ grows.
  types_.push_back(std::move(owned));
  byName_[raw->name] = raw;
  byType_[raw->type] = raw;
  return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Of(const Component& c) const { return Find(std::type_index(typeid(c))); }

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (auto& t : types_) out.push_back(t.get());
  return out;
}

const TypeInfo* TypeInfo::Base() const {
  // void marks a type without a base. A base that was never registered also gives null, which ends
  // the chain walks there.
  if (baseType == std::type_index(typeid(void))) return nullptr;
  return TypeRegistry::Instance().Find(baseType);
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    for (auto& f : t->fields)
      if (f.name == field) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    for (auto& m : t->methods)
      if (m.name == method) return &m;
  return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
  if (const TypeInfo* b = Base()) b->ForEachField(fn);
  for (auto& f : fields) fn(f);
}

bool TypeInfo::IsA(std::type_index other) const {
  for (const TypeInfo* t = this; t; t = t->Base())
    if (t->type == other) return true;
  return false;
}

}  // namespace engine
