#pragma once
// Button: a press-and-release on it (down and up inside, same button) runs
// its onClick: first the actions bound in the scene file, then the listeners
// added in code.
//
// In a scene file:
//   {"type": "Button", "onClick": [
//     {"target": 12, "component": "SettingsHandler", "method": "OpenView"}]}
// The method is one the component's type registered with t.Method(...). The
// loader checks the type, the method and that the target object carries
// such a component, and names the file, object and field of any fault.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine {

struct ButtonAction {
  Ref<GameObject> target;
  std::string component;  // registered type name
  std::string method;     // registered method of that type
};

class ButtonClickedEvent {
 public:
  std::vector<ButtonAction> actions;  // from the scene; copied with the object

  // Code listeners; the id removes one again.
  int AddListener(std::function<void()> fn);
  void RemoveListener(int id);
  // Drops the code listeners (the scene's actions stay).
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  // Runs the actions, then the listeners (a snapshot: changes made by a
  // listener take effect on the next click). `owner` names the button in
  // warnings about targets that are gone.
  void Invoke(const std::string& owner = "") const;

 private:
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int nextId_ = 1;
};

class Button : public Behaviour,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
 public:
  enum class Transition { None, ColorTint };

  bool interactable = true;
  Transition transition = Transition::ColorTint;
  Ref<Graphic> targetGraphic;  ///< tinted by state; null: the graphic on the button's object
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
  ButtonClickedEvent onClick;

  bool IsInteractable() const { return interactable; }
  void SetInteractable(bool v);
  bool isPressed() const { return pressed_; }

  // Runs onClick as a click would (when interactable and switched on).
  void Press();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;

  const char* TypeName() const override { return "Button"; }

 protected:
  void Awake() override;
  void OnEnable() override { ApplyTint(); }
  void OnDisable() override;
  void Update() override;

 private:
  void ApplyTint();
  Graphic* Target() const;
  bool pressed_ = false;
};

}  // namespace engine
