// Reading scene and template files into objects, and copying object trees.
//
// [SECTION] object entries
// [SECTION] templates and scenes
// [SECTION] copying (Instantiate)
#include <algorithm>

#include "engine/assets/asset_database.h"
#include "engine/assets/field_codec.h"
#include "engine/assets/json_text.h"
#include "engine/assets/load_context.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

// A key missing from this list is reported as unknown, which fails the load, so a new key must be
// added here as well as where it is read. Overrides have their own, shorter list in ReadOverrides.
const char* const kObjectKeys[] = {"id",    "name",   "template",   "position", "rotation",
                                   "scale", "parent", "active",     "tag",      "layer",
                                   "components", "overrides", "children"};

bool IsObjectKey(const std::string& k) {
  return std::find_if(std::begin(kObjectKeys), std::end(kObjectKeys),
                      [&](const char* s) { return k == s; }) != std::end(kObjectKeys);
}

// Levels from the root down to `g` (a root is 1). Loading never lets a tree
// pass kMaxObjectDepth, so the walk is short.
int DepthOf(const GameObject* g) {
  // Null gives 0, so an entry without a parent is checked as if it started just above level 1.
  int depth = 0;
  for (const Transform* t = g ? g->transform() : nullptr; t; t = t->parent()) ++depth;
  return depth;
}

// Counts levels with `g` itself included: a lone object gives 1, and a root whose child has a
// child gives 3. LoadTemplate stores the result, so placing a template needs no second walk to
// check its depth.
int TreeDepth(const GameObject* g) {
  int deepest = 0;
  for (Transform* child : g->transform()->children())
    deepest = std::max(deepest, TreeDepth(child->gameObject()));
  return deepest + 1;
}

}  // namespace

// Turns one parsed file into objects in scene_. ReadFile hands each entry to ReadObject, which
// builds the object, fills it in and calls itself for "children". A fault goes to ctx_ and reading
// carries on where it can, so one load lists many faults and the caller must test ctx_.ok()
// afterwards. The place held in ctx_ is shared by these methods: each sets the object, component
// or field before it can report, and a stale one would send an error line to the wrong spot.
class SceneReader {
 public:
  SceneReader(AssetDatabase& db, Scene& scene, LoadContext& ctx) : db_(db), scene_(scene), ctx_(ctx) {}

  // Reads {"objects": [...]} and returns the root objects it made, in order.
  std::vector<GameObject*> ReadFile(const Json& j) {
    std::vector<GameObject*> roots;
    ctx_.SetObject("");
    ctx_.SetField("objects");
    // The order of these tests matters: indexing a const Json with a key it lacks is undefined, so
    // contains() has to come before the lookup.
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
      ctx_.Error("expected an array of objects");
      return roots;
    }
    ctx_.SetField("");
    // "settings" is let through but not read here.
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "objects" && it.key() != "settings") {
        ctx_.SetField(it.key());
        ctx_.Error("unknown key of a scene file");
      }
    ctx_.SetField("");
    for (size_t i = 0; i < j["objects"].size(); ++i) {
      GameObject* g = ReadObject(j["objects"][i], nullptr, "objects[" + std::to_string(i) + "]");
      // An entry placed under another by its "parent" id is not a root. With A (id 1) and B
      // (parent 1) in the list, only A is returned, which is what lets such a file pass the
      // one-root check of a template.
      if (g && !g->transform()->parent()) roots.push_back(g);
    }
    ctx_.SetObject("");
    // Run after the last entry, because a reference may name an object further down the file, and
    // before returning, so that dangling references are in ctx_ when the caller tests it.
    ctx_.RunFixups();
    return roots;
  }

 private:
  // Each part starts from the object's present value and is skipped when its key is absent, so a
  // template's pose stays where an entry says nothing about it.
  void ReadPose(GameObject* g, const Json& e) {
    if (e.contains("position")) {
      ctx_.SetField("position");
      Vec3 p = g->transform()->localPosition();
      FieldCodec<Vec3>::Read(p, e["position"], ctx_);
      g->transform()->SetLocalPosition(p);
    }
    if (e.contains("rotation")) {
      ctx_.SetField("rotation");
      Quat q = g->transform()->localRotation();
      ReadRotation(q, e["rotation"], ctx_);
      g->transform()->SetLocalRotation(q);
    }
    if (e.contains("scale")) {
      ctx_.SetField("scale");
      Vec3 s = g->transform()->localScale();
      FieldCodec<Vec3>::Read(s, e["scale"], ctx_);
      g->transform()->SetLocalScale(s);
    }
    ctx_.SetField("");
  }

  // Serves both object entries and overrides. Absent keys change nothing, and a value of the wrong
  // kind is reported and leaves the old one in place.
  void ReadHeader(GameObject* g, const Json& e) {
    if (e.contains("name")) {
      ctx_.SetField("name");
      if (e["name"].is_string()) g->SetName(e["name"].get<std::string>());
      else ctx_.Error("expected a string, got " + JsonKindName(e["name"]));
    }
    if (e.contains("tag")) {
      ctx_.SetField("tag");
      if (!e["tag"].is_string()) ctx_.Error("expected a string, got " + JsonKindName(e["tag"]));
      else if (!db_.IsKnownTag(e["tag"].get<std::string>()))
        ctx_.Error("unknown tag \"" + e["tag"].get<std::string>() + "\"");
      else g->SetTag(e["tag"].get<std::string>());
    }
    if (e.contains("layer")) {
      ctx_.SetField("layer");
      auto& l = e["layer"];
      // A layer is a number from 0 to 31 or a name that NameToLayer knows. So 31 is taken, while
      // 32, -1 or 2.5 falls through to the error.
      if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < 32) g->SetLayer(l.get<int>());
      else if (l.is_string() && LayerMask::NameToLayer(l.get<std::string>()) >= 0)
        g->SetLayer(LayerMask::NameToLayer(l.get<std::string>()));
      else ctx_.Error("unknown layer " + JsonSnippet(l));
    }
    if (e.contains("active")) {
      ctx_.SetField("active");
      if (e["active"].is_boolean()) g->SetActive(e["active"].get<bool>());
      else ctx_.Error("expected a boolean, got " + JsonKindName(e["active"]));
    }
    ctx_.SetField("");
    ReadPose(g, e);
  }

  // A component entry: {"type": "X", "enabled": true, ...fields}. With
  // `reuse`, fields go to the object's existing component of that type.
  void ReadComponent(GameObject* g, const Json& c, bool reuse) {
    ctx_.SetComponent("");
    ctx_.SetField("components");
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      ctx_.Error("expected a component {\"type\": ..., fields}");
      return;
    }
    std::string type = c["type"].get<std::string>();
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    ctx_.SetField("");
    // Set before the type is checked, so that the error line for an unknown type names it.
    ctx_.SetComponent(type);
    if (!info || info->kind != TypeKind::Component || !info->createComponent) {
      ctx_.Error("unknown component type");
      ctx_.SetComponent("");
      return;
    }
    Component* target = nullptr;
    // typeid on the reference gives the component's real class, so only an exact match counts and
    // not a derived one. The search stops at the first match, so with `reuse` two entries of the
    // same type in one list write to the same component.
    if (reuse)
      for (auto& existing : g->components())
        if (const Component& each = *existing; std::type_index(typeid(each)) == info->type) {
          target = existing.get();
          break;
        }
    // With `reuse` and no match this adds a component, so an override can also give an object one
    // that its template lacks.
    if (!target) target = g->AddComponent(info->createComponent());
    if (c.contains("enabled")) {
      ctx_.SetField("enabled");
      if (c["enabled"].is_boolean()) target->SetEnabled(c["enabled"].get<bool>());
      else ctx_.Error("expected a boolean, got " + JsonKindName(c["enabled"]));
    }
    ctx_.SetField("");
    for (auto it = c.begin(); it != c.end(); ++it) {
      if (it.key() == "type" || it.key() == "enabled") continue;
      ctx_.SetField(it.key());
      const FieldInfo* f = info->FindField(it.key());
      if (!f) {
        // One bad field does not stop the others, so the remaining ones are still read and their
        // faults listed too.
        ctx_.Error("unknown field");
        continue;
      }
      f->read(static_cast<Component*>(target), it.value(), ctx_);
    }
    ctx_.SetField("");
    ctx_.SetComponent("");
  }

  void ReadComponents(GameObject* g, const Json& e, bool reuse) {
    if (!e.contains("components")) return;
    ctx_.SetField("components");
    if (!e["components"].is_array()) {
      ctx_.Error("expected an array of components");
      ctx_.SetField("");
      return;
    }
    for (auto& c : e["components"]) ReadComponent(g, c, reuse);
  }

  // Returns null when the entry is not an object, its template cannot be used or the tree would
  // get too deep; its children are then not read. `where` stands in for the object's path until a
  // name is known. The steps below depend on their order: parent and depth come before building,
  // the header before the path, and the id before the children, which may name it as their
  // "parent".
  GameObject* ReadObject(const Json& e, GameObject* parentHint, const std::string& where) {
    ctx_.SetObject(where);
    ctx_.SetComponent("");
    ctx_.SetField("");
    if (!e.is_object()) {
      ctx_.Error("expected an object entry");
      return nullptr;
    }
    // A provisional path taken from the entry's own name, so that faults found before the object
    // exists still point to it. It is replaced by the real path after the header is read.
    if (e.contains("name") && e["name"].is_string())
      ctx_.SetObject(parentHint ? PathOf(parentHint) + "/" + e["name"].get<std::string>()
                                : e["name"].get<std::string>());
    for (auto it = e.begin(); it != e.end(); ++it)
      if (!IsObjectKey(it.key())) {
        ctx_.SetField(it.key());
        ctx_.Error("unknown key of an object");
      }
    ctx_.SetField("");

    // Parent: the enclosing entry ("children"), or an id defined above.
    GameObject* parent = parentHint;
    // A null "parent" counts as absent and keeps the enclosing entry as the parent.
    if (e.contains("parent") && !e["parent"].is_null()) {
      ctx_.SetField("parent");
      if (!e["parent"].is_number_integer()) {
        ctx_.Error("expected the id of an object defined above");
      } else {
        // Only ids mapped so far are found, hence "above". An unknown id leaves the parent null
        // and the object is built as a root, but the load has failed by then.
        parent = ctx_.ObjectById(e["parent"].get<int>());
        if (!parent) ctx_.Error("parent id " + std::to_string(e["parent"].get<int>()) +
                                " is not defined above");
      }
      ctx_.SetField("");
    }

    // Deep trees are refused before anything is built: copies, transforms and
    // teardown all walk them recursively.
    const int parentDepth = DepthOf(parent);
    // `levels` is the height of what is about to be added. Under a parent at depth 3, a template 2
    // levels high reaches level 5, and that sum is held against the limit; exactly the limit is
    // still allowed.
    auto tooDeep = [&](int levels) {
      if (parentDepth + levels <= kMaxObjectDepth) return false;
      ctx_.Error("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
      return true;
    };
    GameObject* g = nullptr;
    if (e.contains("template")) {
      ctx_.SetField("template");
      if (!e["template"].is_string()) {
        ctx_.Error("expected a template path, got " + JsonKindName(e["template"]));
        return nullptr;
      }
      auto tmpl = db_.LoadTemplate(e["template"].get<std::string>(), ctx_);
      if (!tmpl || !tmpl->root() || tooDeep(tmpl->depth())) return nullptr;
      ctx_.SetField("");
      // The entry gets its own copy, so the header, components and overrides read below leave the
      // shared template as it was.
      g = CloneInto(&scene_, tmpl->root(), parent ? parent->transform() : nullptr, false);
      if (!g) return nullptr;
    } else {
      if (tooDeep(1)) return nullptr;
      g = GameObject::CreateIn(&scene_, "GameObject", parent ? parent->transform() : nullptr);
    }
    ReadHeader(g, e);
    paths_.erase(g);  // the header may have renamed it
    std::string myPath = PathOf(g);
    ctx_.SetObject(myPath);
    if (e.contains("id")) {
      ctx_.SetField("id");
      // On a duplicate the first object keeps the id, and later references go to that one.
      if (!e["id"].is_number_integer()) ctx_.Error("expected an integer id");
      else if (ctx_.ObjectById(e["id"].get<int>()))
        ctx_.Error("id " + std::to_string(e["id"].get<int>()) + " is used twice");
      else ctx_.MapId(e["id"].get<int>(), g);
      ctx_.SetField("");
    }
    // In a template entry the fields go to the components that came with the copy. In a plain
    // entry each item adds a new component, even when two share a type.
    ReadComponents(g, e, /*reuse=*/e.contains("template"));
    if (e.contains("overrides")) ReadOverrides(g, e["overrides"]);
    if (e.contains("children")) {
      // Reading overrides moves the error place to other objects, so it is set back here.
      ctx_.SetObject(myPath);
      ctx_.SetField("children");
      if (!e["children"].is_array()) {
        ctx_.Error("expected an array of objects");
      } else {
        // The results are not needed: children are attached through `g`, and one that fails does
        // not stop its siblings.
        for (size_t i = 0; i < e["children"].size(); ++i)
          ReadObject(e["children"][i], g, myPath + "/children[" + std::to_string(i) + "]");
      }
    }
    ctx_.SetObject(myPath);
    return g;
  }

  // [{"path": "Gun/Muzzle", "active": false, "components": [...]}]
  void ReadOverrides(GameObject* root, const Json& list) {
    // Kept as a copy and not as the reference PathOf returns, because an override without a path
    // targets the root itself and erases that cache entry below.
    std::string rootPath = PathOf(root);
    ctx_.SetField("overrides");
    if (!list.is_array()) {
      ctx_.Error("expected an array of overrides");
      return;
    }
    for (auto& o : list) {
      ctx_.SetObject(rootPath);
      ctx_.SetField("overrides");
      if (!o.is_object() || (o.contains("path") && !o["path"].is_string())) {
        ctx_.Error("expected {\"path\": \"child/path\", ...}");
        continue;
      }
      // A missing path means the root of the copy. The check above has to come first, since
      // value() throws when "path" is there but is not a string.
      std::string path = o.value("path", std::string());
      Transform* t = path.empty() ? root->transform() : root->transform()->Find(path);
      if (!t) {
        ctx_.Error("no object at path \"" + path + "\" in the template");
        continue;
      }
      GameObject* target = t->gameObject();
      ctx_.SetObject(path.empty() ? rootPath : rootPath + "/" + path);
      // "id", "parent", "template", "overrides" and "children" are refused here: an override
      // changes objects the template already has and neither adds nor moves any.
      for (auto it = o.begin(); it != o.end(); ++it) {
        const std::string& k = it.key();
        if (k == "path" || k == "name" || k == "tag" || k == "layer" || k == "active" ||
            k == "position" || k == "rotation" || k == "scale" || k == "components")
          continue;
        ctx_.SetField(k);
        ctx_.Error("unknown key of an override");
      }
      ctx_.SetField("");
      ReadHeader(target, o);
      paths_.erase(target);  // renamed, perhaps
      ReadComponents(target, o, /*reuse=*/true);
    }
  }

  // Object paths for error lines, each built once from its parent's: rebuilding
  // a path per object from the root cost depth squared per object.
  const std::string& PathOf(const GameObject* g) {
    // For Tank, its child Gun and that one's child Muzzle the result is "Tank/Gun/Muzzle", and
    // "Tank" and "Tank/Gun" are cached on the way. The returned reference lives in paths_ until
    // its entry is erased, so a caller that renames the object must copy it first.
    if (auto it = paths_.find(g); it != paths_.end()) return it->second;
    const Transform* parent = g->transform()->parent();
    std::string path = parent ? PathOf(parent->gameObject()) + "/" + g->name() : g->name();
    return paths_.emplace(g, std::move(path)).first->second;
  }

  AssetDatabase& db_;
  Scene& scene_;
  LoadContext& ctx_;
  std::unordered_map<const GameObject*, std::string> paths_;
};

// [SECTION] templates and scenes

std::shared_ptr<ObjectTemplate> AssetDatabase::LoadTemplate(const std::string& path,
                                                            LoadContext& outer) {
  // Only successful loads are stored, so a broken template is read and reported again for each
  // entry that uses it.
  if (auto it = templates_.find(path); it != templates_.end()) return it->second;
  // A path still being loaded is not yet in templates_, so meeting it again means that it includes
  // itself. If a uses b and b uses a, the line reads "template cycle: a -> b -> a".
  if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), path) !=
      loadingTemplates_.end()) {
    std::string chain;
    for (auto& p : loadingTemplates_) chain += p + " -> ";
    outer.Error("template cycle: " + chain + path);
    return nullptr;
  }
  if (loadingTemplates_.size() >= static_cast<size_t>(kMaxTemplateNesting)) {
    outer.Error("templates nested deeper than " + std::to_string(kMaxTemplateNesting) +
                " files (at \"" + path + "\")");
    return nullptr;
  }
  // Popped right after reading and before the failure return below, so that a broken file can be
  // asked for again without looking like a cycle.
  loadingTemplates_.push_back(path);
  // A context of its own gives the file its own table of ids, so id 1 here does not clash with id
  // 1 in the file that uses it, and its error lines carry its own name.
  LoadContext ctx(path, this);
  Json j;
  std::vector<GameObject*> roots;
  if (ReadJson(path, j, ctx)) {
    // The objects are built in the holding scene and not in the scene being loaded, which receives
    // copies.
    SceneReader reader(*this, *holding_, ctx);
    roots = reader.ReadFile(j);
    // Tested only when nothing else failed, since a broken entry would also throw the count off
    // and add a misleading line.
    if (ctx.ok() && roots.size() != 1) {
      ctx.SetObject("");
      ctx.SetField("objects");
      ctx.Error("a template holds exactly one root object, this one has " +
                std::to_string(roots.size()));
    }
  }
  loadingTemplates_.pop_back();
  if (!ctx.ok()) {
    // Reading goes on after a fault, so a failed file can still have made objects, and they are
    // removed here.
    for (GameObject* r : roots) {
      Runtime* rt = Runtime::Current();
      if (rt) rt->Destroy(r);
    }
    // The using file's line comes first, then the template's own lines that say why.
    outer.Error("cannot load template \"" + path + "\"");
    outer.Adopt(ctx);
    return nullptr;
  }
  auto t = std::make_shared<ObjectTemplate>();
  t->root_ = roots[0];
  t->path_ = path;
  t->depth_ = TreeDepth(roots[0]);
  templates_[path] = t;
  return t;
}

// On failure the objects already read stay in the scene, so the caller has to deal with them when
// this returns false.
bool AssetDatabase::BuildScene(Scene& scene, const std::string& path, LoadContext& ctx) {
  Json j;
  if (!ReadJson(path, j, ctx)) return false;
  SceneReader reader(*this, scene, ctx);
  reader.ReadFile(j);
  return ctx.ok();
}

// [SECTION] copying

namespace {

// A component and its new twin whose fields are still to be copied. The field copies wait until
// the whole tree exists.
struct PendingCopy {
  const Component* from;
  Component* to;
  const TypeInfo* info;
};

// First pass of a clone: makes the objects and components from the parent down, records each pair
// in `map` and queues the components in `copies`, but copies no component fields.
GameObject* CopyTree(Scene* scene, const GameObject* src, Transform* parent, bool rootInactive,
                     CloneMap& map, std::vector<PendingCopy>& copies) {
  // Only the root is forced off. Children keep their own active flag, as they sit below an
  // inactive root for now.
  GameObject* g = GameObject::CreateIn(scene, src->name(), parent,
                                       rootInactive ? false : src->activeSelf());
  g->SetTag(src->tag());
  g->SetLayer(src->layer());
  g->transform()->SetLocalPositionAndRotation(src->transform()->localPosition(),
                                              src->transform()->localRotation());
  g->transform()->SetLocalScale(src->transform()->localScale());
  map.Add(src, g);
  map.Add(src->transform(), g->transform());
  for (auto& c : src->components()) {
    const TypeInfo* info = TypeRegistry::Instance().Of(*c);
    // Such a component is left out of the copy with a warning, and the rest of the object is still
    // copied.
    if (!info || !info->createComponent) {
      LogWarning("OBJECT: cannot copy a component of an unregistered type on \"" + src->name() +
                 "\"");
      continue;
    }
    Component* copy = g->AddComponent(info->createComponent());
    copy->SetEnabled(c->enabled());
    map.Add(c.get(), copy);
    copies.push_back({c.get(), copy, info});
  }
  for (Transform* child : src->transform()->children())
    CopyTree(scene, child->gameObject(), g->transform(), false, map, copies);
  return g;
}

}  // namespace

// Works in two passes because a field may refer to another part of the same tree. If a component
// on A refers to A's child B, B's copy does not exist yet when A's component is made; once
// CopyTree is done, `map` holds both and the field copy can use it. Returns null without a scene
// or an original.
GameObject* CloneInto(Scene* scene, const GameObject* original, Transform* parent, bool wake) {
  if (!scene || !original) return nullptr;
  CloneMap map;
  std::vector<PendingCopy> copies;
  // The root is built switched off so nothing wakes half-made.
  GameObject* root = CopyTree(scene, original, parent, true, map, copies);
  for (auto& p : copies)
    p.info->ForEachField([&](const FieldInfo& f) {
      f.copy(static_cast<Component*>(p.to), static_cast<const Component*>(p.from), map);
    });
  // A copy of an inactive original stays inactive, whatever `wake` says.
  if (original->activeSelf()) {
    if (wake)
      root->SetActive(true);
    else
      root->SetActiveSelfWithoutCalls(true);  // the scene's EndBuild wakes it in file order
  }
  return root;
}

// The copy goes into the parent's scene, or into the active one without a parent. With neither,
// the scene is null and so is the result.
GameObject* Instantiate(const GameObject* original, Transform* parent) {
  Runtime* rt = Runtime::Current();
  Scene* scene = parent ? parent->gameObject()->scene() : (rt ? rt->activeScene() : nullptr);
  return CloneInto(scene, original, parent, true);
}

GameObject* Instantiate(const GameObject* original, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
  Runtime* rt = Runtime::Current();
  Scene* scene = parent ? parent->gameObject()->scene() : (rt ? rt->activeScene() : nullptr);
  // Tested here as well as in CloneInto, because the original is read on the next line.
  if (!scene || !original) return nullptr;
  // Place the copy before it wakes, so its creation calls see the final pose.
  bool wasActive = original->activeSelf();
  GameObject* copy = CloneInto(scene, original, parent, false);
  if (!copy) return nullptr;
  // CloneInto has marked the copy active if the original was. That mark is taken back so that
  // SetActive(true) below is a real change from off to on, made after the pose is set.
  copy->SetActiveSelfWithoutCalls(false);
  copy->transform()->SetPositionAndRotation(position, rotation);
  if (wasActive) copy->SetActive(true);
  return copy;
}

// A reference with a null root gives null, through the check in CloneInto.
GameObject* Instantiate(const TemplateRef& tmpl, Transform* parent) {
  return Instantiate(tmpl.root(), parent);
}

GameObject* Instantiate(const TemplateRef& tmpl, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
  return Instantiate(tmpl.root(), position, rotation, parent);
}

}  // namespace engine
