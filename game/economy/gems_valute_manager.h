#pragma once
// GemsValuteManager: the one gem count of the whole game, kept in the
// preference store under "PlayerCountGems" and written through on every
// change. Every scene that shows or spends gems holds one, which reloads the
// count from the store on its first frame.
#include "engine/core/behaviour.h"

class GemsValuteManager : public engine::Behaviour {
 public:
  static constexpr const char* countGemsPrefsId = "PlayerCountGems";

  static int GemsCount() { return gemsCount; }
  static void SetGemsCount(int value);
  static void ResetGems();
  // Reads the stored count into the static one.
  static void LoadGems();

  // Process-wide; the skin shop and the campaign reset write it directly
  // (and the store with it), readers compare it directly.
  static inline int gemsCount = 0;

  const char* TypeName() const override { return "GemsValuteManager"; }

 protected:
  void Start() override { LoadGems(); }
};
