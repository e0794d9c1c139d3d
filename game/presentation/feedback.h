#pragma once
// What the player is told when something happens to him:
//
//   WalletFeedback    "+10" over the leader for every pick-up, the pick-up
//                     sound, and icons that fly from the leader (gems: from
//                     the middle of the screen) into their counter on the HUD;
//   CounterFlight     one such icon on its way;
//   ConquestBarLabel  the words on a bank's conquest bar ("TAKING 40%",
//                     "YOURS") and the bar's colour once the bank is held;
//   CaptureBanner     a banner across the HUD when the player's side takes a
//                     conquerable building, and another when it loses one;
//   DistanceScale     grows an effect with its distance from the camera, so
//                     that a far blast or pop-up still reads at phone size.
//
// All of them only watch: they read wallets and conquest bars and never write
// game state, so the game plays the same with or without them.
#include <array>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class AudioSource;
class Canvas;
class RectTransform;
class Text;
}  // namespace engine

class ConquerBuildingController;
class MoneyManager;
class Popup;

// [SECTION] WalletFeedback

class WalletFeedback : public engine::Behaviour {
 public:
  enum Kind { kMoney = 0, kMetal = 1, kGems = 2 };

  engine::Ref<MoneyManager> _moneyManager;  ///< the player's wallet; its object is the leader
  engine::TemplateRef popup;                ///< a world label with a Popup, shown over the leader
  engine::Vec3 popupOffset{0, 3.2f, 0};     ///< [m] from the leader's feet
  std::vector<engine::Color> colors;        ///< per kind (money, metal, gems): the pop-up's text
  float mergeSeconds = 0.35f;  ///< [s] [>=0] gains this close together share one pop-up
  engine::Ref<engine::AudioSource> pickUpSound;  ///< its clip plays once per gain
  float soundGap = 0.08f;                        ///< [s] [>=0] the least time between two sounds
  // The flights: icons under `flightLayer` (a full-screen rectangle of the HUD).
  engine::Ref<engine::RectTransform> flightLayer;
  std::vector<engine::Ref<engine::RectTransform>> counters;  ///< per kind: where icons land
  std::vector<engine::TemplateRef> icons;                    ///< per kind: the flying icon
  int maxIcons = 4;          ///< [1..32] icons of one gain
  int valuePerIcon = 10;     ///< [>=1] a gain sends one icon per this much, up to maxIcons
  float flightSeconds = 0.6f;  ///< [s] [>0]
  float iconStagger = 0.07f;   ///< [s] [>=0] between the icons of one gain

  // The pop-up of the last gain of a kind while it still shows (tests).
  Popup* LastPopup(Kind kind) const;
  int FlightsStarted() const { return flightsStarted_; }
  int SoundsPlayed() const { return soundsPlayed_; }

  const char* TypeName() const override { return "WalletFeedback"; }

 protected:
  void Update() override;

 private:
  void Gain(Kind kind, int amount);
  void ShowPopup(Kind kind, int amount);
  void Fly(Kind kind, int amount);

  bool primed_ = false;
  std::array<int, 3> last_{};
  std::array<int, 3> merged_{};  // the sum the showing pop-up of each kind stands for
  std::array<float, 3> popupAt_{};
  std::array<engine::Ref<Popup>, 3> popups_;
  float soundAt_ = -1e9f;
  int flightsStarted_ = 0;
  int soundsPlayed_ = 0;
};

// [SECTION] CounterFlight

class CounterFlight : public engine::Behaviour {
 public:
  engine::Vec2 from{0};  ///< [canvas units] in the parent's rectangle, from its lower-left
  engine::Vec2 to{0};
  float seconds = 0.6f;  ///< [s] [>0]
  float delay = 0;       ///< [s] [>=0] before it sets off (hidden until then)
  float arc = 120;       ///< [canvas units] how far the path bows sideways
  engine::Ref<engine::RectTransform> target;  ///< punched when the icon lands

  bool Landed() const { return landed_; }

  const char* TypeName() const override { return "CounterFlight"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Place(float t);
  float age_ = 0;
  bool landed_ = false;
};

// [SECTION] ConquestBarLabel

class ConquestBarLabel : public engine::Behaviour {
 public:
  engine::Ref<ConquerBuildingController> _conquerBuildingController;  ///< null: found in parents
  engine::Ref<engine::Text> label;
  std::string idleText = "BANK";        ///< nobody holds it and nobody is taking it
  std::string takingText = "TAKING";    ///< the player's side is filling the bar (a share follows)
  std::string losingText = "UNDER ATTACK";  ///< another side drains the player's bar
  std::string ownText = "YOURS";        ///< held by the player's side
  std::string rivalText = "RIVAL";      ///< held by another side (rivals or guards)

  const std::string& Shown() const { return shown_; }

  const char* TypeName() const override { return "ConquestBarLabel"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  std::string shown_;
  const std::string* shownWord_ = nullptr;
  int shownKey_ = -2;
};

// [SECTION] CaptureBanner

class CaptureBanner : public engine::Behaviour {
 public:
  engine::Ref<Popup> banner;            ///< a HUD Popup kept in the scene (destroyAtEnd off)
  std::string capturedText = "BANK CAPTURED!";
  std::string lostText = "BANK LOST!";
  engine::Color capturedColor{1, 0.85f, 0.2f, 1};
  engine::Color lostColor{1, 0.35f, 0.3f, 1};

  int Captured() const { return captured_; }
  int Lost() const { return lost_; }

  const char* TypeName() const override { return "CaptureBanner"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Show(const std::string& text, const engine::Color& color);
  struct Watched {
    engine::Ref<ConquerBuildingController> building;
    bool ours = false;
  };
  std::vector<Watched> watched_;
  int captured_ = 0;
  int lost_ = 0;
};

// [SECTION] DistanceScale

class DistanceScale : public engine::Behaviour {
 public:
  float referenceDistance = 18;  ///< [m] [>0] the distance its designed scale is for
  float minFactor = 1;           ///< [>0] never smaller than the designed scale times this
  float maxFactor = 2.5f;        ///< [>=minFactor] never larger than this

  // The factor for an effect `distance` metres from the camera.
  float FactorAt(float distance) const;

  const char* TypeName() const override { return "DistanceScale"; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  engine::Vec3 base_{1};
};
