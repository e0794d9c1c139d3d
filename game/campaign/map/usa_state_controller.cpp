/*
 * Sets up one map state from its campaign entry and settles whether it is closed, open or
 * conquered. Awake copies the entry and extrudes the piece; Start then runs a routine in three
 * parts, each a frame apart. The first part reads the stored conquest and applies a win just
 * brought back, the second tags the neighbours of conquered states as open, and the third colours
 * the piece or puts a lock over it. States affect each other through isConquered and the kOpenTag
 * tag, so the order of these parts matters.
 */
#include "game/campaign/map/usa_state_controller.h"

#include <fmt/format.h>

#include <set>

#include "engine/assets/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/render/extruded_mesh.h"
#include "engine/render/renderer.h"
#include "flow/game_state/ui_manager.h"
#include "flow/progression/build_indices.h"
#include "game/campaign/map/char_map_move_controller.h"
#include "game/campaign/map/state_utility_link.h"
#include "game/economy/gems_valute_manager.h"

TURF_REGISTER_COMPONENT(UsaStateController, "UsaStateController", engine::Behaviour) {
  t.Field("campaign", &UsaStateController::campaign)
      .Field("id", &UsaStateController::id, {0, 1000})
      .Field("colorOfState", &UsaStateController::colorOfState)
      .Field("colorOfConqueredState", &UsaStateController::colorOfConqueredState)
      .Field("colorOfAvailableState", &UsaStateController::colorOfAvailableState)
      .Field("lockStateIcon", &UsaStateController::lockStateIcon);
}

namespace {
// Where the lock sits over a closed state, and how it is turned.
const engine::Vec3 kLockAbove(0, 3.8f, 0);
const engine::Vec3 kLockTurn(90, 3, 0);
}  // namespace

void UsaStateController::SetIsConquered(int value) {
  isConquered = value;
  engine::Prefs::SetInt(ConqueredStateKey(id), isConquered);
}

std::string UsaStateController::CurrentStateScene() const {
  // Only a level: a build shorter than the map puts the city (or nothing) at a later state's index.
  const engine::Runtime* rt = engine::Runtime::Current();
  // The check must come before the cast and the lookup: currentStateScene is -1 until Awake finds
  // an entry. Callers take the empty path to mean that the state cannot be played.
  if (!IsLevelBuildIndex(rt, currentStateScene)) return std::string();
  return rt->buildList()[static_cast<size_t>(currentStateScene)].path;
}

void UsaStateController::SetCountOfTeams(std::string& red, std::string& green,
                                         std::string& yellow) const {
  red = std::to_string(countOfRedTeams);
  green = std::to_string(countOfGreenTeams);
  yellow = std::to_string(countOfYellowTeams);
}

StateUtilityLink* UsaStateController::UtilityUnlocker() const {
  // The component is kept as a Behaviour so that it can be enabled and disabled, and is cast
  // across to the link here. A state without an unlocker gives null.
  return dynamic_cast<StateUtilityLink*>(_stateUtilityUnlocker.get());
}

void UsaStateController::Awake() {
  // The object's name serves as the title unless the campaign entry has a name of its own.
  displayName_ = gameObject()->name();
  const CampaignState* entry = campaign ? campaign->Find(id) : nullptr;
  // Without an entry the defaults stay: build index -1, no neighbours and no extruded piece.
  if (!entry) {
    engine::LogError(fmt::format("MAP: state \"{}\" has id {}, which {} lists no state for",
                                 gameObject()->name(), id,
                                 campaign ? campaign->assetPath() : std::string("(no campaign)")));
    return;
  }
  if (!entry->name.empty()) displayName_ = entry->name;
  currentStateScene = entry->scene;
  neighbourIds_ = entry->neighbours;
  isOwned = entry->isOwned;
  difficultyLvl = entry->difficultyLvl;
  countOfRedTeams = entry->redTeams;
  countOfGreenTeams = entry->greenTeams;
  countOfYellowTeams = entry->yellowTeams;
  // Once a run for each state: the hub starts again after every level.
  static std::set<int> toldClosed;
  // The set is touched only for a state without a level, and insert reports true only the first
  // time an id goes in.
  if (!CurrentStateScene().size() && toldClosed.insert(id).second)
    engine::LogWarning(fmt::format("MAP: state {} (\"{}\") names build index {}, which is no level of the build; it stays closed",
                                   id, displayName_, currentStateScene));
  // Looks for the interface rather than a concrete class, so the map does not depend on the
  // utilities' code. If several components implement it, the last one is kept.
  for (const auto& c : gameObject()->components())
    if (dynamic_cast<StateUtilityLink*>(c.get()))
      if (auto* b = dynamic_cast<engine::Behaviour*>(c.get())) _stateUtilityUnlocker.Reset(b);
  BuildPiece(*entry);
}

void UsaStateController::BuildPiece(const CampaignState& entry) {
  auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>();
  if (!renderer) return;
  // The outline is in map coordinates; the piece stands where its object is.
  const engine::Vec3 at = transform()->position();
  std::vector<engine::Vec2> local;
  local.reserve(entry.outline.size());
  // The outline's y runs along the world's z. With the object at x 10, z 20, the outline point
  // (12, 23) becomes (2, 3).
  for (engine::Vec2 p : entry.outline) local.emplace_back(p.x - at.x, p.y - at.z);
  auto mesh = std::make_shared<engine::MeshData>();
  std::string why;
  engine::ExtrudeDef def;
  def.height = campaign->pieceHeight;
  // On failure the function returns before touching the renderer or the box, so both keep what
  // they had.
  if (!engine::BuildExtrudedMesh(local, def, *mesh, &why)) {
    engine::LogError(fmt::format("MAP: state {}: cannot make its piece: {}", id, why));
    return;
  }
  renderer->customMesh = mesh;
  // Taps are caught by the piece's box, fitted to the outline.
  if (auto* box = gameObject()->GetComponent<engine::BoxCollider>()) {
    box->SetCenter(mesh->boundsCenter);
    // Extents are half sizes, so extents of (2, 0.5, 3) give a box of (4, 1, 6).
    box->SetSize(mesh->boundsExtents * 2.0f);
  }
}

void UsaStateController::Start() { StartCoroutine(StartRoutine()); }

// Does nothing until StartRoutine has set _renderer. A piece with one material gets a copy of it
// in the second slot before that slot is replaced, so the body keeps its look; a piece with none
// gets m in both.
void UsaStateController::SetColour(const engine::Material& m) {
  engine::MeshRenderer* r = _renderer.get();
  if (!r) return;
  // The first slot is the piece's body; the second its face, which shows the state.
  while (r->materials.size() < 2) r->materials.push_back(r->materials.empty() ? m : r->materials[0]);
  r->materials[1] = m;
}

engine::Routine UsaStateController::StartRoutine() {
  isConquered = engine::Prefs::GetInt(ConqueredStateKey(id), 0);
  // An enabled unlocker means its utility is still to be granted. On a state conquered earlier it
  // is off, so the check further down does not grant or announce it again.
  if (engine::Behaviour* unlocker = _stateUtilityUnlocker.get()) unlocker->SetEnabled(isConquered == 0);

  const std::string won =
      UIManager::GetNewInstanceMapStateId ? UIManager::GetNewInstanceMapStateId() : std::string(" ");
  const std::string mine = CurrentStateScene();
  // The empty test keeps a state without a level from matching an empty answer.
  if (!mine.empty() && won == mine) {
    // Gems and the walker's move belong to the first conquest. Winning the same level again finds
    // isConquered at 1 and pays nothing.
    if (isConquered == 0) {
      // The count in the store is the truth; the static may be a scene behind.
      GemsValuteManager::LoadGems();
      // The reward equals the difficulty: 10 gems and difficulty 3 give 13.
      GemsValuteManager::SetGemsCount(engine::SaturatingAdd(GemsValuteManager::GemsCount(), difficultyLvl));
      engine::Log(fmt::format("MAP: state {} conquered, {} gems paid", id, difficultyLvl));
      if (auto* walker = engine::FindObjectOfType<CharMapMoveController>()) {
        engine::Transform* t = walker->transform();
        const engine::Vec3 p = transform()->position();
        // Puts the walker over the state just won but keeps its own height.
        t->SetPosition({p.x, t->position().y, p.z});
      }
    }
    // Must come before UnlockBaseUtilities, because StateUtilityUnlocker reads IsConquered and
    // grants the utility only when it is 1.
    SetIsConquered(1);
    engine::Behaviour* unlocker = _stateUtilityUnlocker.get();
    if (unlocker && unlocker->enabled())
      if (StateUtilityLink* link = UtilityUnlocker()) link->UnlockBaseUtilities();
  }
  const bool playable = !CurrentStateScene().empty();
  // State 0 is opened here because the campaign starts with no conquered neighbour that could open
  // it.
  if (id == 0 && isConquered == 0 && playable) gameObject()->SetTag(kOpenTag);

  _renderer.Reset(gameObject()->GetComponent<engine::MeshRenderer>());
  // The neighbours are found here rather than named in the scene: the campaign lists them.
  _usaStateControllers.clear();
  for (UsaStateController* s : engine::FindObjectsOfType<UsaStateController>(true))
    for (int n : neighbourIds_)
      if (s->id == n && s != this) _usaStateControllers.emplace_back(s);
  // Gives the other states starting in this frame time to load their own isConquered, which the
  // next step reads. Without the wait a conquered neighbour could still look unconquered and be
  // tagged open.
  co_await engine::NextFrame{};

  if (isConquered == 1)
    for (auto& n : _usaStateControllers)
      if (n && n->isConquered != 1 && !n->CurrentStateScene().empty()) n->gameObject()->SetTag(kOpenTag);
  // A second wait, so that tags set by neighbours are in place before this state chooses between a
  // colour and a lock.
  co_await engine::NextFrame{};

  if (gameObject()->CompareTag(kOpenTag)) {
    SetColour(colorOfAvailableState);
  } else if (isConquered == 0 && lockStateIcon) {
    engine::Instantiate(lockStateIcon, transform()->position() + kLockAbove, engine::math::Euler(kLockTurn));
  }
  // Later colours win: an open state that is owned replaces the available colour, and conquest
  // replaces either.
  if (isOwned && gameObject()->CompareTag(kOpenTag)) SetColour(colorOfState);
  if (isConquered == 1) SetColour(colorOfConqueredState);
  settled_ = true;
}
