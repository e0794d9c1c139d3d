/*
 * Leads the player to the skin shop with two behaviours, each working in a routine that first
 * waits a second. The marker's check runs once per Start in the hub: it compares the gems with the
 * prices of skins not stored as owned and bounces the marker if one can be paid for. The guide
 * tests its conditions once, then shuts the map and the play button and moves a hand to the next
 * thing to press each frame until the guided gun is owned. Finish gives back what Begin took, so a
 * guide that has begun has to end through it.
 */
#include "game/skins/skin_shop_markers.h"

#include "engine/assets/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "flow/progression/build_indices.h"
#include "flow/progression/scene_progression.h"
#include "game/campaign/map/char_map_move_controller.h"
#include "game/economy/gems_valute_manager.h"
#include "game/skins/skin_look_prices.h"
#include "game/skins/skin_selecters.h"

TURF_REGISTER_COMPONENT(SkinPurchasableEnabler, "SkinPurchasableEnabler", engine::Behaviour) {
  using S = SkinPurchasableEnabler;
  t.Field("charSkinSelecters", &S::charSkinSelecters)
      .Field("weaponSkinSelecters", &S::weaponSkinSelecters)
      .Field("heroPrices", &S::heroPrices)
      .Field("weaponPrices", &S::weaponPrices)
      .Field("skinShop", &S::skinShop)
      .Field("marker", &S::marker)
      .Field("punchHeight", &S::punchHeight, {0, 1000});
}
TURF_REGISTER_COMPONENT(SkinShopGuide, "SkinShopGuide", engine::Behaviour) {
  using S = SkinShopGuide;
  t.Field("hand", &S::hand)
      .Field("shopButton", &S::shopButton)
      .Field("weaponsTab", &S::weaponsTab)
      .Field("weaponsPanel", &S::weaponsPanel)
      .Field("secondWeapon", &S::secondWeapon)
      .Field("skinShopObject", &S::skinShopObject)
      .Field("skinsWeaponsParent", &S::skinsWeaponsParent)
      .Field("blockObject", &S::blockObject)
      .Field("_buttonPlay", &S::_buttonPlay)
      .Field("tutorToStartPlay", &S::tutorToStartPlay)
      .Field("_charMapMoveController", &S::_charMapMoveController)
      .Field("endlessPlay", &S::endlessPlay)
      .Field("finishedScenesForGuide", &S::finishedScenesForGuide, {0, 1000});
}

namespace {
// No runtime or no active scene counts as not being in the hub.
bool InHub() {
  const engine::Runtime* rt = engine::Runtime::Current();
  const engine::Scene* s = rt ? rt->activeScene() : nullptr;
  return s && s->buildIndex() == kHubBuildIndex;
}
void Show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get()) o->SetActive(on);
}
}  // namespace

// [SECTION] affordability marker
void SkinPurchasableEnabler::Start() {
  if (InHub()) StartCoroutine(Check());
}

engine::Routine SkinPurchasableEnabler::Check() {
  // Hidden before the wait, so the marker is not seen until the check has found a skin to buy.
  Show(marker, false);
  co_await engine::WaitSeconds{1.0f};
  bool affordable = false;
  const int gems = GemsValuteManager::GemsCount();
  // Skin 0 is everyone's; a skin owned from the start through isOpened alone
  // still counts as not owned here, as only the stored key is read.
  auto look = [&](const auto& selecters, const SkinLookPrices* prices, const char* prefix,
                  const char* line) {
    for (size_t i = 1; i < selecters.size(); ++i) {
      const auto* s = selecters[i].get();
      if (!s) continue;
      if (engine::Prefs::GetInt(std::string(prefix) + std::to_string(s->ID()), 0) != 0) continue;
      engine::Log(line);
      const int price = prices ? prices->Price(s->ID()) : -1;
      // The lower bound matters: a missing price is -1, which would otherwise pass as affordable
      // with any gems. A price equal to the gems counts, so 300 gems pay for a skin of 300.
      if (price >= 0 && price <= gems) affordable = true;
    }
  };
  // The lambda takes either kind of selecter and both calls raise the same flag, so one affordable
  // hero or weapon is enough.
  look(charSkinSelecters, heroPrices.get(), CharSkinSelecter::OpenedSkinKey, "LALALA");
  look(weaponSkinSelecters, weaponPrices.get(), WeaponSkinSelecter::OpenedSkinKey, "LALALAS");
  if (!affordable) co_return;
  Show(marker, true);
  if (engine::GameObject* m = marker.get())
    engine::TweenPunchPosition(m->transform(), {0, punchHeight, 0}, 1.0f, 6, 1).SetLoops(-1);
}

// [SECTION] first-visit guide
void SkinShopGuide::Start() { StartCoroutine(Begin()); }

engine::Routine SkinShopGuide::Begin() {
  co_await engine::WaitSeconds{1.0f};
  // With nothing stored the count is 1, which does not meet the default finishedScenesForGuide of
  // 2.
  const int finished = engine::Prefs::GetInt(SceneProgression::TotalFinishedScenesKey, 1);
  WeaponSkinSelecter* guided =
      secondWeapon ? secondWeapon->GetComponent<WeaponSkinSelecter>() : nullptr;
  // Only when the gems pay for the guided gun: with fewer the guide would hold the
  // map and the play button shut until an ad happened to be ready.
  if (finished != finishedScenesForGuide || !guided || guided->IsOpened() || guided->Price() < 0 ||
      GemsValuteManager::GemsCount() < guided->Price()) {
    // Nothing has been shut or hidden yet, so switching off is enough and Finish is not needed.
    SetEnabled(false);
    co_return;
  }
  if (engine::Button* play = _buttonPlay.get()) play->SetInteractable(false);
  if (engine::RectTransform* h = hand.get()) {
    // Set before the tween so that the hand pulses between 0.8 and 1, half a second each way,
    // until Finish kills it.
    h->transform()->SetLocalScale({0.8f, 0.8f, 1});
    engine::TweenScale(h->transform(), 1.0f, 0.5f).SetLoops(-1, engine::LoopType::Yoyo);
    h->gameObject()->SetActive(true);
  }
  _weaponSkinSelecter.Reset(guided);
  // PlaceHand reads this frame to tell whether the guided gun has been selected yet.
  if (WeaponSkinSelecter* w = _weaponSkinSelecter.get()) unboughtSelection = w->unBoughtSelection;
  Show(blockObject, true);
  Show(tutorToStartPlay, false);
  Show(endlessPlay, false);
  if (CharMapMoveController* m = _charMapMoveController.get()) m->SetEnabled(false);
  // Raised last: until now Update returned at once, through the wait and the checks.
  guiding_ = true;
}

void SkinShopGuide::Finish() {
  guiding_ = false;
  if (CharMapMoveController* m = _charMapMoveController.get()) m->SetEnabled(true);
  if (engine::Button* play = _buttonPlay.get()) play->SetInteractable(true);
  if (engine::RectTransform* h = hand.get()) {
    // The pulse loops without end, so hiding the hand alone would not stop it.
    engine::KillTweens(h->transform());
    h->gameObject()->SetActive(false);
  }
  Show(blockObject, false);
  Show(tutorToStartPlay, true);
  Show(endlessPlay, true);
  // Begin is started from Start alone, so the guide does not come back on this object.
  SetEnabled(false);
}

bool SkinShopGuide::Guiding() const { return guiding_; }

void SkinShopGuide::Update() {
  if (!guiding_) return;
  WeaponSkinSelecter* guided = _weaponSkinSelecter.get();
  // A guided button that has gone ends the guide too; otherwise the map and the play button would
  // stay shut with no gun left to buy.
  if (!guided || guided->IsOpened()) return Finish();
  PlaceHand();
}

// The hand points at the next thing to press, in canvas units (h: the canvas's height).
void SkinShopGuide::PlaceHand() {
  engine::RectTransform* h = hand.get();
  if (!h) return;
  engine::Canvas* canvas = h->FindCanvas();
  // The offsets are fractions of the height, so the hand keeps its relative distance on any
  // canvas: at 1920, height / 15 is 128 units and height / 10 is 192.
  const float height = canvas ? canvas->RootPlacement().rect.height : 1920.0f;
  auto under = [&](const engine::RectTransform* target, float by) {
    // A missing target leaves the hand where it was.
    if (!target) return;
    const engine::Vec2 c = target->CanvasRect().center();
    // Both anchors sit at the parent's lower-left corner, so the position is measured from there
    // and a positive `by` puts the hand above the target's centre.
    h->anchorMin = h->anchorMax = {0, 0};
    h->anchoredPosition = {c.x, c.y + by};
  };
  const bool shopOpen = skinShopObject && skinShopObject->activeInHierarchy();
  const bool weaponsShown = weaponsPanel && weaponsPanel->activeInHierarchy();
  auto* skinButton = secondWeapon ? secondWeapon->GetComponent<engine::RectTransform>() : nullptr;
  // Tested from the outside in: shop closed, weapons tab not open, gun selected, gun not selected.
  // As this runs each frame, closing the shop midway sends the hand back to the shop button.
  if (!shopOpen)
    under(shopButton.get(), -height / 14);
  else if (!weaponsShown)
    under(weaponsTab.get(), -height / 15);
  else if (unboughtSelection && unboughtSelection->activeInHierarchy())
    under(skinButton, height / 10);
  else
    under(skinButton, -height / 14);
}
