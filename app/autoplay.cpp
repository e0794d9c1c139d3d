#include "app/autoplay.h"

#include <algorithm>
#include <array>
#include <string>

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
#include "game/army/army_joiner.h"
#include "game/army/barracks.h"
#include "game/army/units_count_upgrade_system.h"
#include "game/economy/conquest.h"
#include "game/economy/loot.h"
#include "game/economy/money_manager.h"
#include "game/player/character_movement.h"

namespace {

// Frames a person takes to read a screen before tapping.
constexpr int kReadFrames = 45;
// The developer keys end a level only if the leader has not won it by then
// (game time at 1/60 s); the fallback is logged, so a test can tell.
constexpr int kPlayFrames = 9 * 60 * 60;
// A level with no leader to drive (the flow's bare screens) cannot be won in
// play at all: end it after a few seconds.
constexpr int kNoLeaderFrames = 4 * 60;
// Capacity ranks bought before the army goes out, and how long gathering may take.
constexpr int kRanksBeforeAttack = 3;
constexpr float kGatherSeconds = 150;

// The buttons it knows, in the order it prefers them when several show (an
// ad's card covers everything, so its close button comes first).
constexpr std::array<const char*, 6> kButtons = {"AdCloseButton",    "AcceptButton",
                                                 "PlayLevel1Button", "PlayButton",
                                                 "NextButton",       "RestartButton"};

struct Autoplay {
  bool installed = false;
  const engine::Scene* scene = nullptr;
  std::string seen;    // the button on screen
  int seenFrames = 0;  // how long it has been on screen
  int releaseIn = -1;  // frames until the finger lifts
  engine::Vec2 fingerAt{0};
  int playFrames = 0;    // frames of play in this level
  int levelsPlayed = 0;  // ends won and lost in turn
  engine::KeyCode keyHeld = engine::KeyCode::None;
  const ConquerBuildingController* lastBank = nullptr;  // the bank it walks to, for the log
  // The leader's plan in a level.
  int phase = 0;            // 0 gather and buy, 1 banks, 2 rival barracks
  int bank = 0;             // the bank being taken
  float standing = 0;       // [s] stood at the current goal
  float playSeconds = 0;    // [s] of play in this level
  engine::Vec3 lastPos{0};  // to notice being stuck
  float stuck = 0;          // [s] without progress
};

Autoplay& State() {
  static Autoplay a;
  return a;
}

engine::Button* FindShownButton(engine::Scene& scene, std::string& name) {
  for (const char* wanted : kButtons) {
    engine::Button* found = nullptr;
    scene.ForEachObject([&](engine::GameObject* g) {
      if (g->name() != wanted || !g->activeInHierarchy()) return true;
      engine::Button* b = g->GetComponent<engine::Button>();
      if (b && b->isActiveAndEnabled() && b->IsInteractable()) found = b;
      return found == nullptr;
    });
    if (found) {
      name = wanted;
      return found;
    }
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
T* FindFirst(engine::Scene& scene) {
  return scene.FindObjectOfType<T>();
}

CharacterMovement* FindLeader(engine::Scene& scene) { return FindFirst<CharacterMovement>(scene); }

UnitsPurchaseController* PlayerBarracks(engine::Scene& scene) {
  for (auto* b : scene.FindObjectsOfType<UnitsPurchaseController>())
    if (b->isPlayer) return b;
  return nullptr;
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

void ArmyJoinerPlace(engine::Scene& scene, UnitsPurchaseController* barracks, Autoplay& a,
                     const engine::Vec3& at) {
  ArmyJoiner* joiner = nullptr;
  for (ArmyJoiner* j : scene.FindObjectsOfType<ArmyJoiner>())
    if (j->_unitsPurchaseController.get() == barracks) joiner = j;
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

void PlayLevel(engine::Scene& scene, Autoplay& a) {
  CharacterMovement* leader = FindLeader(scene);
  if (!leader || !leader->gameObject()->activeInHierarchy()) {
    StandStill();
    return;
  }
  engine::GameObject* me = leader->gameObject();
  const engine::Vec3 at = me->transform()->position();
  MoneyManager* wallet = me->GetComponent<MoneyManager>();
  UnitsPurchaseController* barracks = PlayerBarracks(scene);
  const int money = wallet ? wallet->CountOfMoney() : 0;

  // Money lying near the way is always worth the step.
  LootableMoney* nearest = nullptr;
  float best = 1e9f;
  for (LootableMoney* m : scene.FindObjectsOfType<LootableMoney>()) {
    if (!m->IsActivated() || m->id != 0) continue;
    const float d = engine::math::Distance(m->transform()->position(), at);
    if (d < best) best = d, nearest = m;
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
    ArmyJoinerPlace(scene, barracks, a, at);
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
    std::vector<ConquerBuildingController*> banks =
        scene.FindObjectsOfType<ConquerBuildingController>();
    std::sort(banks.begin(), banks.end(), [&](auto* x, auto* y) {
      return engine::math::Distance(x->transform()->position(), at) <
             engine::math::Distance(y->transform()->position(), at);
    });
    ConquerBuildingController* target = nullptr;
    for (auto* b : banks)
      if (!(b->IsConquered() && b->ID() == 0)) {
        target = b;
        break;
      }
    if (!target || a.playSeconds > 420) {
      engine::Log("AUTOPLAY: going for the rival barracks");
      a.phase = 2;
      return;
    }
    if (target != a.lastBank) {
      a.lastBank = target;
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
  for (auto* b : scene.FindObjectsOfType<UnitsPurchaseController>())
    if (!b->isPlayer && b->barracks) rival = b->barracks.get();
  if (!rival) {
    StandStill();
    return;
  }
  const engine::Vec3 front = rival->transform()->position() + rival->transform()->forward() * 9.0f;
  if (!WalkTo(at, front, 1.0f)) StandStill();
}

void ReleaseStick() { engine::Input::SetGamepadStick({0, 0}); }

void Frame(engine::Runtime& rt) {
  Autoplay& a = State();
  if (!a.installed) return;
  engine::Scene* scene = rt.activeScene();
  if (!scene) return;
  if (scene != a.scene) {
    a.scene = scene;
    a.seen.clear();
    a.seenFrames = 0;
    a.playFrames = 0;
    a.phase = 0;
    a.playSeconds = 0;
    ReleaseStick();
  }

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

  if (UIManager::currentState == GameState::Game && scene->buildIndex() >= 2) {
    a.playSeconds += engine::Time::deltaTime();
    engine::Input::SetGamepadConnected(true);
    PlayLevel(*scene, a);
    const int giveUp = FindLeader(*scene) ? kPlayFrames : kNoLeaderFrames;
    if (++a.playFrames == giveUp) {
      const bool win = a.levelsPlayed++ % 2 == 0;
      a.keyHeld = win ? engine::KeyCode::F9 : engine::KeyCode::F10;
      engine::LogWarning(
          std::string("AUTOPLAY: the level was not decided in play; ending it with ") +
          (win ? "F9" : "F10"));
      engine::Input::SetKey(a.keyHeld, true);
    }
  } else {
    ReleaseStick();
  }

  std::string name;
  engine::Button* button = FindShownButton(*scene, name);
  if (!button) {
    a.seen.clear();
    a.seenFrames = 0;
    return;
  }
  if (name != a.seen) {
    a.seen = name;
    a.seenFrames = 0;
  }
  if (++a.seenFrames < kReadFrames) return;
  engine::Vec2 at;
  if (!ScreenPoint(*button, at)) return;
  engine::Log("AUTOPLAY: tapping " + name);
  a.fingerAt = at;
  engine::Input::SetPointer(at, true, engine::PointerKind::Touch);
  a.releaseIn = 2;
  a.seenFrames = 0;
}

// Just after the frame's input is read: a tap fed here lands on the next frame, like a real one.
const bool kHook = engine::RegisterFrameHook(engine::FramePhase::Input, -100, Frame);

}  // namespace

void InstallAutoplay() {
  State() = Autoplay{};
  State().installed = true;
  engine::Log("AUTOPLAY: on");
}

bool AutoplayInstalled() { return State().installed; }
