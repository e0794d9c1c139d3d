#pragma once
// MapCityLvlsController: the hub's switch between the campaign map and the
// city of houses. Hidden on the first visit (nothing is finished yet) and
// while the build has no city; a marker bobs over it once gems are there to
// spend.
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class MapCityLvlsController : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> marker;  ///< points at the switch
  engine::Ref<engine::GameObject> button;  ///< the switch itself; none: its own object
  int gemsForMarker = 2;                   ///< [>=0] the marker shows above this many gems
  int numberOfLvl = -1;

  void GoToMap();
  void GoToCity();
  // The build index of the city (the build's scene flagged as the city); -1 when there is none.
  static int CityBuildIndex();

  const char* TypeName() const override { return "MapCityLvlsController"; }

 protected:
  void Start() override;

 private:
  engine::Routine StartRoutine();
  bool leaving_ = false;
};
