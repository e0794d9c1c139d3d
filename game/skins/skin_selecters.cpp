/*
 * Runs the shop's skin buttons, from stored ownership to the look the leader wears. SetUp reads
 * the price, the ownership key and the holder's looks; after that SelectSkin does the work for a
 * press, a purchase and a shop shown again, asking the subclass for its holder and its figure.
 * isOpened chooses between wearing the skin and offering it, isSelected remembers the choice while
 * the button is hidden, and isAnimating keeps a second press from starting the tweens again. The
 * buyers are pointed at a skin each time it is offered.
 */
#include "game/skins/skin_selecters.h"

#include <fmt/format.h>

#include "engine/assets/field_codec.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/combat/health_display.h"
#include "game/combat/weapons.h"
#include "game/skins/skin_buyer.h"
#include "game/skins/skin_holders.h"
#include "game/skins/skin_look_prices.h"

// [SECTION] registration
TURF_REGISTER_COMPONENT(SkinSelecter, "SkinSelecter", engine::Behaviour) {
  using S = SkinSelecter;
  t.Field("id", &S::id, {0, 1000})
      .Field("isOpened", &S::isOpened)
      .Field("_skinBuyer", &S::_skinBuyer)
      .Field("_skinBuyerforAds", &S::_skinBuyerforAds)
      .Field("unBoughtSelection", &S::unBoughtSelection)
      .Field("unboughtSelectionImage", &S::unboughtSelectionImage)
      .Field("boughtSelection", &S::boughtSelection)
      .Field("unlockedSkinImage", &S::unlockedSkinImage)
      .Field("lockedSkinImage", &S::lockedSkinImage)
      .Field("textPrice", &S::textPrice)
      .Field("textUnlocked", &S::textUnlocked)
      .Field("statsText", &S::statsText)
      .Field("_skinLookPrices", &S::_skinLookPrices)
      .Field("button", &S::button)
      .Field("_audioSource", &S::_audioSource)
      .Field("previousCharSkinSelecter", &S::previousCharSkinSelecter)
      .Field("skinName", &S::skinName)
      .Method("SelectSkin", &S::SelectSkin);
}
TURF_REGISTER_COMPONENT(CharSkinSelecter, "CharSkinSelecter", SkinSelecter) {}
TURF_REGISTER_COMPONENT(WeaponSkinSelecter, "WeaponSkinSelecter", SkinSelecter) {}

namespace {
const engine::Color kRefusedTint{1, 0, 0, 1};
const engine::Color kWhite{1, 1, 1, 1};
void Show(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.get()) o->SetActive(on);
}
void Write(const engine::Ref<engine::Text>& t, std::string value) {
  if (engine::Text* text = t.get()) text->SetText(std::move(value));
}
engine::Tween TintImage(engine::Image* image, engine::Color to, float seconds) {
  return engine::TweenColor(
      image, [image] { return image->color; }, [image](engine::Color c) { image->color = c; }, to,
      seconds);
}
}  // namespace

// [SECTION] ownership
void SkinSelecter::SetOpenedSkin(int value) {
  // Changes the figure and the stored key only; isOpened, which the button acts on, is raised by
  // MarkOwned or by SetUp.
  openedSkin = value;
  // The key is the prefix and the id with nothing between them, so weapon 3 is stored under
  // OpenedSkinWeaponsPrefs3. SetUp and the shop's affordability marker build the same key, so a
  // change of form has to be made in all three places and would lose skins already stored.
  engine::Prefs::SetInt(fmt::format("{}{}", OwnedKeyPrefix(), id), value);
}

bool SkinSelecter::IsForSale() const {
  const SkinSelecter* before = previousCharSkinSelecter.get();
  // The first skin in the sale order has none before it and can be sold at once.
  return !before || before->IsOpened();
}

void SkinSelecter::MarkOwned() {
  // Raised before SelectSkin, which then takes its owned branch: the skin is worn and the buyers
  // are hidden.
  isOpened = true;
  SetOpenedSkin(1);
  SelectSkin();
}

// [SECTION] set-up
void SkinSelecter::Start() { StartCoroutine(SetUp()); }

engine::Routine SkinSelecter::SetUp() {
  if (!button) button.Reset(gameObject());
  price = _skinLookPrices ? _skinLookPrices->Price(id) : -1;
  if (price < 0) {
    // A skin the asset prices not (or below 0) can never be sold, only owned from the start.
    if (!priceFaultLogged_)
      engine::LogError(fmt::format(
          "SKINS: {}: skinLookPrices[{}]: {} for skin button \"{}\"; it cannot be sold",
          _skinLookPrices ? _skinLookPrices->assetPath() : std::string("(no price asset)"), id,
          _skinLookPrices && _skinLookPrices->skinLookPrices.size() > static_cast<size_t>(id)
              ? "below 0"
              : "missing",
          gameObject()->name()));
    priceFaultLogged_ = true;
  }
  SkinLookHolder* holder = Holder();
  // A copy of the holder's list; without a holder it is empty, and the range checks on id then
  // find no look.
  skins = holder ? holder->Looks() : std::vector<engine::Ref<engine::GameObject>>{};
  openedSkin = engine::Prefs::GetInt(fmt::format("{}{}", OwnedKeyPrefix(), id), 0);
  // A stored 0 leaves a designer-set isOpened standing, so the key can add ownership but not take
  // it away.
  if (openedSkin == 1) isOpened = true;
  Show(unBoughtSelection, false);
  Show(boughtSelection, false);
  Show(unlockedSkinImage, isOpened);
  Show(lockedSkinImage, !isOpened);
  // From here on OnEnable may select the skin again; earlier the price, the ownership and the
  // looks were not read yet.
  setUp_ = true;
  co_await engine::NextFrame{};
  engine::GameObject* look = id >= 0 && static_cast<size_t>(id) < skins.size()
                                 ? skins[static_cast<size_t>(id)].get()
                                 : nullptr;
  // activeSelf is the look's own switch, so a worn look under a hidden parent still counts.
  if (look && look->activeSelf()) {  // the skin being worn
    Write(statsText, StatsOf(look));
    isSelected = true;
    SelectSkin();
  } else if (isSelected) {
    // Reached when the button was already marked as selected, for example by Update, though its
    // look is not the one shown.
    SelectSkin();
  }
}

void SkinSelecter::OnEnable() {
  // A skin that was selected when its button was hidden is selected again when the button comes
  // back, which also restores its price and buyers.
  if (setUp_ && isSelected) SelectSkin();
}

// [SECTION] selection
void SkinSelecter::HideBuyers() {
  for (SkinBuyer* b : {_skinBuyer.get(), _skinBuyerforAds.get()})
    if (b) b->gameObject()->SetActive(false);
  if (engine::Text* t = textPrice.get()) t->gameObject()->SetActive(false);
}

void SkinSelecter::ShowBuyers() {
  for (SkinBuyer* b : {_skinBuyer.get(), _skinBuyerforAds.get()}) {
    if (!b) continue;
    // The skin is set before the buyer is shown, so the buyer already has it when it is enabled.
    b->SetSelecter(this);
    b->gameObject()->SetActive(true);
  }
}

void SkinSelecter::ShowFrames() {
  Show(unBoughtSelection, !isOpened);
  Show(boughtSelection, isOpened);
  Show(lockedSkinImage, !isOpened);
  Show(unlockedSkinImage, isOpened);
}

// Works in two stages. The first, skipped while a tween runs, refuses a skin out of order or plays
// the sound, the scaling and the stats text. The second settles what is worn and offered, and runs
// even during a tween, so MarkOwned takes effect right after a press.
void SkinSelecter::SelectSkin() {
  SkinLookHolder* holder = Holder();
  engine::Transform* buttonT = button ? button->transform() : transform();
  engine::Image* frame = unboughtSelectionImage.get();
  if (!isAnimating) {
    if (!IsForSale()) {
      // Out of order: the frame turns red and shakes; nothing is offered.
      isAnimating = true;
      HideBuyers();
      Show(unBoughtSelection, true);
      if (frame) TintImage(frame, kRefusedTint, 0.35f);
      // Without a frame object the button itself is shaken.
      engine::Transform* shaken = unBoughtSelection ? unBoughtSelection->transform() : buttonT;
      // The button may be gone when the tween completes, so the callback checks a Ref rather than
      // using `this`.
      engine::Ref<SkinSelecter> self(this);
      engine::TweenShakePosition(shaken, 0.5f, 3.0f, 9, 65, true).OnComplete([self] {
        if (SkinSelecter* s = self.get()) s->isAnimating = false;
      });
      return;
    }
    // Clears the red of an earlier refusal, which nothing turns back when the shake ends.
    if (frame) TintImage(frame, kWhite, 0.35f);
    if (engine::AudioSource* a = _audioSource.get()) a->Play();
    isAnimating = true;
    engine::Ref<SkinSelecter> self(this);
    // Grows for 0.2 s and shrinks back for 0.2 s; isAnimating falls only after the second tween,
    // so presses within about 0.4 s skip this stage.
    engine::TweenScale(buttonT, 1.15f, 0.2f).OnComplete([self, buttonT] {
      if (!self) return;
      engine::TweenScale(buttonT, 1.0f, 0.2f).OnComplete([self] {
        if (SkinSelecter* s = self.get()) s->isAnimating = false;
      });
    });
    if (id >= 0 && static_cast<size_t>(id) < skins.size())
      Write(statsText, StatsOf(skins[static_cast<size_t>(id)].get()));
  }
  if (isOpened) {
    if (holder) {
      // Both calls are needed: ActivateSkin shows and stores the look, SaveOpenedSkin records the
      // skin the holder wears outside the shop.
      holder->ActivateSkin(id);
      holder->SaveOpenedSkin(id);
    }
    HideBuyers();
    if (engine::Text* t = textUnlocked.get()) t->gameObject()->SetActive(true);
  } else if (IsForSale()) {
    // By the holder's rule the locked look is shown without being stored, so looking at a skin not
    // owned keeps the stored one.
    if (holder) holder->ActivateSkin(holder->LockedLook());
    if (engine::Text* t = textUnlocked.get()) t->gameObject()->SetActive(false);
    if (engine::Text* t = textPrice.get()) {
      t->SetText(std::to_string(price));
      t->gameObject()->SetActive(true);
    }
    ShowBuyers();
  }
  // A skin neither owned nor for sale gets here only while a tween runs, and has just its frames
  // refreshed.
  ShowFrames();
}

// Follows the UI's selection while it is one of the shop's skin buttons.
void SkinSelecter::Update() {
  engine::EventSystem* es = engine::EventSystem::current();
  engine::GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
  static const int kSkinButtonLayer = 17;
  // With nothing selected, or something on another layer, the frames and isSelected stay as they
  // are, so pressing elsewhere does not drop the chosen skin.
  if (!selected || selected->layer() != kSkinButtonLayer) return;
  engine::GameObject* mine = button ? button.get() : gameObject();
  if (selected == mine) {
    isSelected = true;
    Show(unBoughtSelection, !isOpened);
    Show(boughtSelection, isOpened);
  } else {
    // Every button runs this for itself: the one picked shows its frame while the others clear
    // theirs and stop being selected again by OnEnable.
    isSelected = false;
    Show(unBoughtSelection, false);
    Show(boughtSelection, false);
  }
}

// [SECTION] heroes
namespace {
// The leader's holder of that kind in the loaded scenes, looked up once.
template <typename H>
H* FoundOnce(engine::Ref<H>& holder) {
  // While no holder has been found, each call searches again.
  if (!holder) holder.Reset(engine::FindObjectOfType<H>());
  return holder.get();
}
}  // namespace

// The reference is mutable so that this const method can fill it.
SkinLookHolder* CharSkinSelecter::Holder() const { return FoundOnce(_charSkinController); }

std::string CharSkinSelecter::StatsOf(engine::GameObject* look) const {
  SkinHPHandler* hp = look ? look->GetComponentInChildren<SkinHPHandler>(true) : nullptr;
  return hp ? "HP " + std::to_string(hp->SkinHp()) : std::string();
}

// [SECTION] weapons
SkinLookHolder* WeaponSkinSelecter::Holder() const { return FoundOnce(_charWeaponsController); }

std::string WeaponSkinSelecter::StatsOf(engine::GameObject* look) const {
  WeaponStatsApplier* w = look ? look->GetComponentInChildren<WeaponStatsApplier>(true) : nullptr;
  if (!w) return {};
  // Calculated before it is read; the cast then drops the fraction, so 12.9 is shown as DPS 12.
  w->CalculateDPS();
  return "DPS " + std::to_string(static_cast<int>(w->DamagePerSecond()));
}

// Checks the ad button last, when the buyer already has this skin and has been shown.
void WeaponSkinSelecter::ShowBuyers() {
  for (SkinBuyer* b : {_skinBuyer.get(), _skinBuyerforAds.get()})
    if (b) {
      b->SetSelecter(this);
      b->gameObject()->SetActive(true);
      b->CheckAdsButton();
    }
}
