/*
 * Walks one purchase through a small state machine, advanced by one call per frame. The progress
 * lives in the caller's SkinShopPlay, so a call does at most one phase and returns. Phase 0 picks
 * a skin and opens the shop, and later phases act on that remembered skin, with a pause after
 * each. A new visit number resets everything, and phase 4 ends the visit without a second
 * purchase.
 */
#include "app/skin_shop_autoplay.h"

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "game/economy/gems_valute_manager.h"
#include "game/skins/skin_buyer.h"
#include "game/skins/skin_selecters.h"
#include "game/skins/skin_shop_markers.h"
#include "game/skins/skin_shop_opener.h"

namespace {
constexpr int kPressGap = 45;  // [frames] between two presses, as a player reads the panel

bool Press(engine::GameObject* g) {
  engine::Button* b = g ? g->GetComponent<engine::Button>() : nullptr;
  if (!b || !b->isActiveAndEnabled() || !b->IsInteractable()) return false;
  b->Press();
  return true;
}

// The gun the first-visit guide points at, while it does: it comes first.
// Else the first hero skin in sale order that is for sale and paid for by the gems.
SkinSelecter* NextAffordable(engine::Scene& scene) {
  // The guide's gun is returned without looking at its price or the gem count; those tests apply
  // to hero skins only.
  for (SkinShopGuide* guide : scene.FindObjectsOfType<SkinShopGuide>())
    if (guide->Guiding() && guide->_weaponSkinSelecter) return guide->_weaponSkinSelecter.get();
  CharSkinSelecter* pick = nullptr;
  for (CharSkinSelecter* s : scene.FindObjectsOfType<CharSkinSelecter>(true))
    if (!s->IsOpened() && s->IsForSale() && s->Price() >= 0 &&
        s->Price() <= GemsValuteManager::GemsCount() && (!pick || s->ID() < pick->ID()))
      pick = s;
  return pick;
}
}  // namespace

// A pause of 45 set on frame 0 is counted down on frames 1 to 45, so the next phase runs on frame
// 46.
bool PlaySkinShop(engine::Scene& scene, int visit, SkinShopPlay& play) {
  if (play.visit != visit) {
    play = SkinShopPlay{};
    play.visit = visit;
  }
  if (play.phase == 4) return false;
  if (play.wait > 0) {
    --play.wait;
    return true;
  }
  SkinShopOpener* opener = scene.FindObjectOfType<SkinShopOpener>();
  if (!opener) {
    play.phase = 4;
    return false;
  }
  switch (play.phase) {
    case 0: {
      SkinSelecter* skin = NextAffordable(scene);
      engine::GameObject* button = opener->openButton ? opener->openButton->gameObject() : nullptr;
      // The skin is tested first, so the shop is not opened with nothing to buy. Either failure
      // ends this visit, with no retry on later frames.
      if (!skin || !Press(button)) {
        play.phase = 4;
        return false;
      }
      engine::Log(fmt::format("AUTOPLAY: opening the skin shop to buy {} for {} gems",
                              skin->SkinName(), skin->Price()));
      play.skin = skin;
      play.phase = 1;
      break;
    }
    case 1:
      // A gun is on the other tab.
      if (dynamic_cast<WeaponSkinSelecter*>(play.skin.get()))
        if (SkinsTypeOpener* tabs = scene.FindObjectOfType<SkinsTypeOpener>()) tabs->ShowWeapons();
      // The result is ignored: a refused press still moves the phase on, so the shop gets closed
      // in phase 3.
      if (SkinSelecter* skin = play.skin.get()) Press(skin->gameObject());
      play.phase = 2;
      break;
    case 2: {
      SkinSelecter* skin = play.skin.get();
      SkinBuyer* buyer = skin ? skin->_skinBuyer.get() : nullptr;
      Press(buyer ? buyer->gameObject() : nullptr);
      play.phase = 3;
      break;
    }
    case 3:
      opener->CloseShop();
      engine::Log(
          fmt::format("AUTOPLAY: skin shop closed; gems {}", GemsValuteManager::GemsCount()));
      play.phase = 4;
      break;
  }
  play.wait = kPressGap;
  return true;
}
