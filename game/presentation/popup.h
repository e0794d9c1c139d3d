#pragma once
// Popup: a short-lived label that climbs and fades: "+10" over a leader who
// picked up money, or a banner across the HUD when a bank is taken.
//
// It plays from its first frame (and again on Restart), fades every graphic
// under it from `fadeAfter` of its life to the end, and then destroys its
// object, or only switches it off when `destroyAtEnd` is false (a banner that
// lives in the scene and is shown again).
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Graphic;
}

class Popup : public engine::Behaviour {
 public:
  float lifetime = 1.1f;    ///< [s] [>0] from appearing to gone
  float rise = 1.2f;        ///< [m] climb over the life; [canvas units] with onScreen
  float fadeAfter = 0.55f;  ///< [0..1] share of the life before the fade starts
  bool onScreen = false;    ///< climbs in its RectTransform (a HUD banner) instead of the world
  bool realTime = false;    ///< runs on real time, so it plays on while the game is paused
  bool destroyAtEnd = true;  ///< false: switches its object off at the end instead

  // Writes the label (the first Text under the object).
  void SetText(const std::string& text);
  // Plays again from the start, at the place it started from.
  void Restart();

  float Age() const { return age_; }
  // The share of each graphic's own alpha it shows now (1, then down to 0).
  float Alpha() const;
  bool Finished() const { return finished_; }

  const char* TypeName() const override { return "Popup"; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Apply();
  void Capture();

  struct Faded {
    engine::Ref<engine::Graphic> graphic;
    float alpha = 1;
  };
  std::vector<Faded> faded_;
  engine::Vec3 origin_{0};
  bool originKnown_ = false;
  float age_ = 0;
  bool finished_ = false;
};
