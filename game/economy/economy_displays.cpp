/*
 * Copies economy figures into on-screen texts. The money and gem displays rewrite their texts on
 * each update, straight from the wallet and the gem counter. The capacity display instead finds
 * its barracks in Start and remembers the last count, so it touches its text only when the number
 * of active squad poses changes.
 */
#include "game/economy/economy_displays.h"

#include <string>

#include "engine/assets/field_codec.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/progression/build_indices.h"
#include "game/army/barracks.h"
#include "game/economy/gems_valute_manager.h"
#include "game/economy/money_manager.h"

TURF_REGISTER_COMPONENT(MoneyShower, "MoneyShower", engine::Behaviour) {
  t.Field("moneyText", &MoneyShower::moneyText)
      .Field("mettallText", &MoneyShower::mettallText)
      .Field("_moneyManager", &MoneyShower::_moneyManager);
}

TURF_REGISTER_COMPONENT(GemsTextShower, "GemsTextShower", engine::Behaviour) {
  t.Field("isCity", &GemsTextShower::isCity);
}

TURF_REGISTER_COMPONENT(CapacityTextShower, "CapacityTextShower", engine::Behaviour) {
  t.Field("countImageIcon", &CapacityTextShower::countImageIcon)
      .Field("textMaxObj", &CapacityTextShower::textMaxObj);
}

void MoneyShower::Update() {
  const MoneyManager* wallet = _moneyManager.get();
  if (!wallet) return;
  if (auto* t = moneyText.get()) t->SetText(std::to_string(wallet->CountOfMoney()));
  if (auto* t = mettallText.get()) t->SetText(std::to_string(wallet->CountOfMetal()));
}

void GemsTextShower::Start() {
  text_.Reset(GetComponent<engine::Text>());
  engine::Scene* scene = gameObject()->scene();
  const bool hub = scene && scene->buildIndex() == kHubBuildIndex;
  // Outside the hub the gem display is switched off through its parent, taking its siblings with
  // it, unless isCity is set. A missing scene counts as not the hub.
  if (!hub && !isCity)
    if (engine::Transform* parent = transform()->parent()) parent->gameObject()->SetActive(false);
}

void GemsTextShower::Update() {
  if (auto* t = text_.get()) t->SetText(std::to_string(GemsValuteManager::GemsCount()));
}

void CapacityTextShower::Start() {
  text_.Reset(GetComponent<engine::Text>());
  // The search starts at the root of this object's own tree, so a barracks in a separate tree is
  // not picked up.
  unitsPurchaseController.Reset(
      transform()->root()->gameObject()->GetComponentInChildren<UnitsPurchaseController>(true));
  if (auto* barracks = unitsPurchaseController.get()) {
    previousLength = static_cast<int>(barracks->ActiveSquadPoses().size());
    Show(previousLength);
  }
}

void CapacityTextShower::Update() {
  const UnitsPurchaseController* barracks = unitsPurchaseController.get();
  if (!barracks) return;
  const int count = static_cast<int>(barracks->ActiveSquadPoses().size());
  if (count == previousLength) return;
  previousLength = count;
  Show(count);
  // Full means as many active poses as there are poses: with 12, the step from 11 to 12 hides the
  // icon and shows the max label. Nothing here undoes that.
  if (count == static_cast<int>(barracks->SquadPoses().size())) {
    if (auto* icon = countImageIcon.get()) icon->SetEnabled(false);
    if (auto* max = textMaxObj.get()) max->SetActive(true);
  }
}

void CapacityTextShower::Show(int count) {
  if (auto* t = text_.get()) t->SetText("CAPACITY " + std::to_string(count));
}
