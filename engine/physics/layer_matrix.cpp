#include "engine/physics/layer_matrix.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/platform/log.h"

namespace engine {

void LayerMatrix::Set(int a, int b, bool collide) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
  if (collide) {
    rows_[a] |= 1u << b;
    rows_[b] |= 1u << a;
  } else {
    rows_[a] &= ~(1u << b);
    rows_[b] &= ~(1u << a);
  }
}

int LayerTable::NameToLayer(std::string_view name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (names[i] == name) return i;
  return -1;
}

std::string_view LayerTable::LayerToName(int layer) const {
  if (layer < 0 || layer >= kLayerCount) return {};
  return names[layer];
}

LayerMask LayerTable::GetMask(std::initializer_list<std::string_view> list) const {
  LayerMask mask = 0;
  for (std::string_view n : list) {
    int layer = NameToLayer(n);
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

PlatformStatus ParseLayerTable(std::string_view text, std::string_view file, LayerTable& out) {
  auto fail = [&](std::string_view field, std::string_view what) {
    return PlatformStatus::Error(
        fmt::format("PHYSICS: {}: field '{}': {}", EscapeForLog(file, 200), field, what));
  };
  nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr,
                                           /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (j.is_discarded()) return fail("(file)", "not valid JSON");
  if (!j.is_object()) return fail("(file)", "expected an object");

  LayerTable table;
  auto layers = j.find("layers");
  if (layers == j.end() || !layers->is_array()) return fail("layers", "expected an array");
  if (layers->size() != static_cast<size_t>(kLayerCount))
    return fail("layers", fmt::format("expected {} names, found {}", kLayerCount, layers->size()));
  for (int i = 0; i < kLayerCount; ++i) {
    const auto& name = (*layers)[i];
    if (!name.is_string()) return fail(fmt::format("layers[{}]", i), "expected a string");
    table.names[i] = name.get<std::string>();
    if (!table.names[i].empty() && table.NameToLayer(table.names[i]) != i)
      return fail(fmt::format("layers[{}]", i),
                  fmt::format("name '{}' is used twice", EscapeForLog(table.names[i])));
  }

  auto collision = j.find("collision");
  if (collision != j.end()) {
    if (!collision->is_object()) return fail("collision", "expected an object");
    for (auto it = collision->begin(); it != collision->end(); ++it)
      if (it.key() != "ignore")
        return fail(fmt::format("collision.{}", EscapeForLog(it.key())), "unknown field");
    auto ignore = collision->find("ignore");
    if (ignore != collision->end()) {
      if (!ignore->is_array()) return fail("collision.ignore", "expected an array of pairs");
      for (size_t k = 0; k < ignore->size(); ++k) {
        const auto& pair = (*ignore)[k];
        std::string field = fmt::format("collision.ignore[{}]", k);
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
          return fail(field, "expected a pair of layer names");
        int a = table.NameToLayer(pair[0].get<std::string>());
        int b = table.NameToLayer(pair[1].get<std::string>());
        if (a < 0)
          return fail(field,
                      fmt::format("unknown layer '{}'", EscapeForLog(pair[0].get<std::string>())));
        if (b < 0)
          return fail(field,
                      fmt::format("unknown layer '{}'", EscapeForLog(pair[1].get<std::string>())));
        table.matrix.Set(a, b, false);
      }
    }
  }
  out = std::move(table);
  return {};
}

PlatformStatus LoadLayerTable(const std::string& path, LayerTable& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return PlatformStatus::Error(fmt::format("PHYSICS: {}: cannot open", EscapeForLog(path, 200)));
  std::ostringstream text;
  text << in.rdbuf();
  return ParseLayerTable(text.str(), path, out);
}

}  // namespace engine
