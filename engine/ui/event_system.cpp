#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/platform/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_tree.h"

namespace engine {

namespace {

// The running event system, as a handle so that a destroyed one reads null.
Ref<EventSystem> g_current;
TURF_STATIC_RESET({ g_current.Reset(); });

// The nearest object at or above `from` with an enabled handler of kind H.
template <typename H>
GameObject* FindHandlerObject(GameObject* from) {
  for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent()) {
    GameObject* g = t->gameObject();
    if (!g->activeInHierarchy()) continue;
    for (const auto& c : g->components())
      if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return g;
  }
  return nullptr;
}

// Calls `fn` on every enabled handler of kind H on `target`. Handlers are
// gathered first and checked again before each call: one may switch the next
// off or destroy the object.
template <typename H, typename Fn>
void Execute(GameObject* target, Fn&& fn) {
  if (!target) return;
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target->components())
    if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
  for (auto& r : handlers) {
    Component* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    fn(*dynamic_cast<H*>(c));
  }
}

}  // namespace

EventSystem::~EventSystem() {
  if (g_current.get() == this) g_current.Reset();
}

EventSystem* EventSystem::current() { return g_current.get(); }

void EventSystem::OnEnable() { g_current.Reset(this); }

void EventSystem::OnDisable() {
  Release();
  if (g_current.get() == this) {
    g_current.Reset();
    // Another one that is still on takes over.
    if (Scene* s = gameObject()->scene())
      for (EventSystem* e : s->FindObjectsOfType<EventSystem>())
        if (e != this && e->isActiveAndEnabled()) g_current.Reset(e);
  }
}

void EventSystem::RaycastAll(Scene& scene, Vec2 screenPx, std::vector<Graphic*>& out) {
  out.clear();
  auto* reg = scene.FindSystem<CanvasRegistry>();
  if (!reg) return;
  // Kept between calls: the pointer is raycast every frame, and a steady
  // frame allocates nothing.
  static std::vector<Canvas*> roots;
  static std::vector<Graphic*> hits;
  reg->SortedRoots(roots);
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    const Canvas& canvas = **it;
    if (canvas.renderMode == CanvasRenderMode::WorldSpace || !canvas.isActiveAndEnabled()) continue;
    const Vec2 p = screenPx / canvas.scaleFactor();
    hits.clear();
    ForEachGraphic(canvas, [&](Graphic& g, const RectPlacement& pl) {
      if (g.raycastTarget && pl.rect.Contains(p)) hits.push_back(&g);
    });
    out.insert(out.end(), hits.rbegin(), hits.rend());  // last drawn is on top
  }
}

Graphic* EventSystem::RaycastTop(Scene& scene, Vec2 screenPx) {
  static std::vector<Graphic*> hits;
  RaycastAll(scene, screenPx, hits);
  return hits.empty() ? nullptr : hits.front();
}

bool EventSystem::IsPointerOverGameObject() {
  Runtime* rt = Runtime::Current();
  if (!rt || !rt->activeScene()) return false;
  const Vec3 m = Input::mousePosition();
  return RaycastTop(*rt->activeScene(), Vec2{m.x, m.y}) != nullptr;
}

void EventSystem::Update() {
  const Vec3 m = Input::mousePosition();
  bool held = Input::GetMouseButton(0);
  // A press and release between two frames still makes a click.
  if (Input::GetMouseButtonDown(0) && !wasHeld_) {
    ProcessPointer(Vec2{m.x, m.y}, true);
    held = Input::GetMouseButton(0);
  }
  ProcessPointer(Vec2{m.x, m.y}, held);
}

void EventSystem::ProcessPointer(Vec2 position, bool held) {
  Scene* scene = gameObject() ? gameObject()->scene() : nullptr;
  if (!scene) return;
  PointerEventData& e = pointer_;
  e.delta = position - e.position;
  e.position = position;
  Graphic* top = RaycastTop(*scene, position);
  GameObject* over = top ? top->gameObject() : nullptr;
  e.currentRaycast.Reset(over);

  if (held && !wasHeld_) {
    wasHeld_ = true;
    e.held = true;
    e.pressPosition = position;
    e.delta = Vec2{0};
    // A press on anything but the selected object's handler drops the selection;
    // a selectable that takes the press selects itself again.
    GameObject* downTarget = FindHandlerObject<PointerDownHandler>(over);
    if (selected_ && selected_.get() != downTarget) selected_.Reset();
    if (downTarget) {
      e.pointerPress.Reset(downTarget);
      Execute<PointerDownHandler>(downTarget, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
    } else {
      e.pointerPress.Reset(FindHandlerObject<PointerClickHandler>(over));
    }
    e.pointerDrag.Reset(FindHandlerObject<DragHandler>(over));
    return;
  }
  if (held && wasHeld_) {
    if (e.delta != Vec2{0} && e.pointerDrag)
      Execute<DragHandler>(e.pointerDrag.get(), [&](DragHandler& h) { h.OnDrag(e); });
    return;
  }
  if (!held && wasHeld_) {
    GameObject* press = e.pointerPress.get();
    Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* clickUnder = FindHandlerObject<PointerClickHandler>(over);
    if (press && clickUnder == press)
      Execute<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
    wasHeld_ = false;
    e.held = false;
    e.pointerPress.Reset();
    e.pointerDrag.Reset();
  }
}

void EventSystem::Release() {
  // Switched off mid-press: the pressed object hears its up, no click.
  if (wasHeld_) {
    Execute<PointerUpHandler>(pointer_.pointerPress.get(),
                              [&](PointerUpHandler& h) { h.OnPointerUp(pointer_); });
  }
  wasHeld_ = false;
  pointer_.held = false;
  pointer_.pointerPress.Reset();
  pointer_.pointerDrag.Reset();
}

TURF_REGISTER_COMPONENT(EventSystem, "EventSystem", Behaviour) {}

}  // namespace engine
