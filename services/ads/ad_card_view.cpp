/*
 * Shows the local ad network's current ad as a card and follows it by polling. Track, run by a
 * frame hook, makes a view when an ad shows and none exists; Build lays the card out, and Update
 * then copies the network's state into it until the ad is gone, when the card destroys itself. The
 * close button only asks the network to end the ad.
 */
#include "services/ads/ad_card_view.h"

#include <cmath>
#include <string>

#include "engine/core/runtime.h"
#include "engine/platform/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "services/sdk/ad_mediation.h"

using namespace engine;

namespace {

Ref<AdCardView> g_view;

RectTransform* Place(GameObject* g, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
  auto* rt = g->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return rt;
}

Text* Label(Transform* parent, const char* name, Vec2 position, Vec2 size, int fontSize,
            Color color) {
  auto* g = GameObject::Create(name, parent);
  Place(g, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  auto* t = g->AddComponent<Text>();
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = TextAnchor::MiddleCenter;
  t->fontStyle = Text::FontStyle::Bold;
  // Captions take no taps, so one on the close label goes to the button behind it.
  t->raycastTarget = false;
  return t;
}

// While a window is open, an ad on screen needs its card in the active scene.
const bool kTrack = RegisterFrameHook(FramePhase::Input, 50, [](Runtime&) { AdCardView::Track(); });

}  // namespace

void AdCardView::Track() {
  const bool window = Screen::windowOpen();
  // Reported on each call, ahead of the early return, so the network knows about the window before
  // an ad starts.
  sdk::AdMediation::SetCardViewAttached(window);
  if (!window || g_view || !sdk::AdMediation::Card().showing) return;
  auto* g = GameObject::Create("AdCard");
  g_view = g->AddComponent<AdCardView>();
}

void AdCardView::Awake() { Build(); }

void AdCardView::Build() {
  GameObject* root = gameObject();
  root->AddComponent<RectTransform>();
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = 32000;  // above every screen of the game
  root->AddComponent<CanvasScaler>();
  // The close button needs an event system to get taps; one added here goes with the card.
  if (!EventSystem::current()) root->AddComponent<EventSystem>();

  // The backdrop swallows taps so the game underneath gets none.
  auto* backdrop = GameObject::Create("Backdrop", root->transform());
  Place(backdrop, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  backdrop->AddComponent<Image>()->color = Color{0.08f, 0.09f, 0.13f, 0.97f};

  auto* panel = GameObject::Create("Panel", root->transform());
  Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {900, 900});
  panel->AddComponent<Image>()->color = Color{0.98f, 0.76f, 0.25f, 1};

  title_ = Label(panel->transform(), "Title", {0, 260}, {860, 140}, 86, Color{0.1f, 0.1f, 0.12f, 1});
  title_->SetText("Advertisement");
  Label(panel->transform(), "Body", {0, 40}, {820, 200}, 48, Color{0.15f, 0.15f, 0.18f, 1})
      ->SetText("Your ad could be here.\nThanks for supporting turf!");
  countdown_ = Label(panel->transform(), "Countdown", {0, -220}, {820, 140}, 64,
                     Color{0.1f, 0.1f, 0.12f, 1});

  auto* closeObject = GameObject::Create("AdCloseButton", root->transform());
  Place(closeObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -560}, {520, 160});
  closeObject->AddComponent<Image>()->color = Color{0.2f, 0.62f, 0.35f, 1};
  close_ = closeObject->AddComponent<Button>();
  close_->onClick.AddListener([] { sdk::AdMediation::CloseCard(); });
  closeLabel_ = Label(closeObject->transform(), "Label", {0, 0}, {500, 150}, 60, Color{1, 1, 1, 1});
  // Fills the texts at once, so the card is not first drawn with empty ones.
  Update();
}

void AdCardView::Update() {
  sdk::AdCardState card = sdk::AdMediation::Card();
  if (!card.showing) {
    Destroy(gameObject());
    return;
  }
  // Rounded up, so 4.2 s left reads 5 and 0 appears only when the time is out; a negative rest
  // counts as 0.
  int seconds = static_cast<int>(std::ceil(std::max(0.0f, card.secondsLeft)));
  if (countdown_) {
    if (seconds > 0)
      countdown_->SetText(std::to_string(seconds) + " s");
    else
      countdown_->SetText(card.kind == sdk::AdKind::Rewarded ? "Reward earned!" : "");
  }
  if (close_) close_->SetInteractable(card.canClose);
  // A rewarded ad reads Skip until its reward is earned; an interstitial reads Close from the
  // start.
  if (closeLabel_)
    closeLabel_->SetText(card.kind == sdk::AdKind::Rewarded && !card.rewardEarned ? "Skip" : "Close");
}

void AdCardView::OnDestroy() {
  // A view that dies late must not clear the reference to a newer one.
  if (g_view.get() == this) g_view.Reset();
}
