#include "app/autoplay.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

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
#include "game/army/army_joiner.h"
#include "game/army/barracks.h"
#include "game/army/units_count_upgrade_system.h"
#include "game/economy/conquest.h"
#include "game/economy/loot.h"
#include "game/economy/money_manager.h"
#include "game/player/character_movement.h"
#include "services/sdk/ad_mediation.h"

namespace {

// Frames a person takes to read a screen before tapping.
constexpr int kReadFrames = 45;
// A level the leader has not won by then (game time at 1/60 s) is not decided
// in play; the fallback is logged, so a test can tell.
constexpr int kPlayFrames = 9 * 60 * 60;
// A level with no leader to drive (the flow's bare screens) cannot be played
// at all: give up on it after a few seconds.
constexpr int kNoLeaderFrames = 4 * 60;
// Capacity ranks bought before the army goes out, and how long gathering may take.
constexpr int kRanksBeforeAttack = 3;
constexpr float kGatherSeconds = 150;

// The buttons it knows, in the order it prefers them when several show (an
// ad's card covers everything, so its close button comes first).
constexpr std::array<const char*, 6> kButtons = {"AdCloseButton",    "AcceptButton",
                                                 "PlayLevel1Button", "PlayButton",
                                                 "NextButton",       "RestartButton"};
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
  std::vector<ConquerBuildingController*> byDistance;  // scratch, this frame only
  bool repeat = false;  // a level it has played before
};

struct Autoplay {
  bool installed = false;
  bool devKeys = false;
  int loadsSeen = 0;  // scene loads, counted as the runtime reports them
  int levelLoad = -1;  // the load `level` belongs to
  Level level;
  // A tap or key press spans frames, and may span a scene load.
  int releaseIn = -1;  // frames until the finger lifts
  engine::Vec2 fingerAt{0};
  engine::KeyCode keyHeld = engine::KeyCode::None;
  int levelsEndedByKey = 0;   // won and lost in turn
  std::set<int> levelsPlayed;  // build indices of the levels it played
  bool undecided = false;
  bool endedByKey = false;
  bool finished = false;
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
  if (!WalkTo(at, inside + engine::Vec3(0, 0, 7), 0.8f)) {
    a.phase = a.bank >= 0 ? 1 : 2;
    a.bank = -1;
  }
}

// The nearest street money of the player's side that nobody has picked up.
LootableMoney* NearestMoney(engine::Scene& scene, Finds& f, const engine::Vec3& at, float& best) {
  f.loot.clear();
  scene.FindObjectsOfType(f.loot);
  LootableMoney* nearest = nullptr;
  best = 1e9f;
  for (LootableMoney* m : f.loot) {
    if (!m->IsActivated() || m->id != 0) continue;
    const float d = engine::math::Distance(m->transform()->position(), at);
    if (d < best) best = d, nearest = m;
  }
  return nearest;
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
  LootableMoney* nearest = NearestMoney(scene, f, at, best);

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
    ArmyJoinerPlace(a, at);
    return;
  }
  if (barracks && a.phase == 2 && barracks->armyInComand.size() < 3 && barracks->army.size() >= 4) {
    engine::Log("AUTOPLAY: regrouping at the base");
    a.phase = 3;
    return;
  }
  if (nearest && best < 6) {
    WalkTo(at, nearest->transform()->position(), 0.3f);
    return;
  }
  if (a.phase == 1) {
    a.byDistance.clear();
    for (const auto& b : f.banks)
      if (Live(b)) a.byDistance.push_back(b.get());
    std::sort(a.byDistance.begin(), a.byDistance.end(), [&](auto* x, auto* y) {
      return engine::math::Distance(x->transform()->position(), at) <
             engine::math::Distance(y->transform()->position(), at);
    });
    ConquerBuildingController* target = nullptr;
    for (auto* b : a.byDistance)
      if (!(b->IsConquered() && b->ID() == 0)) {
        target = b;
        break;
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
  engine::GameObject* rival = nullptr;
  for (const auto& b : f.rivals)
    if (Live(b) && b->barracks) rival = b->barracks.get();
  if (!rival) {
    StandStill();
    return;
  }
  const engine::Vec3 front = rival->transform()->position() + rival->transform()->forward() * 9.0f;
  if (!WalkTo(at, front, 1.0f)) StandStill();
}

// Every level of the build played once, and back in the hub: nothing is left to play.
bool EveryLevelPlayed(const engine::Runtime& rt, const Autoplay& a) {
  const int count = static_cast<int>(rt.buildList().size());
  for (int i = kFirstLevelBuildIndex; i < count; ++i)
    if (!a.levelsPlayed.count(i)) return false;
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
  const bool allPlayed = index == kHubBuildIndex && EveryLevelPlayed(rt, a);
  if (allPlayed || level.repeat) {
    engine::Log(allPlayed ? "AUTOPLAY: every level of the build played; the run ends"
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
    PlayLevel(*scene, level);
    const int giveUp = level.finds.hasLeader ? kPlayFrames : kNoLeaderFrames;
    if (++level.playFrames == giveUp) {
      GiveUp(rt, a, giveUp);
      if (a.finished) return;
    }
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
      if (!a.installed) return;
      summary["undecided"] = a.undecided;
      summary["ended_by_key"] = a.endedByKey;
    });

}  // namespace

void InstallAutoplay(bool devKeys) {
  State() = Autoplay{};
  State().installed = true;
  State().devKeys = devKeys;
  engine::Log(devKeys ? "AUTOPLAY: on (developer keys allowed)" : "AUTOPLAY: on");
}

bool AutoplayInstalled() { return State().installed; }
bool AutoplayUndecided() { return State().undecided; }
bool AutoplayEndedByKey() { return State().endedByKey; }
