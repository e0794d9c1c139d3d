#pragma once
// The autoplayer at the skin shop in the hub: when the gems pay for the next
// hero skin on sale (or the gun the first-visit guide points at), it opens
// the shop, selects that skin, buys it and closes the shop again before it
// picks a state, pressing the shop's buttons.
#include "engine/core/object.h"

namespace engine {
class Scene;
}
class SkinSelecter;

struct SkinShopPlay {
  int visit = -1;                  // the scene load (hub visit) it belongs to
  int phase = 0;                   // 0 looking, 1 opened, 2 selected, 3 bought, 4 done
  int wait = 0;                    // [frames] before the next press
  engine::Ref<SkinSelecter> skin;  // the skin it buys
};

// One frame in the hub (`visit` counts the scene loads); true while the shop keeps it busy.
bool PlaySkinShop(engine::Scene& scene, int visit, SkinShopPlay& play);
