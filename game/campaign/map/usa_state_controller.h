#pragma once
// UsaStateController: one state of the campaign map, on its map piece. Its
// entry in the campaign (data/campaign.json, by id) says which level it
// stands for, which states it opens, its stars and the rival teams; the piece
// itself is extruded from the state's outline. On its first frame it reads
// whether it is conquered, takes the conquest of the level just won, opens
// its neighbours and colours itself closed, open or conquered.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "game/campaign/map/campaign_map.h"

namespace engine {
class MeshRenderer;
class Behaviour;
}  // namespace engine
class StateUtilityLink;

class UsaStateController : public engine::Behaviour {
 public:
  static constexpr const char* kOpenTag = "State";

  std::shared_ptr<CampaignMap> campaign;  ///< data/campaign.json: the state's entry is found by id
  int id = 0;                             ///< [>=0] the state's number; the first state is 0
  engine::Material colorOfState, colorOfConqueredState, colorOfAvailableState;
  engine::TemplateRef lockStateIcon;  ///< shown over a closed state
  // Read from the campaign when the piece wakes.
  int currentStateScene = -1;  ///< build index of the state's level
  std::vector<engine::Ref<UsaStateController>> _usaStateControllers;  ///< its neighbours
  bool isOwned = false;
  int difficultyLvl = 1;
  int countOfRedTeams = 0, countOfGreenTeams = 0, countOfYellowTeams = 0;
  int isConquered = 0;

  int ID() const { return id; }
  int DifficultyLvl() const { return difficultyLvl; }
  int IsConquered() const { return isConquered; }
  // Writes "ConqueredState" + id as well.
  void SetIsConquered(int value);
  // The path of the state's level in the build list: what the map loads and compares.
  std::string CurrentStateScene() const;
  void SetCountOfTeams(std::string& red, std::string& green, std::string& yellow) const;
  StateUtilityLink* UtilityUnlocker() const;
  const std::string& DisplayName() const { return displayName_; }
  // The first frame's work is done: tags and colours are final.
  bool Settled() const { return settled_; }
  engine::MeshRenderer* PieceRenderer() const { return _renderer.get(); }

  const char* TypeName() const override { return "UsaStateController"; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine StartRoutine();
  void BuildPiece(const CampaignState& entry);
  void SetColour(const engine::Material& m);

  engine::Ref<engine::MeshRenderer> _renderer;
  engine::Ref<engine::Behaviour> _stateUtilityUnlocker;
  std::vector<int> neighbourIds_;
  std::string displayName_;
  bool settled_ = false;
};
