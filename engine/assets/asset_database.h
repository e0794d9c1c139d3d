#pragma once
// AssetDatabase: everything under the assets folder that scenes refer to by
// path: object templates, data assets and the assets of engine modules
// (sounds, animator controllers, ...), each loaded once and shared.
//
// Object templates are kept as prototype trees in a holding scene that never
// wakes; Instantiate copies them into the active scene.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/type_registry.h"
#include "engine/core/runtime.h"

namespace engine {

class GameObject;
class Scene;
class LoadContext;

// Limits of what a file may build, far above any scene we make and far below
// what the recursive walks of a tree (copies, transforms, teardown) survive.
inline constexpr int kMaxObjectDepth = 64;      ///< [levels] [1..] objects inside objects, template instances included
inline constexpr int kMaxTemplateNesting = 64;  ///< [files] [1..] templates that load templates while loading

class ObjectTemplate {
 public:
  GameObject* root() const { return root_; }
  const std::string& path() const { return path_; }
  int depth() const { return depth_; }  // levels of the prototype tree, the root being 1

 private:
  friend class AssetDatabase;
  GameObject* root_ = nullptr;
  std::string path_;
  int depth_ = 1;
};

// A designer field that names an object template by path.
struct TemplateRef {
  std::shared_ptr<ObjectTemplate> asset;
  explicit operator bool() const { return asset && asset->root(); }
  GameObject* root() const { return asset ? asset->root() : nullptr; }
  template <typename T>
  T* Get() const;  // a component on the template's root
};

class AssetDatabase {
 public:
  explicit AssetDatabase(std::filesystem::path root);
  ~AssetDatabase();
  AssetDatabase(const AssetDatabase&) = delete;
  AssetDatabase& operator=(const AssetDatabase&) = delete;

  // The database scenes load through; set by whoever owns one (the game, a test).
  static AssetDatabase* Current();
  static void SetCurrent(AssetDatabase* db);

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path Resolve(const std::string& relative) const { return root_ / relative; }

  // [SECTION] project tables
  // layers.json: the 32 layer names, tags and the collision matrix. Faults go to ctx.
  bool LoadLayers(LoadContext& ctx);
  // build.json: the scene list.
  bool LoadBuildList(std::vector<BuildEntry>& out, LoadContext& ctx);
  const std::vector<std::string>& tags() const { return tags_; }
  bool IsKnownTag(const std::string& tag) const;
  // Layer pairs that collide, one mask per layer (all layers collide by default).
  const std::vector<uint32_t>& collisionMatrix() const { return collision_; }

  // [SECTION] files
  // Reads and parses a JSON file (comments allowed); faults go to ctx.
  bool ReadJson(const std::string& relative, Json& out, LoadContext& ctx) const;

  // [SECTION] templates, data assets, other assets
  std::shared_ptr<ObjectTemplate> LoadTemplate(const std::string& path, LoadContext& ctx);
  std::shared_ptr<DataAsset> LoadDataAsset(const std::string& path, std::type_index expected,
                                           LoadContext& ctx);
  using Loader = std::function<std::shared_ptr<void>(const std::filesystem::path& file,
                                                     std::string& error)>;
  // Modules register how to load their asset types (by C++ type).
  static bool RegisterLoader(std::type_index type, Loader loader);
  std::shared_ptr<void> LoadOther(std::type_index type, const std::string& path, LoadContext& ctx);

  // Builds a scene file's objects into `scene` (which must be building).
  bool BuildScene(Scene& scene, const std::string& path, LoadContext& ctx);

  // Every template and data asset loaded so far (for --validate).
  size_t templateCount() const { return templates_.size(); }

 private:
  friend class SceneReader;
  std::filesystem::path root_;
  std::unique_ptr<Scene> holding_;  // prototypes live here, never awake
  std::unordered_map<std::string, std::shared_ptr<ObjectTemplate>> templates_;
  std::vector<std::string> loadingTemplates_;  // to catch cycles
  std::unordered_map<std::string, std::shared_ptr<DataAsset>> dataAssets_;
  std::unordered_map<std::string, std::shared_ptr<void>> others_;
  std::vector<std::string> tags_;
  std::vector<uint32_t> collision_;
};

// Copies an object tree (a template's prototype or a live object) into the
// active scene. The copy's creation and enable calls run before it returns.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& tmpl, Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& tmpl, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
// Copies into a given scene without waking anything (scene loading).
GameObject* CloneInto(Scene* scene, const GameObject* original, Transform* parent, bool wake);

// Typed form: instantiate the object that holds `component`, return the copy's counterpart.
template <typename T>
T* Instantiate(const T* component, const Vec3& position, const Quat& rotation,
               Transform* parent = nullptr) {
  if (!component) return nullptr;
  GameObject* copy = Instantiate(component->gameObject(), position, rotation, parent);
  return copy ? copy->template GetComponent<T>() : nullptr;
}

template <typename T>
T* TemplateRef::Get() const {
  return root() ? root()->template GetComponent<T>() : nullptr;
}

}  // namespace engine
