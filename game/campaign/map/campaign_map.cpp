/*
 * Reads and checks the campaign's list of states, and works out from the stored conquests which
 * states are open. Records are decoded one by one, then CheckStates looks at the list as a whole;
 * the target list is replaced only when neither stage added an error. StoredOpen follows neighbour
 * lists from conquered states, the same links whose reach from state 0 is checked at load.
 * CheckCampaignBuild compares the states with the levels in the build, where a missing level is a
 * warning and a shared one an error.
 */
#include "game/campaign/map/campaign_map.h"

#include <map>
#include <set>

#include "engine/assets/asset_database.h"
#include "engine/assets/field_codec.h"
#include "engine/assets/load_context.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/render/extruded_mesh.h"
#include "flow/progression/build_indices.h"
#include "game/base/checked_asset.h"

TURF_REGISTER_RECORD(CampaignState, "CampaignState") {
  t.Field("id", &CampaignState::id, {0, 1000})
      .Field("name", &CampaignState::name)
      .Field("scene", &CampaignState::scene, {2, 100000})
      .Field("neighbours", &CampaignState::neighbours, {0, 1000})
      .Field("difficultyLvl", &CampaignState::difficultyLvl, {1, 5})
      .Field("redTeams", &CampaignState::redTeams, {0, 3})
      .Field("greenTeams", &CampaignState::greenTeams, {0, 3})
      .Field("yellowTeams", &CampaignState::yellowTeams, {0, 3})
      .Field("outline", &CampaignState::outline)
      .Field("utility", &CampaignState::utility, {-1, 4})
      .Field("isOwned", &CampaignState::isOwned);
}

namespace {

// The checks that need the whole list: ids in order, neighbours that exist,
// outlines that make a piece. Each fault names the state by its place.
void CheckStates(const std::vector<CampaignState>& states, engine::LoadContext& ctx) {
  // Kept because SetField below points the context at single entries; the name is put back at the
  // end for the caller.
  const std::string field = ctx.fieldName();
  if (states.empty()) {
    ctx.Error("the campaign lists no states; the map needs at least one");
    return;
  }
  for (size_t i = 0; i < states.size(); ++i) {
    const CampaignState& s = states[i];
    const std::string at = field + "[" + std::to_string(i) + "]";
    // An id must equal its place in the list, since the search below uses neighbour ids directly
    // as indices.
    if (s.id != static_cast<int>(i)) {
      ctx.SetField(at + ".id");
      ctx.Error("expected id " + std::to_string(i) + " (ids run 0, 1, 2, ... in order), got " +
                std::to_string(s.id));
    }
    if (s.scene < 2) {
      ctx.SetField(at + ".scene");
      ctx.Error("expected the build index of a level (2 or more)");
    }
    std::set<int> seen;
    for (size_t k = 0; k < s.neighbours.size(); ++k) {
      const int n = s.neighbours[k];
      ctx.SetField(at + ".neighbours[" + std::to_string(k) + "]");
      // The tests run in this order so that one bad entry gives one error. For state 1 with
      // neighbours [1, 2, 2], the first entry is reported as opening itself and the third as a
      // repeat.
      if (n < 0 || n >= static_cast<int>(states.size()))
        ctx.Error("no state has id " + std::to_string(n));
      else if (n == s.id)
        ctx.Error("a state cannot open itself");
      else if (!seen.insert(n).second)
        ctx.Error("state " + std::to_string(n) + " is listed twice");
    }
    // A trial build: the mesh is thrown away, and only success or the reason for failure counts.
    engine::MeshData mesh;
    std::string why;
    if (!engine::BuildExtrudedMesh(s.outline, {}, mesh, &why)) {
      ctx.SetField(at + ".outline");
      ctx.Error("cannot make the state's piece: " + why);
    }
  }
  // Every state must be opened by some chain of conquests from state 0: one that is not stays closed for good,
  // and the campaign, which starts over once every state is conquered, never comes round.
  std::vector<bool> reached(states.size(), false);
  // Links count in one direction. If 0 lists 1, and 2 lists 1 but nothing lists 2, then 2 is never
  // reached and is reported.
  std::vector<size_t> todo{0};
  reached[0] = true;
  while (!todo.empty()) {
    const CampaignState& s = states[todo.back()];
    todo.pop_back();
    for (int n : s.neighbours)
      if (n >= 0 && n < static_cast<int>(states.size()) && !reached[static_cast<size_t>(n)]) {
        // Marked when queued, not when visited, so a state enters the list once and loops among
        // neighbours end. Bad ids were only reported above, not removed, so the range test is
        // needed here too.
        reached[static_cast<size_t>(n)] = true;
        todo.push_back(static_cast<size_t>(n));
      }
  }
  for (size_t i = 0; i < states.size(); ++i)
    if (!reached[i]) {
      ctx.SetField(field + "[" + std::to_string(i) + "]");
      ctx.Error("no state's neighbours lead to state " + std::to_string(i) +
                " from state 0, so it would never open and the campaign could never be completed");
    }
  ctx.SetField(field);
}

}  // namespace

TURF_REGISTER_ASSET(CampaignMap, "CampaignMap", engine::DataAsset) {
  t.Field("states", &CampaignMap::states).Field("pieceHeight", &CampaignMap::pieceHeight, {0.01, 100});
}

namespace engine {

std::string FieldCodec<std::vector<CampaignState>, void>::Kind() { return "an array of states"; }

void FieldCodec<std::vector<CampaignState>, void>::Read(std::vector<CampaignState>& out,
                                                        const Json& v, LoadContext& ctx) {
  if (!v.is_array()) return ctx.Error("expected an array of states, got " + JsonKindName(v));
  // Decoded into a local list, so a failed read leaves the previous contents of out alone.
  std::vector<CampaignState> states(v.size());
  const std::string field = ctx.fieldName();
  // The context may already hold errors from other fields; comparing with this number tells
  // whether this read added one.
  const size_t before = ctx.errors().size();
  for (size_t i = 0; i < v.size(); ++i) {
    ctx.SetField(field + "[" + std::to_string(i) + "]");
    FieldCodec<CampaignState>::Read(states[i], v[i], ctx);
  }
  ctx.SetField(field);
  // Checks across the list are skipped after a record error, since half-read records would bring
  // up misleading follow-up faults.
  if (ctx.errors().size() != before) return;
  CheckStates(states, ctx);
  if (ctx.errors().size() == before) out = std::move(states);
}

const char* FieldCodec<std::shared_ptr<CampaignMap>, void>::Kind() { return "a campaign asset path"; }

void FieldCodec<std::shared_ptr<CampaignMap>, void>::Read(std::shared_ptr<CampaignMap>& out,
                                                          const Json& v, LoadContext& ctx) {
  // An explicit null clears the reference without an error, while a failed load below leaves out
  // as it was.
  if (v.is_null()) {
    out.reset();
    return;
  }
  std::string path;
  auto asset = ReadNamedAsset<CampaignMap>(v, ctx, "a campaign asset path", path);
  if (!asset) return;
  // Tested here too, because an asset that leaves out the field never reaches the list check in
  // the states codec.
  if (asset->states.empty()) {
    ctx.Error("campaign \"" + path + "\" lists no states (field \"states\"); the map needs at least one");
    return;
  }
  out = std::move(asset);
}

}  // namespace engine

const CampaignState* CampaignMap::Find(int id) const {
  for (const CampaignState& s : states)
    if (s.id == id) return &s;
  return nullptr;
}

// Null when there is no asset database, or when the load gives no CampaignMap.
std::shared_ptr<CampaignMap> CampaignMap::Current() {
  engine::AssetDatabase* db = engine::AssetDatabase::Current();
  if (!db) return nullptr;
  engine::LoadContext ctx(kPath, db);
  return std::dynamic_pointer_cast<CampaignMap>(
      db->LoadDataAsset(kPath, std::type_index(typeid(CampaignMap)), ctx));
}

std::string ConqueredStateKey(int id) { return "ConqueredState" + std::to_string(id); }
int StoredConquered(int id) { return engine::Prefs::GetInt(ConqueredStateKey(id), 0); }

// Open means playable now: not yet conquered, its level in the build, and either state 0 or a
// neighbour of a conquered state. With 0 conquered and listing 1 and 2, those two can be open
// while 0 itself is not.
bool StoredOpen(const CampaignMap& map, int id, int buildSize) {
  if (StoredConquered(id) == 1) return false;
  const CampaignState* self = map.Find(id);
  // Build indices start at 0, so with a build size of 6 a state on scene 6 is closed.
  if (!self || self->scene >= buildSize) return false;
  // Asked only when a runtime exists; without one, the size test above decides alone.
  if (const engine::Runtime* rt = engine::Runtime::Current(); rt && !IsLevelBuildIndex(rt, self->scene)) return false;
  // Nothing has to be conquered to open the first state; without this a new campaign would have no
  // way in.
  if (id == 0) return true;
  // The link is read from the conquered state's list, so a state's own neighbours do not open it.
  for (const CampaignState& s : map.states)
    if (StoredConquered(s.id) == 1)
      for (int n : s.neighbours)
        if (n == id) return true;
  return false;
}

void CheckCampaignBuild(const CampaignMap& map, const std::vector<engine::BuildEntry>& build,
                        engine::LoadContext& ctx) {
  // emplace keeps the first entry for an index. If states 1 and 4 both name scene 3, the error is
  // put on state 4 and names state 1 as the earlier holder.
  std::map<int, int> byScene;  // build index -> the first state naming it
  for (size_t i = 0; i < map.states.size(); ++i) {
    const CampaignState& s = map.states[i];
    ctx.SetField("states[" + std::to_string(i) + "].scene");
    // The city is the build's last scene, so a state on its index, like one past the end, waits for a
    // level the build does not hold yet.
    const bool level = s.scene < static_cast<int>(build.size()) && !build[static_cast<size_t>(s.scene)].city;
    if (!level)
      engine::LogWarning("MAP: " + ctx.file() + ": state " + std::to_string(s.id) + " (\"" + s.name +
                         "\") names build index " + std::to_string(s.scene) +
                         ", which holds no level of this build yet; it stays closed");
    // The map tells the won state by its level's path: two states on one level would be conquered by one win.
    if (auto [at, fresh] = byScene.emplace(s.scene, s.id); !fresh)
      ctx.Error("state " + std::to_string(s.id) + " names build index " + std::to_string(s.scene) +
                ", the level of state " + std::to_string(at->second) + " as well; one win would conquer both");
  }
  ctx.SetField("");
}
