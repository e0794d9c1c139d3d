#pragma once
// LeaderBoardShower: the in-level leaderboard. Every frame it ranks the sides'
// team-health counters, largest first, one row each ("1   250"), each row in
// its side's colour. Rows beyond the number of sides are switched off.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class TeamHealthShower;

class LeaderBoardShower : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Text>> texts;   ///< the rows, top first
  std::vector<engine::Ref<engine::Image>> images;  ///< row backgrounds, off with their row
  std::vector<engine::Color> _colors;              ///< by team ID

  // Found on the first frame.
  std::vector<engine::Ref<TeamHealthShower>> teamHealthShowersList;

  const char* TypeName() const override { return "LeaderBoardShower"; }

 protected:
  void Start() override;
  void Update() override;
};
