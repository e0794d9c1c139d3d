#pragma once
// UIMapManager: the state menu of the campaign map. When the map character
// arrives on an open state the menu grows in with the state's name, its
// difficulty stars, the utility it unlocks and the rival teams waiting there;
// Go loads the state's level, close puts the piece back down.
//
// The level that Go loads asks which state it stands for (to store it after a
// win) and for its difficulty label: both answers are static values kept past
// the hub, never handles into the hub's objects.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

class CharMapMoveController;
class CameraFollowing;
class UsaStateController;

class UIMapManager : public engine::Behaviour {
 public:
  static constexpr const char* NameOfThisSceneKey = "nameOfThisSceneID";

  // Raised when the map character arrives on an open state.
  static inline engine::Event<engine::Ref<UsaStateController>, engine::Ref<engine::Transform>>
      ActivateUIMap;
  // The label of the state whose menu was opened last ("easy", "middle", "hard").
  static inline std::string difficultyForAnalytics;
  // The scene path of that state: what the level stores once it is won.
  static inline std::string nameOfThisScene = " ";

  engine::Ref<engine::GameObject> menuOfLvl;
  engine::Ref<engine::Text> nameOfState;
  std::vector<engine::Ref<engine::GameObject>> imageUtilites;  ///< by utility index (0..4)
  std::vector<engine::Ref<engine::GameObject>> stars;
  std::vector<engine::Ref<engine::Text>> texts;  ///< red, green, yellow teams; each on its icon
  engine::Ref<engine::RectTransform> RectTransformRedIcon;
  float zoomRaise = 1.5f;  ///< [m] how far the chosen piece rises
  std::string nameOfCurrentStateLvl;
  engine::Ref<engine::Transform> currentStateTransform;

  const std::string& NameOfThisScene() const { return nameOfThisScene; }
  // Writes "nameOfThisSceneID" as well.
  void SetNameOfThisScene(const std::string& v);
  // The state whose menu is open (null when none is).
  UsaStateController* OpenState() const { return openState_.get(); }

  void GoToLvl();
  void CloseMenu();
  void OpenMenu(UsaStateController& state, engine::Transform& piece);

  const char* TypeName() const override { return "UIMapManager"; }

 protected:
  void Start() override;

 private:
  engine::Ref<CharMapMoveController> _charMapMoveController;
  engine::Ref<CameraFollowing> _cameraFollowing;
  engine::Ref<UsaStateController> openState_;
  engine::Vec2 redIconFirstPos{0};
  bool leaving_ = false;
};
