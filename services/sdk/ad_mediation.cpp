/*
 * Plays the part of an ad network inside the process: a load takes a set time and ends in success
 * or failure, and one ad at a time counts down on a card. Requests change the shared state at
 * once, but their outcomes are queued and reach listeners when Advance runs at the end of a frame.
 * The order is key, InitializeSdk, its event, then load and show; loads before that event fail. A
 * shown ad uses up its load, and the next load may start while it is still playing. Nothing here
 * locks, so calls must come from the thread that runs Advance.
 */
#include "services/sdk/ad_mediation.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"

namespace sdk {

namespace {

constexpr size_t kSdkKeyLength = 86;
constexpr size_t kAdUnitIdLength = 16;

// Load takes a slot from Idle to Loading; the end of the wait makes it Ready, or Idle again on
// failure, and showing the ad returns it to Idle.
enum class SlotState { Idle, Loading, Ready };

struct Slot {
  SlotState state = SlotState::Idle;
  float remaining = 0;  // [s] until a load comes to its end
};

struct Card {
  AdCardState view;
  std::string adUnitId;
  // Set once when the countdown reaches zero, so the reward is queued a single time even if the
  // card stays open for many more frames.
  bool countdownDone = false;
};

struct State {
  AdNetworkConfig config;
  // Set by Configure but not by a read of the settings, so values given from code win over the
  // settings in InitializeSdk.
  bool configured = false;
  std::string sdkKey;
  std::string userId;
  // True from InitializeSdk until the next Advance; a second call in that gap returns without
  // queueing a second event.
  bool initialising = false;
  bool initialised = false;
  bool reportedBadKey = false;
  bool consent = false;
  bool ageRestricted = false;
  bool seeded = false;
  uint64_t rng = 0;
  // Keyed by kind and unit id: the same id never serves both kinds.
  std::map<std::pair<AdKind, std::string>, Slot> slots;
  Card card;
  // With a view attached, the card stays up after its countdown until CloseCard; without one,
  // AdvanceCard closes it.
  bool viewAttached = false;
  // Events wait here for the next Advance, so no outcome is delivered inside
  // the call that caused it.
  std::vector<std::function<void()>> due;

  SdkEvent<> onInitialised;
  InterstitialEvents inter;
  RewardedEvents rewarded;
};

// Built on first use, so static initialisers in other source files can call in before this file's
// own have run.
State& S() {
  static State s;
  return s;
}

TURF_STATIC_RESET({ AdMediation::Reset(); });

// Moves the network on with the engine's real step: ads play on at time scale 0.
// Late in the frame, so an outcome reaches the game's waits on the next frame.
const bool kFrameHook = engine::RegisterFrameHook(
    engine::FramePhase::EndOfFrame, 100,
    [](engine::Runtime&) { AdMediation::Advance(engine::Time::unscaledDeltaTime()); });

// SplitMix64: a small private stream, so the ad network's draws do not shift
// the game's own random sequence after start-up.
double NextUnit() {
  State& s = S();
  uint64_t z = (s.rng += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // Keeps the top 53 bits, which a double holds exactly, and scales them by 2^-53. The result lies
  // in [0, 1), so a failureShare of 0 refuses no load and 1 refuses each load that gets as far as
  // the draw.
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

AdInfo InfoFor(AdKind kind, const std::string& unit) {
  AdInfo info;
  info.adUnitId = unit;
  info.kind = kind;
  return info;
}

// First in, first out. That order puts "ad displayed" ahead of the reward, and the reward ahead of
// "ad hidden".
void Queue(std::function<void()> fn) { S().due.push_back(std::move(fn)); }

// Unit and message are stored inside the closure, because the caller's strings may be gone when
// Advance runs it.
void QueueLoadFailed(AdKind kind, const std::string& unit, AdErrorCode code, std::string message) {
  Queue([kind, unit, err = AdErrorInfo{code, std::move(message)}] {
    if (kind == AdKind::Interstitial)
      S().inter.OnAdLoadFailedEvent.Invoke("interstitial load failed", unit, err);
    else
      S().rewarded.OnAdLoadFailedEvent.Invoke("rewarded load failed", unit, err);
  });
}

void QueueDisplayFailed(AdKind kind, const std::string& unit, AdErrorCode code,
                        std::string message) {
  Queue([kind, unit, err = AdErrorInfo{code, std::move(message)}] {
    AdInfo info = InfoFor(kind, unit);
    if (kind == AdKind::Interstitial)
      S().inter.OnAdDisplayFailedEvent.Invoke("interstitial display failed", unit, err, info);
    else
      S().rewarded.OnAdDisplayFailedEvent.Invoke("rewarded display failed", unit, err, info);
  });
}

// Takes one event member per kind and picks between them when it runs; a null member means nothing
// is raised for that kind. `name` is captured as a bare pointer, so pass a string literal.
void QueueAdEvent(AdKind kind, const std::string& unit, AdEvent InterstitialEvents::*inter,
                  AdEvent RewardedEvents::*rewarded, const char* name, double revenue = 0) {
  Queue([=] {
    AdInfo info = InfoFor(kind, unit);
    info.revenue = revenue;
    if (kind == AdKind::Interstitial) {
      if (inter) (S().inter.*inter).Invoke(name, unit, info);
    } else if (rewarded) {
      (S().rewarded.*rewarded).Invoke(name, unit, info);
    }
  });
}

// Refusals come back as load-failed events, but a unit already loading or ready ignores the
// request in silence: a repeat neither restarts the wait nor brings a second "ad loaded".
void Load(AdKind kind, std::string_view adUnitId) {
  State& s = S();
  std::string unit(adUnitId);
  if (!s.initialised) {
    QueueLoadFailed(kind, unit, AdErrorCode::NotInitialized, "SDK not initialised");
    return;
  }
  if (!AdMediation::IsWellFormedAdUnitId(unit)) {
    engine::LogError(std::string("ADS: ") + AdKindName(kind) +
                     " load refused: the ad unit id is not 16 lower-case hexadecimal digits");
    QueueLoadFailed(kind, unit, AdErrorCode::InvalidAdUnit, "invalid ad unit id");
    return;
  }
  // Creates an Idle slot on the first request for a unit. The id check stands before it so that
  // malformed ids leave no entry in the map.
  Slot& slot = s.slots[{kind, unit}];
  if (slot.state != SlotState::Idle) return;
  slot.state = SlotState::Loading;
  // A delay of 0 still waits for the next Advance, and a later Configure does not change a wait
  // already set.
  slot.remaining = s.config.loadDelaySeconds;
}

// Uses find, so asking about an unknown unit answers false without adding a slot.
bool IsReady(AdKind kind, std::string_view adUnitId) {
  State& s = S();
  auto it = s.slots.find({kind, std::string(adUnitId)});
  return it != s.slots.end() && it->second.state == SlotState::Ready;
}

// Looks for a card on screen before it looks at the slot, so a refused ad that was ready stays
// ready for a later call.
void Show(AdKind kind, std::string_view adUnitId) {
  State& s = S();
  std::string unit(adUnitId);
  if (s.card.view.showing) {
    QueueDisplayFailed(kind, unit, AdErrorCode::AlreadyShowing, "another ad is showing");
    return;
  }
  auto it = s.slots.find({kind, unit});
  if (it == s.slots.end() || it->second.state != SlotState::Ready) {
    QueueDisplayFailed(kind, unit, AdErrorCode::NotReady, "ad not ready");
    return;
  }
  it->second.state = SlotState::Idle;  // an ad is shown once; the next one needs a load
  // Starts from a blank card, so the countdown flag of the last ad does not carry over and block
  // this one's reward.
  s.card = Card{};
  s.card.view.showing = true;
  s.card.view.kind = kind;
  s.card.view.secondsLeft = kind == AdKind::Interstitial ? s.config.interstitialLengthSeconds
                                                         : s.config.rewardedLengthSeconds;
  // The close button of a rewarded ad is live at once: closing early is how a
  // player declines the reward.
  s.card.view.canClose = kind == AdKind::Rewarded;
  s.card.adUnitId = unit;
  QueueAdEvent(kind, unit, &InterstitialEvents::OnAdDisplayedEvent,
               &RewardedEvents::OnAdDisplayedEvent, "ad displayed");
  if (kind == AdKind::Rewarded)
    QueueAdEvent(kind, unit, nullptr, &RewardedEvents::OnAdRevenuePaidEvent, "revenue paid", 0.01);
}

// Copies the card before clearing it, since the event still needs its kind and unit. The card is
// already free when listeners hear "ad hidden", so a handler can show another ad.
void HideCard() {
  State& s = S();
  Card card = s.card;
  s.card = Card{};
  QueueAdEvent(card.view.kind, card.adUnitId, &InterstitialEvents::OnAdHiddenEvent,
               &RewardedEvents::OnAdHiddenEvent, "ad hidden");
}

void AdvanceLoads(float seconds) {
  State& s = S();
  // No listener runs inside this loop; outcomes are only queued, so a handler that asks for a new
  // load cannot change the map during the walk.
  for (auto& [key, slot] : s.slots) {
    if (slot.state != SlotState::Loading) continue;
    slot.remaining -= seconds;
    if (slot.remaining > 0) continue;
    const auto& [kind, unit] = key;
    // The network is checked when the wait ends, not when the load was requested, so a load begun
    // offline can still succeed. A failure returns the slot to Idle, without which Load would
    // ignore the retry.
    if (!engine::Device::IsNetworkReachable()) {
      slot.state = SlotState::Idle;
      QueueLoadFailed(kind, unit, AdErrorCode::NoNetwork, "no network connection");
    } else if (NextUnit() < s.config.failureShare) {
      slot.state = SlotState::Idle;
      QueueLoadFailed(kind, unit, AdErrorCode::NoFill, "no fill");
    } else {
      slot.state = SlotState::Ready;
      QueueAdEvent(kind, unit, &InterstitialEvents::OnAdLoadedEvent,
                   &RewardedEvents::OnAdLoadedEvent, "ad loaded");
    }
  }
}

void AdvanceCard(float seconds) {
  State& s = S();
  Card& card = s.card;
  if (!card.view.showing) return;
  // Example: 5 s left with steps of 2 s gives 3, 1 and then 0, where max stops it going below
  // zero; that third step ends the countdown.
  card.view.secondsLeft = std::max(0.0f, card.view.secondsLeft - seconds);
  if (card.view.secondsLeft > 0 || card.countdownDone) return;
  card.countdownDone = true;
  card.view.canClose = true;
  if (card.view.kind == AdKind::Rewarded) {
    // Reached only when the countdown runs out, so a rewarded ad closed early brings "ad hidden"
    // and no reward.
    card.view.rewardEarned = true;
    Queue([unit = card.adUnitId] {
      AdInfo info = InfoFor(AdKind::Rewarded, unit);
      S().rewarded.OnAdReceivedRewardEvent.Invoke("reward received", unit, AdReward{}, info);
    });
  }
  if (!s.viewAttached) HideCard();
}

// NaN and infinity give `def`, not a bound. For a range of 0 to 3600, -2 becomes 0 and 7200
// becomes 3600.
float Clamp(float v, float lo, float hi, float def) {
  if (!std::isfinite(v)) return def;
  return std::clamp(v, lo, hi);
}

}  // namespace

const char* AdKindName(AdKind kind) {
  return kind == AdKind::Interstitial ? "interstitial" : "rewarded";
}

AdNetworkConfig AdNetworkConfig::FromSettings(const engine::Settings& settings) {
  AdNetworkConfig def;
  AdNetworkConfig c;
  c.loadDelaySeconds = Clamp(settings.GetFloat("ads.load_delay_seconds", def.loadDelaySeconds),
                             0.0f, 3600.0f, def.loadDelaySeconds);
  c.failureShare =
      Clamp(settings.GetFloat("ads.failure_share", def.failureShare), 0.0f, 1.0f, def.failureShare);
  // A length of zero, a negative one or NaN fails the `> 0` test and takes the default, while
  // 0.004 passes and is raised to 0.01. For the load delay and failure share above, 0 is a valid
  // value.
  float inter = settings.GetFloat("ads.interstitial_length_seconds", def.interstitialLengthSeconds);
  c.interstitialLengthSeconds = inter > 0
                                    ? Clamp(inter, 0.01f, 3600.0f, def.interstitialLengthSeconds)
                                    : def.interstitialLengthSeconds;
  float reward = settings.GetFloat("ads.rewarded_length_seconds", def.rewardedLengthSeconds);
  c.rewardedLengthSeconds = reward > 0 ? Clamp(reward, 0.01f, 3600.0f, def.rewardedLengthSeconds)
                                       : def.rewardedLengthSeconds;
  return c;
}

// Applies the ranges of FromSettings again, because a caller can fill the struct by hand.
void AdMediation::Configure(const AdNetworkConfig& config) {
  State& s = S();
  AdNetworkConfig def;
  s.config.loadDelaySeconds = Clamp(config.loadDelaySeconds, 0.0f, 3600.0f, def.loadDelaySeconds);
  s.config.failureShare = Clamp(config.failureShare, 0.0f, 1.0f, def.failureShare);
  s.config.interstitialLengthSeconds =
      config.interstitialLengthSeconds > 0
          ? Clamp(config.interstitialLengthSeconds, 0.01f, 3600.0f, def.interstitialLengthSeconds)
          : def.interstitialLengthSeconds;
  s.config.rewardedLengthSeconds =
      config.rewardedLengthSeconds > 0
          ? Clamp(config.rewardedLengthSeconds, 0.01f, 3600.0f, def.rewardedLengthSeconds)
          : def.rewardedLengthSeconds;
  s.configured = true;
}

const AdNetworkConfig& AdMediation::Config() { return S().config; }

void AdMediation::SetSdkKey(std::string_view key) {
  State& s = S();
  // A different key may log its own error if it is malformed too; setting the same key again does
  // not repeat the message.
  if (s.sdkKey != key) s.reportedBadKey = false;
  s.sdkKey = std::string(key);
}

void AdMediation::SetUserId(std::string_view userId) { S().userId = std::string(userId); }

// A malformed key raises no event, so a caller waiting for one must set a good key and call again.
void AdMediation::InitializeSdk() {
  State& s = S();
  if (s.initialised || s.initialising) return;
  if (!IsWellFormedSdkKey(s.sdkKey)) {
    // Said once per key: the game retries initialisation every few seconds.
    if (!s.reportedBadKey)
      engine::LogError(
          "ADS: SDK key (setting ads.sdk_key) is missing or malformed; the SDK stays "
          "uninitialised");
    s.reportedBadKey = true;
    return;
  }
  if (!s.configured) s.config = AdNetworkConfig::FromSettings(engine::Settings::Current());
  if (!s.seeded) {
    // Takes one draw from the game's generator as the seed; the draws after it come from NextUnit.
    s.rng = engine::Random::NextBits();
    s.seeded = true;
  }
  s.initialising = true;
  Queue([] {
    State& st = S();
    st.initialising = false;
    st.initialised = true;
    engine::Log("ADS: SDK initialised");
    st.onInitialised.Invoke("SDK initialised");
  });
}

bool AdMediation::IsInitialized() { return S().initialised; }
SdkEvent<>& AdMediation::OnSdkInitializedEvent() { return S().onInitialised; }

void AdMediation::SetHasUserConsent(bool consent) { S().consent = consent; }
bool AdMediation::HasUserConsent() { return S().consent; }
void AdMediation::SetIsAgeRestrictedUser(bool restricted) { S().ageRestricted = restricted; }
bool AdMediation::IsAgeRestrictedUser() { return S().ageRestricted; }

void AdMediation::LoadInterstitial(std::string_view adUnitId) {
  Load(AdKind::Interstitial, adUnitId);
}
bool AdMediation::IsInterstitialReady(std::string_view adUnitId) {
  return IsReady(AdKind::Interstitial, adUnitId);
}
void AdMediation::ShowInterstitial(std::string_view adUnitId) {
  Show(AdKind::Interstitial, adUnitId);
}
void AdMediation::LoadRewardedAd(std::string_view adUnitId) { Load(AdKind::Rewarded, adUnitId); }
bool AdMediation::IsRewardedAdReady(std::string_view adUnitId) {
  return IsReady(AdKind::Rewarded, adUnitId);
}
void AdMediation::ShowRewardedAd(std::string_view adUnitId) { Show(AdKind::Rewarded, adUnitId); }

InterstitialEvents& AdMediation::Interstitial() { return S().inter; }
RewardedEvents& AdMediation::Rewarded() { return S().rewarded; }

// Returns a copy, so a view must ask again to follow the countdown.
AdCardState AdMediation::Card() { return S().card.view; }

// Returns false when no card is up or its button is not live yet, as on an interstitial still
// counting down.
bool AdMediation::CloseCard() {
  State& s = S();
  if (!s.card.view.showing || !s.card.view.canClose) return false;
  HideCard();
  return true;
}

// The card stays open, and each accepted click queues its own event.
bool AdMediation::ClickCard() {
  State& s = S();
  if (!s.card.view.showing) return false;
  QueueAdEvent(s.card.view.kind, s.card.adUnitId, &InterstitialEvents::OnAdClickedEvent,
               &RewardedEvents::OnAdClickedEvent, "ad clicked");
  return true;
}

void AdMediation::SetCardViewAttached(bool attached) { S().viewAttached = attached; }
bool AdMediation::CardViewAttached() { return S().viewAttached; }

void AdMediation::Advance(float seconds) {
  State& s = S();
  // A negative or non-finite step counts as zero, so time stands still but queued events are still
  // delivered.
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  AdvanceLoads(seconds);
  AdvanceCard(seconds);
  // Events raised by this step's handlers (a failure of a load asked for
  // inside "hidden") wait for the next step, as they would on a device.
  auto due = std::move(s.due);
  // A moved-from vector has unspecified content, so it is emptied before handlers add to it.
  // Looping over the local list keeps those additions from invalidating the iteration.
  s.due.clear();
  for (auto& fn : due) fn();
}

bool AdMediation::IsWellFormedSdkKey(std::string_view key) {
  if (key.size() != kSdkKeyLength) return false;
  return std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

// Example: "0123456789abcdef" passes, while the same digits with "ABCDEF" fail, as does an id of
// 15 characters.
bool AdMediation::IsWellFormedAdUnitId(std::string_view id) {
  if (id.size() != kAdUnitIdLength) return false;
  return std::all_of(id.begin(), id.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Replaces the whole state, including listeners, slots and queued events, so the key, the
// initialisation and the subscriptions must be made again.
void AdMediation::Reset() { S() = State{}; }

}  // namespace sdk
