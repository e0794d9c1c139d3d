#pragma once
// The autoplayer at the skin shop in the hub: when the gems pay for the next
// hero skin on sale, it opens the shop, selects that skin, buys it and closes
// the shop again before it picks a state, pressing the shop's buttons.
#include <string>

namespace engine {
class Scene;
}

struct SkinShopPlay {
  int visit = -1;                        // the scene load (hub visit) it belongs to
  int phase = 0;                         // 0 looking, 1 opened, 2 selected, 3 bought, 4 done
  int wait = 0;                          // [frames] before the next press
  int skin = -1;                         // the hero skin it buys
};

// One frame in the hub (`visit` counts the scene loads); true while the shop keeps it busy.
bool PlaySkinShop(engine::Scene& scene, int visit, SkinShopPlay& play);
