#pragma once
// CampaignMap (data/campaign.json): the states of the campaign map. Each
// state names the level scene it stands for (by build index), the states it
// opens once conquered, its difficulty stars (also the gems it pays), the
// rival teams waiting in its level, its outline on the map and the base
// utility it unlocks. The hub's map pieces read their state from here by id;
// the autoplay and the run summary read the list as well.
//
// A map needs at least one state: with none, "every state conquered" would
// hold at once and the campaign would reset on every start of the hub.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/type_registry.h"
#include "engine/core/math.h"

struct CampaignState {
  int id = 0;                  ///< [>=0] the state's number; ids run 0, 1, 2, ... in the list's order
  std::string name;            ///< shown on the map and in the state's menu
  int scene = -1;              ///< [>=2] build index of the state's level
  std::vector<int> neighbours;  ///< ids of the states it opens once conquered
  int difficultyLvl = 1;       ///< [1..5] stars, and the gems paid when conquered
  int redTeams = 0;            ///< [0..3] rival teams of each colour in its level
  int greenTeams = 0;          ///< [0..3]
  int yellowTeams = 0;         ///< [0..3]
  std::vector<engine::Vec2> outline;  ///< [m] (x, z) corners of its piece on the map
  int utility = -1;            ///< [-1..4] base utility it unlocks (-1 none)
  bool isOwned = false;        ///< an open state shows the owned colour instead
};

class CampaignMap : public engine::DataAsset {
 public:
  std::vector<CampaignState> states;
  float pieceHeight = 0.6f;  ///< [m] [>0] how thick a state's piece is

  const CampaignState* Find(int id) const;

  // The file the run's scenes name; the summary and the autoplay read it.
  static constexpr const char* kPath = "data/campaign.json";
  // The campaign of the current asset database (null when it does not load).
  static std::shared_ptr<CampaignMap> Current();
};

namespace engine {
struct BuildEntry;
class LoadContext;
struct CloneMap;
template <typename T, typename>
struct FieldCodec;

// The state list is read as a whole and checked (ids in order, neighbours that
// exist, outlines that make a piece, at least one state), so that each fault
// names the file, the state and its field.
template <>
struct FieldCodec<std::vector<CampaignState>, void> {
  static std::string Kind();
  static void Read(std::vector<CampaignState>& out, const nlohmann::json& v, LoadContext& ctx);
  static void Copy(std::vector<CampaignState>& d, const std::vector<CampaignState>& s, const CloneMap&) {
    d = s;
  }
};

// A behaviour's campaign: a file that leaves "states" out is refused here,
// naming the scene, the object and the field.
template <>
struct FieldCodec<std::shared_ptr<CampaignMap>, void> {
  static const char* Kind();
  static void Read(std::shared_ptr<CampaignMap>& out, const nlohmann::json& v, LoadContext& ctx);
  static void Copy(std::shared_ptr<CampaignMap>& d, const std::shared_ptr<CampaignMap>& s,
                   const CloneMap&) {
    d = s;
  }
};
}  // namespace engine

// "ConqueredState" + id: 1 once the state is conquered.
std::string ConqueredStateKey(int id);
int StoredConquered(int id);
// Open as the stored progress says: not conquered, and either the first state
// or a neighbour of a conquered one (what the map shows on its next start).
// A state whose level is not among the first `buildSize` scenes stays closed.
bool StoredOpen(const CampaignMap& map, int id, int buildSize);

// --validate's look at the map beside the build list: no two states share a
// level; a state whose build index holds no level (past the levels built so
// far, the city's among them) is noted, as it stays closed until it is built.
void CheckCampaignBuild(const CampaignMap& map, const std::vector<engine::BuildEntry>& build,
                        engine::LoadContext& ctx);
