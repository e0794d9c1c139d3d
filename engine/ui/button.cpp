/*
 * Shows a button's state as a tint and runs its bound actions and code listeners on a click. While
 * loading, ReadAction checks each action against the type registry and defers the check of the
 * target object until references are resolved. A click goes from OnPointerClick through Press to
 * ButtonClickedEvent::Invoke, which looks up component and method by name again, because the
 * target may have changed or gone since loading. The tint follows from interactable and pressed_,
 * and Update writes it again each time it runs.
 */
#include "engine/ui/button.h"

#include <fmt/format.h>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/platform/log.h"

TURF_ENUM_NAMES(engine::Button::Transition, "None", "ColorTint");

namespace engine {

namespace {

// The component of `target` whose registered type is `typeName` or derives from it.
Component* FindRegistered(GameObject* target, const TypeInfo* type) {
  // Invoke passes null for a dead target or an unknown type name; both end as "no match". With
  // several matching components, the first in component order wins.
  if (!target || !type) return nullptr;
  for (const auto& c : target->components()) {
    const TypeInfo* t = TypeRegistry::Instance().Of(*c);
    if (t && t->IsA(type->type)) return c.get();
  }
  return nullptr;
}

}  // namespace

// [SECTION] onClick in scene files: checked when loaded, so that a misspelt
// method is a load error with its place, not a silent dead button.
template <>
struct FieldCodec<ButtonClickedEvent, void> {
  static const char* Kind() { return "a list of button actions"; }

  static void Read(ButtonClickedEvent& out, const Json& v, LoadContext& ctx) {
    if (!v.is_array()) return ctx.Error("expected an array of actions, got " + JsonKindName(v));
    out.actions.clear();
    // Sized once before reading: the deferred check in ReadAction keeps a reference to its
    // element, which a growing vector would leave dangling.
    out.actions.resize(v.size());
    const std::string field = ctx.fieldName();
    for (size_t i = 0; i < v.size(); ++i) {
      // Errors name the element, so the second action of "onClick" is reported as "onClick[1]".
      // The plain name is put back after the loop.
      ctx.SetField(fmt::format("{}[{}]", field, i));
      ReadAction(out.actions[i], v[i], ctx);
    }
    ctx.SetField(field);
  }

  static void ReadAction(ButtonAction& a, const Json& v, LoadContext& ctx) {
    if (!v.is_object())
      return ctx.Error("expected {\"target\": id, \"component\": name, \"method\": name}, got " +
                       JsonKindName(v));
    // Unknown keys are refused before missing ones, so a misspelt "metod" is reported by its own
    // name.
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it.key() != "target" && it.key() != "component" && it.key() != "method")
        return ctx.Error("unknown key \"" + it.key() + "\" in a button action");
    if (!v.contains("target") || !v.contains("component") || !v.contains("method"))
      return ctx.Error("a button action needs \"target\", \"component\" and \"method\"");
    if (!v["component"].is_string() || !v["method"].is_string())
      return ctx.Error("\"component\" and \"method\" must be strings");
    a.component = v["component"].get<std::string>();
    a.method = v["method"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Instance().Find(a.component);
    if (!type || type->kind != TypeKind::Component)
      return ctx.Error("unknown component type \"" + a.component + "\"");
    if (!type->FindMethod(a.method))
      return ctx.Error(a.component + " has no button method \"" + a.method + "\"");
    FieldCodec<Ref<GameObject>>::Read(a.target, v["target"], ctx);
    // Runs after the reference is resolved (fix-ups run in order).
    auto where = ctx.Here();
    // `where` is taken now because the context has moved on to other fields when this runs. A null
    // target raises no error here.
    ctx.Defer([&a, type, where, &ctx] {
      GameObject* g = a.target.get();
      if (g && !FindRegistered(g, type))
        ctx.ErrorAt(where, "object \"" + g->name() + "\" has no " + type->name + " component");
    });
  }

  // Only the scene's actions are copied, with targets passed through the clone map; code listeners
  // and ids of `d` stay as they are.
  static void Copy(ButtonClickedEvent& d, const ButtonClickedEvent& s, const CloneMap& map) {
    d.actions.resize(s.actions.size());
    for (size_t i = 0; i < s.actions.size(); ++i) {
      FieldCodec<Ref<GameObject>>::Copy(d.actions[i].target, s.actions[i].target, map);
      d.actions[i].component = s.actions[i].component;
      d.actions[i].method = s.actions[i].method;
    }
  }
};

// [SECTION] ButtonClickedEvent

int ButtonClickedEvent::AddListener(std::function<void()> fn) {
  // Ids count up from 1, so 0 means nothing was added, and RemoveListener(0) removes nothing. An
  // empty function would throw when called.
  if (!fn) return 0;
  const int id = nextId_++;
  listeners_.emplace_back(id, std::move(fn));
  return id;
}

void ButtonClickedEvent::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void ButtonClickedEvent::Invoke(const std::string& owner) const {
  // Copies: an action may destroy the button, or rebind it.
  const auto actionsNow = actions;
  // No member is read after this copy, so the loops survive the button's destruction. A listener
  // removed by an action of this click still runs this once.
  const auto listeners = listeners_;
  for (const ButtonAction& a : actionsNow) {
    GameObject* g = a.target.get();
    const TypeInfo* type = TypeRegistry::Instance().Find(a.component);
    Component* c = FindRegistered(g, type);
    // The component may be of a type derived from the named one, so the method is looked up on its
    // actual type.
    const TypeInfo* actual = c ? TypeRegistry::Instance().Of(*c) : nullptr;
    const MethodInfo* m = actual ? actual->FindMethod(a.method) : nullptr;
    if (!m) {
      LogWarning(fmt::format("UI: button \"{}\": {}.{} has no live target", EscapeForLog(owner),
                             EscapeForLog(a.component), EscapeForLog(a.method)));
      continue;
    }
    m->call(*c);
  }
  for (const auto& l : listeners) l.second();
}

// [SECTION] Button

void Button::Awake() {
  if (!targetGraphic) targetGraphic.Reset(GetComponent<Graphic>());
}

Graphic* Button::Target() const { return targetGraphic.get(); }

void Button::SetInteractable(bool v) {
  interactable = v;
  // Without this, a button switched back on during the same press would show as pressed again.
  if (!v) pressed_ = false;
  ApplyTint();
}

void Button::ApplyTint() {
  Graphic* g = Target();
  if (!g || transition != Transition::ColorTint) return;
  if (!interactable)
    g->tint = disabledColor;
  else if (pressed_)
    g->tint = pressedColor;
  else
    g->tint = normalColor;
}

void Button::OnDisable() {
  pressed_ = false;
  // Written directly, since ApplyTint would choose disabledColor for a button that is not
  // interactable. OnEnable sets the tint for the state again.
  if (Graphic* g = Target(); g && transition == Transition::ColorTint) g->tint = normalColor;
}

void Button::Update() {
  // Pressed shows only while the pointer is still over the button.
  if (pressed_) {
    EventSystem* es = EventSystem::current();
    GameObject* over = es ? es->pointer().currentRaycast.get() : nullptr;
    // The raycast may hit a child graphic such as a label, so the hierarchy is tested rather than
    // the object alone.
    const bool inside = over && over->transform()->IsChildOf(transform());
    if (Graphic* g = Target(); g && transition == Transition::ColorTint && interactable)
      g->tint = inside ? pressedColor : normalColor;
    return;
  }
  // Repeated while idle, so that direct writes to the public interactable or colour fields show
  // without a call to SetInteractable.
  ApplyTint();
}

void Button::OnPointerDown(PointerEventData&) {
  if (!interactable) return;
  pressed_ = true;
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
  ApplyTint();
}

void Button::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  ApplyTint();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
  // Pointer events reach a button that is not interactable too, so the click is stopped here, as
  // are direct calls from code.
  if (!interactable || !isActiveAndEnabled()) return;
  onClick.Invoke(gameObject() ? gameObject()->name() : std::string());
}

TURF_REGISTER_COMPONENT(Button, "Button", Behaviour) {
  t.Field("interactable", &Button::interactable)
      .Field("transition", &Button::transition)
      .Field("targetGraphic", &Button::targetGraphic)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Field("onClick", &Button::onClick)
      .Method("Press", &Button::Press);
}

}  // namespace engine
