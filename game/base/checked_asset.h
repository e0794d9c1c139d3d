#pragma once
// Reading a data asset that a zone names, for codecs that check the asset
// before the zone may use it. Include only in a .cpp that registers types.
#include <memory>
#include <string>

#include "engine/assets/field_codec.h"

// The asset at the path in `v`, or null (with the fault in ctx) when the path
// is not a string or the file does not load; `path` receives the path.
template <typename T>
std::shared_ptr<T> ReadNamedAsset(const engine::Json& v, engine::LoadContext& ctx, const char* what,
                                  std::string& path) {
  if (!v.is_string()) {
    ctx.Error(std::string("expected ") + what + ", got " + engine::JsonKindName(v));
    return nullptr;
  }
  if (!ctx.assets()) {
    ctx.Error("assets cannot be loaded here");
    return nullptr;
  }
  path = v.get<std::string>();
  return std::dynamic_pointer_cast<T>(
      ctx.assets()->LoadDataAsset(path, std::type_index(typeid(T)), ctx));
}
