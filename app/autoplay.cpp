#include "app/autoplay.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/city_autoplay.h"
#include "app/skin_shop_autoplay.h"
#include "engine/assets/summary.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "flow/game_state/ui_manager.h"
#include "flow/progression/build_indices.h"
#include "engine/platform/prefs.h"
#include "flow/progression/scene_progression.h"
#include "game/army/army_joiner.h"
#include "game/army/barracks.h"
#include "game/army/units_count_upgrade_system.h"
#include "engine/render/camera.h"
#include "game/base/base_summary.h"
#include "game/base/unit_lvl_upgrader.h"
#include "game/base/unlock_controllers.h"
#include "game/base/valute_changer.h"
#include "game/campaign/boat/boat_moving.h"
#include "game/campaign/map/campaign_map.h"
#include "game/campaign/map/char_map_move_controller.h"
#include "game/campaign/map/ui_map_manager.h"
#include "game/campaign/map/usa_state_controller.h"
#include "game/campaign/utilities/base_utilities_unlocker.h"
#include "game/economy/conquest.h"
#include "game/economy/gems_valute_manager.h"
#include "game/economy/loot.h"
#include "game/economy/money_manager.h"
#include "game/player/character_movement.h"
#include "game/reforge/reforge_weapon_upgrade_controller.h"
#include "game/reforge/reforge_weapons_controller.h"
#include "services/sdk/ad_mediation.h"

namespace {

// Frames a person takes to read a screen before tapping.
constexpr int kReadFrames = 45;
// A level the leader has not won by then (game time at 1/60 s) is not decided
// in play; the fallback is logged, so a test can tell. The large districts
// with three rival families take the longest.
constexpr int kPlayFrames = 20 * 60 * 60;
// A leader left standing waits for the rivals, who take longer than a player.
constexpr int kIdleFrames = 20 * 60 * 60;
// A level with no leader to drive (the flow's bare screens) cannot be played
// at all: give up on it after a few seconds.
constexpr int kNoLeaderFrames = 4 * 60;
// Capacity ranks bought before the army goes out, and how long gathering may take.
constexpr int kRanksBeforeAttack = 3;
constexpr float kGatherSeconds = 150;
// Money spent at the exchange in one visit, and what is always kept back for
// the next building (so the exchange never eats a purchase).
constexpr int kExchangeBudget = 120;
// Shopping ends when the leader has stood at a zone this long without paying.
constexpr float kShopPatience = 3;
// With the banks taken, the attack waits for the base to be built (the tower,
// the workshop arming soldiers at weapon level 2, one more building), but not
// past this much play: the level must still be won.
constexpr float kBuildSeconds = 390;

// The buttons it knows, in the order it prefers them when several show (an
// ad's card covers everything, so its close button comes first).
// A rival family's panel holds the level in slow motion until it is closed.
// The settings view pauses the level; the autoplayer never opens it, but a
// tap on a panel that closed under the finger lands on what lies beneath
// (its button in the corner), so it closes it again rather than wait forever.
constexpr std::array<const char*, 8> kButtons = {"AdCloseButton",    "AcceptButton",
                                                 "GoButton"        , "PlayButton",
                                                 "NextButton",       "RestartButton",
                                                 "ClanCloseButton",  "CloseButton"};
constexpr size_t kAdClose = 0;

// What it found in the scene, held from one frame to the next.
struct Finds {
  bool done = false;
  std::array<std::vector<engine::Ref<engine::Button>>, kButtons.size()> buttons;
  bool hasLeader = false;
  engine::Ref<CharacterMovement> leader;
  engine::Ref<UnitsPurchaseController> barracks;  // the player's
  std::vector<engine::Ref<UnitsPurchaseController>> rivals;
  engine::Ref<ArmyJoiner> joiner;
  std::vector<engine::Ref<ConquerBuildingController>> banks;
  // The player's base, in the order it buys: tower, workshop, then the rest.
  // A utility still locked is there but hidden, and counts as not there.
  std::vector<engine::Ref<PurchaseZone>> shop;
  engine::Ref<PurchaseZone> tower, workshop;
  engine::Ref<ReforgeWeaponUpgradeController> weaponUpgrade;
  engine::Ref<ReforgeWeaponsController> intake;
  engine::Ref<ValuteChanger> exchange;
  // Street money comes and goes during play (bank payments, pick-ups): asked
  // of the scene's index by type every frame, which costs only the bundles.
  std::vector<LootableMoney*> loot;  // this frame only
};

// What it knows of the level being played; forgotten at every scene load.
struct Level {
  Finds finds;
  std::string seen;    // the button on screen
  int seenFrames = 0;  // how long it has been on screen
  int playFrames = 0;  // frames of play in this level
  engine::Ref<ConquerBuildingController> lastBank;  // the bank it walks to, for the log
  // The leader's plan in a level.
  int phase = 0;          // 0 gather and buy, 1 banks, 2 rival barracks, 3-4 regroup
  int bank = 0;           // the bank being taken; -1 once the banks are done
  float standing = 0;     // [s] stood at the current goal
  float playSeconds = 0;  // [s] of play in this level
  // The rival barracks it goes for, held until it falls.
  engine::Ref<UnitsPurchaseController> rival;
  // Shopping at the base: where the leader stands, and until when.
  enum class Errand { None, Buy, Metal, Exchange, Pile } errand = Errand::None;
  engine::Ref<engine::Component> errandAt;
  int errandStartMoney = 0;
  int errandLastPurse = 0;
  float errandIdle = 0;  // [s] at the zone without paying
  engine::Vec3 lastAt{0};  // the leader's position on the last frame of an errand
  float stuckFor = 0;      // [s] pushing the stick without getting anywhere
  float sidestep = 0;      // [s] left of stepping aside
  // Street money it walks to, and money it gave up on.
  engine::Ref<LootableMoney> chasing;
  float chaseBest = 0;   // [m] the closest it got
  float chaseStuck = 0;  // [s] without getting closer
  std::vector<engine::Ref<LootableMoney>> unreachable;
  bool repeat = false;  // a level it has played before
  CityPlay city;        // in the city of houses
};

struct Autoplay {
  bool installed = false;
  bool devKeys = false;
  bool idle = false;  // plays no level: presses play and leaves the leader standing
  int loadsSeen = 0;  // scene loads, counted as the runtime reports them
  int levelLoad = -1;  // the load `level` belongs to
  Level level;
  // A tap or key press spans frames, and may span a scene load.
  int releaseIn = -1;  // frames until the finger lifts
  engine::Vec2 fingerAt{0};
  engine::KeyCode keyHeld = engine::KeyCode::None;
  int levelsEndedByKey = 0;   // won and lost in turn
  std::set<int> levelsPlayed;  // build indices of the levels it played
  // Started at the boot or the hub, it plays the campaign map: the open state
  // with the lowest id, again and again, until the campaign starts over.
  int startIndex = -1;
  int startLoop = 0;
  std::map<int, int> playsOf;  // level build index -> times started
  bool undecided = false;
  bool endedByKey = false;
  bool finished = false;
  bool replayed = false;  // a replay gives its verdict; it does not play
  SkinShopPlay shop;      // a visit of the skin shop, before a state is picked
};

Autoplay& State() {
  static Autoplay a;
  return a;
}

template <typename T>
std::vector<engine::Ref<T>> HoldAll(const std::vector<T*>& found) {
  return std::vector<engine::Ref<T>>(found.begin(), found.end());
}

void FindButtons(engine::Scene& scene, Finds& f) {
  for (auto& list : f.buttons) list.clear();
  scene.ForEachObject([&](engine::GameObject* g) {
    for (size_t i = 0; i < kButtons.size(); ++i)
      if (g->name() == kButtons[i])
        if (engine::Button* b = g->GetComponent<engine::Button>()) f.buttons[i].emplace_back(b);
    return true;
  });
}

// Everything it will look at in this scene, once.
void FindAll(engine::Scene& scene, Finds& f) {
  f = Finds{};
  f.done = true;
  FindButtons(scene, f);
  f.leader.Reset(scene.FindObjectOfType<CharacterMovement>(true));
  f.hasLeader = static_cast<bool>(f.leader);
  for (UnitsPurchaseController* b : scene.FindObjectsOfType<UnitsPurchaseController>(true)) {
    if (b->isPlayer && !f.barracks) f.barracks.Reset(b);
    if (!b->isPlayer) f.rivals.emplace_back(b);
  }
  for (ArmyJoiner* j : scene.FindObjectsOfType<ArmyJoiner>(true))
    if (f.barracks && j->_unitsPurchaseController.get() == f.barracks.get()) f.joiner.Reset(j);
  f.banks = HoldAll(scene.FindObjectsOfType<ConquerBuildingController>(true));
  const MoneyManager* wallet =
      f.leader ? f.leader->gameObject()->GetComponent<MoneyManager>() : nullptr;
  auto mine = [&](const LeaderPaymentZone* z) { return wallet && z->_moneyManager.get() == wallet; };
  auto add = [&](auto* z) {
    if (mine(z)) f.shop.emplace_back(z);
  };
  for (auto* z : scene.FindObjectsOfType<TowerUnlockController>(true))
    if (mine(z) && !f.tower) f.tower.Reset(z);
  for (auto* z : scene.FindObjectsOfType<WeaponReforgerUnlockController>(true))
    if (mine(z) && !f.workshop) f.workshop.Reset(z);
  for (auto* z : scene.FindObjectsOfType<MinometUnlockControler>(true)) add(z);
  for (auto* z : scene.FindObjectsOfType<UnitLvlUpgrader>(true)) add(z);
  for (auto* z : scene.FindObjectsOfType<CarUnlockController>(true)) add(z);
  for (auto* z : scene.FindObjectsOfType<ReforgeWeaponUpgradeController>(true))
    if (mine(z)) f.weaponUpgrade.Reset(z);
  for (auto* z : scene.FindObjectsOfType<ReforgeWeaponsController>(true))
    if (mine(z)) f.intake.Reset(z);
  for (auto* z : scene.FindObjectsOfType<ValuteChanger>(true))
    if (mine(z)) f.exchange.Reset(z);
}

bool Shown(const engine::Button* b) {
  return b && b->gameObject()->activeInHierarchy() && b->isActiveAndEnabled() &&
         b->IsInteractable();
}

engine::Button* FindShownButton(engine::Scene& scene, Finds& f, std::string& name) {
  // The ad card is made while the ad shows, on top of whatever scene is there.
  if (sdk::AdMediation::Card().showing && sdk::AdMediation::CardViewAttached()) {
    auto& close = f.buttons[kAdClose];
    std::erase_if(close, [](const engine::Ref<engine::Button>& b) { return !b; });
    if (close.empty()) {
      scene.ForEachObject([&](engine::GameObject* g) {
        if (g->name() == kButtons[kAdClose])
          if (engine::Button* b = g->GetComponent<engine::Button>()) close.emplace_back(b);
        return true;
      });
    }
  }
  for (size_t i = 0; i < kButtons.size(); ++i)
    for (const auto& b : f.buttons[i])
      if (Shown(b.get())) {
        name = kButtons[i];
        return b.get();
      }
  return nullptr;
}

// The button's centre in screen pixels, where a finger would land.
bool ScreenPoint(engine::Button& button, engine::Vec2& out) {
  auto* rect = button.gameObject()->GetComponent<engine::RectTransform>();
  if (!rect) return false;
  engine::Canvas* canvas = rect->FindCanvas();
  if (!canvas) return false;
  out = rect->CanvasRect().center() * canvas->scaleFactor();
  return true;
}

// [SECTION] the leader's play
template <typename T>
bool Live(const engine::Ref<T>& r) {
  return r && r->gameObject()->activeInHierarchy();
}

// Pushes the stick toward `goal` along the navigation path, as a thumb would.
// False once the leader is within `reach` of it.
bool WalkTo(const engine::Vec3& from, const engine::Vec3& goal, float reach) {
  engine::Vec3 flat = goal - from;
  flat.y = 0;
  if (glm::length(flat) < reach) {
    engine::Input::SetGamepadStick({0, 0});
    return false;
  }
  engine::NavPath path;
  engine::Vec3 next = goal;
  if (engine::NavigationSystem::CalculatePath(from, goal, ~0u, &path) && path.corners.size() >= 2) {
    for (size_t i = 1; i < path.corners.size(); ++i) {
      engine::Vec3 d = path.corners[i] - from;
      d.y = 0;
      if (glm::length(d) > 0.4f) {
        next = path.corners[i];
        break;
      }
    }
  }
  engine::Vec3 dir = next - from;
  dir.y = 0;
  const float len = glm::length(dir);
  if (len < 1e-4f) return true;
  dir /= len;
  engine::Input::SetGamepadStick({dir.x, dir.z});
  return true;
}

void StandStill() { engine::Input::SetGamepadStick({0, 0}); }

// [m] How far the leader walks from `from` to `to` by the streets; a place
// the mesh does not reach counts as very far.
float WalkingDistance(const engine::Vec3& from, const engine::Vec3& to) {
  engine::NavPath path;
  if (!engine::NavigationSystem::CalculatePath(from, to, ~0u, &path) || path.status != engine::NavPathStatus::Complete)
    return 1e6f + engine::math::Distance(from, to);
  return path.Length();
}

// Which way a side's base looks, flat: its barracks building faces the
// district (the bases stand anywhere, turned any way).
engine::Vec3 BaseFacing(const UnitsPurchaseController* b) {
  engine::Vec3 d = b && b->barracks ? b->barracks->transform()->forward() : engine::Vec3(0, 0, 1);
  d.y = 0;
  const float len = glm::length(d);
  return len > 1e-4f ? d / len : engine::Vec3(0, 0, 1);
}

// A rival barracks still standing.
bool Standing(const engine::Ref<UnitsPurchaseController>& b) { return b && b->gameObject()->activeInHierarchy() && b->barracks; }

// The rival barracks to bring down next: one whose army is out with its
// leader (its base stands nearly empty) before the others, and of those the
// nearest by the streets. Held until it falls, so the army does not turn
// back and forth between two bases.
UnitsPurchaseController* PickRival(Level& a, const engine::Vec3& at) {
  if (Standing(a.rival)) return a.rival.get();
  UnitsPurchaseController* pick = nullptr;
  bool pickOut = false;
  float pickDistance = 0;
  for (const auto& b : a.finds.rivals) {
    if (!Standing(b)) continue;
    const bool out = !b->armyInComand.empty() && b->armyInComand.size() > b->army.size();
    const float d = WalkingDistance(at, b->barracks->transform()->position());
    if (!pick || (out && !pickOut) || (out == pickOut && d < pickDistance)) {
      pick = b.get();
      pickOut = out;
      pickDistance = d;
    }
  }
  a.rival.Reset(pick);
  if (pick) {
    const engine::Vec3 p = pick->barracks->transform()->position();
    engine::Log("AUTOPLAY: going for the rival barracks at " + std::to_string(static_cast<int>(p.x)) + ", " +
                std::to_string(static_cast<int>(p.z)) + (pickOut ? " (its army is out)" : "") + " (" +
                std::to_string(static_cast<int>(a.playSeconds)) + " s into the level)");
  }
  return pick;
}

void ArmyJoinerPlace(Level& a, const engine::Vec3& at) {
  ArmyJoiner* joiner = Live(a.finds.joiner) ? a.finds.joiner.get() : nullptr;
  if (!joiner) {
    a.phase = 1;
    return;
  }
  const engine::Vec3 inside = joiner->transform()->position();
  if (a.phase == 3) {
    if (!WalkTo(at, inside, 0.8f)) {
      StandStill();
      a.standing += engine::Time::deltaTime();
      if (a.standing > 4) {
        a.standing = 0;
        a.phase = 4;
      }
    }
    return;
  }
  // Out past the zone's edge, toward the district.
  if (!WalkTo(at, inside + BaseFacing(a.finds.barracks.get()) * 7.0f, 0.8f)) {
    a.phase = a.bank >= 0 ? 1 : 2;
    a.bank = -1;
  }
}

// The nearest street money of the player's side that nobody has picked up.
LootableMoney* NearestMoney(engine::Scene& scene, Finds& f, const engine::Vec3& at, float& best,
                            const std::vector<engine::Ref<LootableMoney>>& skip) {
  f.loot.clear();
  scene.FindObjectsOfType(f.loot);
  LootableMoney* nearest = nullptr;
  best = 1e9f;
  for (LootableMoney* m : f.loot) {
    if (!m->IsActivated() || m->id != 0) continue;
    if (std::any_of(skip.begin(), skip.end(), [&](const auto& r) { return r.get() == m; })) continue;
    const float d = engine::math::Distance(m->transform()->position(), at);
    if (d < best) best = d, nearest = m;
  }
  return nearest;
}

// A building the base has bought.
bool Bought(const PurchaseZone* z) {
  const auto* b = dynamic_cast<const BuildingUnlockZone*>(z);
  return b && b->Opened() != 0;
}
// A zone the base shows now or has bought (a locked utility's zone is hidden).
bool Present(const PurchaseZone* z) { return z && (z->gameObject()->activeInHierarchy() || Bought(z)); }

// What the base can buy now, in a sensible order: the tower, the workshop, a
// weapon level, metal into the workshop (bought at the exchange when the
// wallet has none), then the mortar, the soldier level and the garage.
// `buyOnly`: only a building or a weapon level the wallet pays for now (an
// errand on the way between banks).
bool PickErrand(Level& a, const MoneyManager& wallet, bool buyOnly = false) {
  Finds& f = a.finds;
  const int money = wallet.CountOfMoney();
  auto open = [](const PurchaseZone* z) {
    return z && z->gameObject()->activeInHierarchy() && !z->IsLockedUpgrading();
  };
  auto start = [&](Level::Errand e, engine::Component* at) {
    a.errand = e;
    a.errandAt.Reset(at);
    a.errandStartMoney = money;
    a.errandLastPurse = -1;
    a.errandIdle = 0;
    engine::Log(std::string("AUTOPLAY: to the base's ") + at->TypeName() + " with " +
                std::to_string(money) + " money, " + std::to_string(wallet.CountOfMetal()) + " metal (" +
                std::to_string(static_cast<int>(a.playSeconds)) + " s into the level)");
    return true;
  };
  auto affordable = [&](const PurchaseZone* z) { return open(z) && money >= z->RequiredMoneyForUpgrade(); };
  // The tower and the workshop come first, in that order (a locked workshop is hidden, so not open).
  for (PurchaseZone* z : {f.tower.get(), f.workshop.get()})
    if (open(z)) return affordable(z) && start(Level::Errand::Buy, z);
  ReforgeWeaponUpgradeController* up = f.weaponUpgrade.get();
  if (up && up->WeaponLvl() < 2 && affordable(up)) return start(Level::Errand::Buy, up);
  auto buyMore = [&](bool buildingsOnly) {
    for (const auto& zone : f.shop) {
      PurchaseZone* z = zone.get();
      if (buildingsOnly && !dynamic_cast<BuildingUnlockZone*>(z)) continue;
      if (affordable(z)) return start(Level::Errand::Buy, z);
    }
    return false;
  };
  ReforgeWeaponsController* intake = Live(f.intake) ? f.intake.get() : nullptr;
  ValuteChanger* ex = Live(f.exchange) ? f.exchange.get() : nullptr;
  const bool room = intake && intake->StoredGuns() < intake->WeaponsCapacity();
  if (buyOnly) return buyMore(/*buildingsOnly=*/true);
  if (room) {
    if (wallet.CountOfMetal() > 0) return start(Level::Errand::Metal, intake);
    engine::Transform* pile = ex ? ex->storeGunsPoint.get() : nullptr;
    if (pile && pile->childCount() > 0) return start(Level::Errand::Pile, ex);
  }
  // One more building before the wallet goes into guns again.
  bool more = false;
  for (const auto& zone : f.shop) more = more || Bought(zone.get());
  if (!more) return buyMore(/*buildingsOnly=*/true);
  if (room && ex && intake->StoredGuns() < 3 && money >= kExchangeBudget)
    return start(Level::Errand::Exchange, ex);
  return buyMore(/*buildingsOnly=*/false);
}

// The base is built up as far as the attack waits for: the tower, the
// workshop arming soldiers at weapon level 2, one more building; of these
// only what the base has (a utility whose state is not conquered yet is
// hidden, and a base with none of them has nothing to wait for).
bool BaseReady(const Finds& f) {
  for (const PurchaseZone* z : {f.tower.get(), f.workshop.get()})
    if (Present(z) && !Bought(z)) return false;
  if (Live(f.weaponUpgrade) && f.weaponUpgrade->WeaponLvl() < 2) return false;
  bool more = false, any = false;
  for (const auto& z : f.shop) {
    more = more || Bought(z.get());
    any = any || (Present(z.get()) && dynamic_cast<const BuildingUnlockZone*>(z.get()));
  }
  if (any && !more) return false;
  const UnitsPurchaseController* b = f.barracks.get();
  if (!b || !Bought(f.workshop.get())) return true;
  for (const auto* list : {&b->army, &b->armyInComand})
    for (const auto& s : *list)
      if (CarriesForgedGun(s.get())) return true;
  return false;
}

// Walks to the errand and stands there until it is done; false once it is.
bool RunErrand(Level& a, const engine::Vec3& at, const MoneyManager& wallet) {
  engine::Component* target = a.errandAt.get();
  if (!target || !target->gameObject()->activeInHierarchy()) {
    a.errand = Level::Errand::None;
    return false;
  }
  // The exchange's pile is taken by walking onto it.
  auto* ex = dynamic_cast<ValuteChanger*>(target);
  engine::Transform* pile = ex ? ex->storeGunsPoint.get() : nullptr;
  if (a.errand == Level::Errand::Pile && !pile) {
    a.errand = Level::Errand::None;
    return false;
  }
  const engine::Vec3 goal =
      a.errand == Level::Errand::Pile ? pile->position() : target->transform()->position();
  if (a.sidestep > 0) {
    // Round whoever stands in the way (soldiers waiting at their spots are solid).
    a.sidestep -= engine::Time::deltaTime();
    engine::Vec3 d = goal - at;
    d.y = 0;
    if (glm::length(d) > 1e-3f) d = glm::normalize(d);
    engine::Input::SetGamepadStick({d.z * 0.9f + d.x * 0.3f, -d.x * 0.9f + d.z * 0.3f});
    return true;
  }
  if (WalkTo(at, goal, a.errand == Level::Errand::Pile ? 0.8f : 0.5f)) {
    a.stuckFor = engine::math::Distance(at, a.lastAt) < 0.5f * engine::Time::deltaTime()
                     ? a.stuckFor + engine::Time::deltaTime()
                     : 0;
    a.lastAt = at;
    if (a.stuckFor > 1.0f) {
      a.stuckFor = 0;
      a.sidestep = 0.7f;
    }
    return true;
  }
  StandStill();
  const int money = wallet.CountOfMoney();
  const int purse = a.errand == Level::Errand::Metal ? wallet.CountOfMetal() : money;
  bool done = false;
  switch (a.errand) {
    case Level::Errand::Buy:
      done = !target->gameObject()->activeInHierarchy() || money <= 0;
      // Weapon levels are sold one after another; one is what the attack waits for.
      if (const auto* up = dynamic_cast<const ReforgeWeaponUpgradeController*>(target))
        done = done || up->WeaponLvl() >= 2;
      break;
    case Level::Errand::Metal: done = purse <= 0; break;
    case Level::Errand::Exchange: done = money <= a.errandStartMoney - kExchangeBudget; break;
    case Level::Errand::Pile: done = pile->childCount() == 0; break;
    case Level::Errand::None: done = true; break;
  }
  // A zone that takes nothing (a full store, a price already paid) is left.
  a.errandIdle = purse == a.errandLastPurse ? a.errandIdle + engine::Time::deltaTime() : 0;
  a.errandLastPurse = purse;
  if (a.errandIdle > kShopPatience) done = true;
  if (done) a.errand = Level::Errand::None;
  return !done;
}

void PlayLevel(engine::Scene& scene, Level& a) {
  Finds& f = a.finds;
  CharacterMovement* leader = Live(f.leader) ? f.leader.get() : nullptr;
  if (!leader) {
    StandStill();
    return;
  }
  engine::GameObject* me = leader->gameObject();
  const engine::Vec3 at = me->transform()->position();
  MoneyManager* wallet = me->GetComponent<MoneyManager>();
  UnitsPurchaseController* barracks = Live(f.barracks) ? f.barracks.get() : nullptr;
  const int money = wallet ? wallet->CountOfMoney() : 0;

  // Money lying near the way is always worth the step.
  float best = 1e9f;
  std::erase_if(a.unreachable, [](const auto& r) { return !r; });
  LootableMoney* nearest = NearestMoney(scene, f, at, best, a.unreachable);
  // A bundle the leader pushes toward without getting closer (it lies against
  // a wall) is left where it is.
  if (nearest && nearest == a.chasing.get()) {
    a.chaseStuck = best > a.chaseBest - 0.01f ? a.chaseStuck + engine::Time::deltaTime() : 0;
    a.chaseBest = std::min(a.chaseBest, best);
    if (a.chaseStuck > 1.5f) {
      a.unreachable.emplace_back(nearest);
      nearest = NearestMoney(scene, f, at, best, a.unreachable);
    }
  }
  if (nearest != a.chasing.get()) {
    a.chasing.Reset(nearest);
    a.chaseStuck = 0;
    a.chaseBest = best;
  }

  if (a.phase == 0) {
    const bool ranksDone = !barracks || barracks->UpgradeCountTime() > kRanksBeforeAttack;
    if (ranksDone || a.playSeconds > kGatherSeconds) {
      engine::Log("AUTOPLAY: taking the army out");
      a.phase = 3;
      return;
    }
    const int due = barracks->RequiredMoneyForUnitCountUpgrade();
    auto* zone = barracks->_countUpgradeSystem.get();
    if (zone && money >= std::min(due, 5) && money >= due / 2 + 5) {
      if (!WalkTo(at, zone->transform()->position(), 0.6f)) StandStill();
      return;
    }
    if (nearest)
      WalkTo(at, nearest->transform()->position(), 0.3f);
    else if (zone)
      WalkTo(at, zone->transform()->position(), 0.6f);
    return;
  }

  // Regroup: walk into the joining zone (the army goes home), wait for the
  // barracks to fill the ranks, then walk out with everyone.
  if (a.phase == 3 || a.phase == 4) {
    // Home anyway: a capacity rank the wallet holds is bought on the way, so
    // the next walk out has more soldiers than the last.
    auto* zone = barracks ? barracks->_countUpgradeSystem.get() : nullptr;
    const bool ranksLeft = barracks && barracks->UpgradeCountTime() <
                                           static_cast<int>(barracks->AmountOfUnitsPerRank().size());
    if (a.phase == 3 && zone && zone->gameObject()->activeInHierarchy() && ranksLeft &&
        money >= barracks->RequiredMoneyForUnitCountUpgrade()) {
      if (!WalkTo(at, zone->transform()->position(), 0.6f)) StandStill();
      return;
    }
    ArmyJoinerPlace(a, at);
    return;
  }
  // Not in the middle of an errand: the regroup's walk home would leave a
  // zone half paid, and the next errand would be cut short the same way.
  if (barracks && a.phase == 2 && a.errand == Level::Errand::None &&
      barracks->armyInComand.size() < 3 && barracks->army.size() >= 4) {
    engine::Log("AUTOPLAY: regrouping at the base");
    a.phase = 3;
    return;
  }
  // An errand goes first: beside a paying bank there is always money near.
  if (nearest && best < 6 && a.errand == Level::Errand::None) {
    WalkTo(at, nearest->transform()->position(), 0.3f);
    return;
  }
  // With the banks paying, the base is built up before the attack; what the
  // buildings leave (all of it, in a base whose utilities are still locked)
  // goes into capacity ranks, so the army that goes out is as large as it gets.
  const bool ready = a.phase == 2 && BaseReady(f);
  auto* countZone = barracks ? barracks->_countUpgradeSystem.get() : nullptr;
  const bool ranksLeft = barracks && countZone && countZone->gameObject()->activeInHierarchy() &&
                         barracks->UpgradeCountTime() < static_cast<int>(barracks->AmountOfUnitsPerRank().size());
  if (a.phase == 2 && wallet && a.playSeconds < kBuildSeconds && (!ready || ranksLeft)) {
    if (!ready && (a.errand != Level::Errand::None || PickErrand(a, *wallet)))
      if (RunErrand(a, at, *wallet)) return;
    if (ready && money >= barracks->RequiredMoneyForUnitCountUpgrade() / 2 + 5) {
      if (!WalkTo(at, countZone->transform()->position(), 0.6f)) StandStill();
      return;
    }
    if (nearest) {
      WalkTo(at, nearest->transform()->position(), 0.3f);
      return;
    }
    if (barracks) {
      if (!WalkTo(at, barracks->transform()->position() + BaseFacing(barracks) * 10.0f, 1.0f)) StandStill();
      return;
    }
  }
  // Between banks, a building the wallet pays for is bought on the way: in a
  // large district the banks take long, and a base without its tower falls to
  // the first rival army that comes.
  if (a.phase == 1 && wallet &&
      (a.errand == Level::Errand::Buy || (a.errand == Level::Errand::None && PickErrand(a, *wallet, true))))
    if (RunErrand(a, at, *wallet)) return;
  if (a.phase == 1) {
    // The nearest bank not yet the player's, by the streets (across a river
    // the nearest as the crow flies may be the furthest walk); held until taken.
    auto wanted = [](const ConquerBuildingController* b) { return !(b->IsConquered() && b->ID() == 0); };
    ConquerBuildingController* target =
        Live(a.lastBank) && wanted(a.lastBank.get()) ? a.lastBank.get() : nullptr;
    if (!target) {
      float nearestWalk = 0;
      for (const auto& b : f.banks) {
        if (!Live(b) || !wanted(b.get())) continue;
        const float d = WalkingDistance(at, b->transform()->position());
        if (!target || d < nearestWalk) target = b.get(), nearestWalk = d;
      }
    }
    if (!target || a.playSeconds > 420) {
      engine::Log("AUTOPLAY: going for the rival barracks");
      a.phase = 2;
      return;
    }
    if (target != a.lastBank.get()) {
      a.lastBank.Reset(target);
      engine::Log("AUTOPLAY: conquering the bank at " +
                  std::to_string(static_cast<int>(target->transform()->position().x)) + ", " +
                  std::to_string(static_cast<int>(target->transform()->position().z)) + " (" +
                  std::to_string(static_cast<int>(a.playSeconds)) + " s into the level)");
    }
    if (!WalkTo(at, target->transform()->position(), 1.5f)) StandStill();
    return;
  }
  // The rival barracks: stand in front of it so the army can shoot it down.
  UnitsPurchaseController* rival = PickRival(a, at);
  if (!rival) {
    StandStill();
    return;
  }
  const engine::Vec3 front = rival->barracks->transform()->position() + BaseFacing(rival) * 9.0f;
  if (!WalkTo(at, front, 1.0f)) StandStill();
}

// [SECTION] the campaign map
constexpr int kMapReportFrame = 2;   // the states have taken the last win by then
constexpr int kMaxPlaysOfALevel = 6;  // a state lost this often is not going to be won

bool CampaignMode(const Autoplay& a) { return a.startIndex >= 0 && a.startIndex < kFirstLevelBuildIndex; }

// "gems 2; state 0 conquered, state 1 open, state 2 closed; utilities 0 0 0 1 0":
// the map as the stored progress has it, the base utilities' keys in
// UtilityState order.
std::string MapLine(const CampaignMap& map, int buildSize) {
  std::string line = "gems " + std::to_string(engine::Prefs::GetInt(GemsValuteManager::countGemsPrefsId, 0)) + ";";
  for (const CampaignState& s : map.states) {
    const char* how = StoredConquered(s.id) == 1 ? "conquered" : (StoredOpen(map, s.id, buildSize) ? "open" : "closed");
    line += std::string(s.id ? ", " : " ") + "state " + std::to_string(s.id) + " " + how;
  }
  line += "; utilities";
  for (int u = 0; u < BaseUtilitiesUnlocker::kUtilities; ++u)
    line += " " + std::to_string(BaseUtilitiesUnlocker::StoredUnlock(static_cast<UtilityState>(u)));
  return line;
}

// In the hub: report the map, end the run once the campaign came round, else
// tap the open state with the lowest id (the menu's go button is a button like any other).
bool PlayMap(engine::Runtime& rt, engine::Scene& scene, Autoplay& a) {
  Level& level = a.level;
  ++level.playFrames;
  if (level.playFrames == kMapReportFrame)
    if (auto map = CampaignMap::Current()) engine::Log("AUTOPLAY: map: " + MapLine(*map, static_cast<int>(rt.buildList().size())));
  if (SceneProgression::LvlLoop() > a.startLoop) {
    engine::Log("AUTOPLAY: every state conquered and the campaign started over; the run ends");
    a.finished = true;
    rt.RequestQuit();
    return true;
  }
  std::vector<UsaStateController*> states = scene.FindObjectsOfType<UsaStateController>();
  if (states.empty()) return false;
  for (UsaStateController* s : states)
    if (!s->Settled()) return true;
  // The first visit: the leader lands before the map takes a tap.
  if (const auto* boat = scene.FindObjectOfType<BoatMoving>(); boat && boat->Sailing()) return true;
  const auto* walker = scene.FindObjectOfType<CharMapMoveController>();
  const auto* menu = scene.FindObjectOfType<UIMapManager>();
  if (!walker || walker->IsHit() || walker->Walking() || (menu && menu->OpenState())) return false;
  if (level.playFrames >= kReadFrames && PlaySkinShop(scene, a.loadsSeen, a.shop)) return true;
  UsaStateController* pick = nullptr;
  for (UsaStateController* s : states)
    if (s->gameObject()->CompareTag(UsaStateController::kOpenTag) && (!pick || s->ID() < pick->ID())) pick = s;
  if (!pick && level.playFrames >= kReadFrames) {
    // The states still closed wait for levels this build does not have.
    engine::Log("AUTOPLAY: no state on the map is open; the run ends");
    a.finished = true;
    rt.RequestQuit();
    return true;
  }
  engine::Camera* cam = engine::Camera::main();
  if (!pick || !cam || level.playFrames < kReadFrames) return true;
  const engine::Vec3 screen = cam->WorldToScreenPoint(pick->transform()->position());
  if (screen.z <= 0) return true;
  engine::Log("AUTOPLAY: tapping the state " + pick->DisplayName());
  a.fingerAt = engine::Vec2(screen.x, screen.y);
  engine::Input::SetPointer(a.fingerAt, true, engine::PointerKind::Touch);
  a.releaseIn = 2;
  level.playFrames = 0;
  return true;
}

// Every level of the build played once, and back in the hub: nothing is left to play.
bool EveryLevelPlayed(const engine::Runtime& rt, const Autoplay& a) {
  const int count = static_cast<int>(rt.buildList().size());
  for (int i = kFirstLevelBuildIndex; i < count; ++i)
    if (IsLevelBuildIndex(&rt, i) && !a.levelsPlayed.count(i)) return false;  // the city is no level
  return true;  // a build without levels has nothing to play at all
}

// The level has been played as long as it may be, and the win check has not decided it.
void GiveUp(engine::Runtime& rt, Autoplay& a, int frames) {
  const int seconds = frames / 60;
  if (!a.devKeys) {
    engine::LogWarning("AUTOPLAY: the level was not decided in play within " +
                       std::to_string(seconds) + " s; the run ends undecided (--dev ends it by key)");
    a.undecided = true;
    a.finished = true;
    StandStill();
    rt.RequestQuit();
    return;
  }
  const bool win = a.levelsEndedByKey++ % 2 == 0;
  a.keyHeld = win ? engine::KeyCode::F9 : engine::KeyCode::F10;
  a.endedByKey = true;
  engine::LogWarning("AUTOPLAY: the level was not decided in play within " +
                     std::to_string(seconds) + " s; ending it with " + (win ? "F9" : "F10"));
  engine::Input::SetKey(a.keyHeld, true);
}

void Frame(engine::Runtime& rt) {
  Autoplay& a = State();
  if (!a.installed || a.finished) return;
  engine::Scene* scene = rt.activeScene();
  if (!scene) return;
  // A new scene, even one built where the last one was, starts with a clean slate.
  if (a.levelLoad != a.loadsSeen) {
    a.levelLoad = a.loadsSeen;
    if (a.startIndex < 0) {
      a.startIndex = scene->buildIndex();
      a.startLoop = SceneProgression::LvlLoop();
    }
    if (scene->buildIndex() >= kFirstLevelBuildIndex && ++a.playsOf[scene->buildIndex()] > kMaxPlaysOfALevel &&
        CampaignMode(a)) {
      engine::LogWarning("AUTOPLAY: " + scene->name() + " was started " + std::to_string(kMaxPlaysOfALevel) +
                         " times without a win; the run ends");
      a.finished = true;
      rt.RequestQuit();
      return;
    }
    a.level = Level{};
    a.level.repeat = scene->buildIndex() >= kFirstLevelBuildIndex &&
                     a.levelsPlayed.count(scene->buildIndex()) > 0;
    StandStill();
  }
  Level& level = a.level;
  if (!level.finds.done) FindAll(*scene, level.finds);

  // Lift what was pressed last time first: a tap is down on one frame, up on a later one.
  if (a.keyHeld != engine::KeyCode::None) {
    engine::Input::SetKey(a.keyHeld, false);
    a.keyHeld = engine::KeyCode::None;
  }
  if (a.releaseIn >= 0) {
    if (a.releaseIn-- == 0)
      engine::Input::SetPointer(a.fingerAt, false, engine::PointerKind::Touch);
    return;
  }

  // Nothing left to play: every level of the build is behind it, or the hub
  // brought back one it has played (it offers nothing new).
  const int index = scene->buildIndex();
  if (CampaignMode(a)) {
    level.repeat = false;  // a lost state is played again
    if (index == kHubBuildIndex && !sdk::AdMediation::Card().showing && PlayMap(rt, *scene, a)) return;
    if (a.finished) return;
  }
  // Started in a level, the run ends back in the hub, as it always has.
  const bool allPlayed = index == kHubBuildIndex && !CampaignMode(a) &&
                         (EveryLevelPlayed(rt, a) || !a.levelsPlayed.empty());
  if (allPlayed || level.repeat) {
    engine::Log(allPlayed ? (EveryLevelPlayed(rt, a) ? "AUTOPLAY: every level of the build played; the run ends"
                                                     : "AUTOPLAY: back in the hub; the run ends")
                          : "AUTOPLAY: " + scene->name() + " was played already; the run ends");
    a.finished = true;
    StandStill();
    rt.RequestQuit();
    return;
  }

  if (UIManager::currentState == GameState::Game && index >= kFirstLevelBuildIndex) {
    a.levelsPlayed.insert(index);
    level.playSeconds += engine::Time::deltaTime();
    engine::Input::SetGamepadConnected(true);
    if (a.idle)
      StandStill();
    else
      PlayLevel(*scene, level);
    const int giveUp =
        !level.finds.hasLeader ? kNoLeaderFrames : (a.idle ? kIdleFrames : kPlayFrames);
    if (++level.playFrames == giveUp) {
      GiveUp(rt, a, giveUp);
      if (a.finished) return;
    }
  } else if (index == CityBuildIndexOf(&rt)) {
    PlayCity(*scene, Live(level.finds.leader) ? level.finds.leader->transform() : nullptr, level.city);
  } else {
    StandStill();
  }

  std::string name;
  engine::Button* button = FindShownButton(*scene, level.finds, name);
  if (!button) {
    level.seen.clear();
    level.seenFrames = 0;
    return;
  }
  if (name != level.seen) {
    level.seen = name;
    level.seenFrames = 0;
  }
  if (++level.seenFrames < kReadFrames) return;
  engine::Vec2 at;
  if (!ScreenPoint(*button, at)) return;
  engine::Log("AUTOPLAY: tapping " + name);
  a.fingerAt = at;
  engine::Input::SetPointer(at, true, engine::PointerKind::Touch);
  a.releaseIn = 2;
  level.seenFrames = 0;
}

// Just after the frame's input is read: a tap fed here lands on the next frame, like a real one.
const bool kHook = engine::RegisterFrameHook(engine::FramePhase::Input, -100, Frame);
// The runtime reports every load, so a scene that reuses the last one's memory is still new.
const bool kLoadHook = engine::RegisterFrameHook(engine::FramePhase::SceneLoaded, 100,
                                                 [](engine::Runtime&) { ++State().loadsSeen; });

const bool kSummary = engine::RegisterSummaryWriter(
    300, [](engine::Runtime&, nlohmann::ordered_json& summary) {
      const Autoplay& a = State();
      if (!a.installed && !a.replayed) return;
      summary["undecided"] = a.undecided;
      summary["ended_by_key"] = a.endedByKey;
    });

}  // namespace

void InstallAutoplay(bool devKeys, bool idle) {
  State() = Autoplay{};
  State().installed = true;
  State().devKeys = devKeys;
  State().idle = idle;
  engine::Log(std::string(idle ? "AUTOPLAY: on, the leader left standing" : "AUTOPLAY: on") +
              (devKeys ? " (developer keys allowed)" : ""));
}

bool AutoplayInstalled() { return State().installed; }
bool AutoplayUndecided() { return State().undecided; }
bool AutoplayEndedByKey() { return State().endedByKey; }

void ReplayAutoplayVerdict(bool undecided, bool endedByKey) {
  State() = Autoplay{};
  State().replayed = true;
  State().undecided = undecided;
  State().endedByKey = endedByKey;
}

bool AutoplayRun() { return State().installed || State().replayed; }
