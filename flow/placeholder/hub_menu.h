#pragma once
// HubMenu: the hub's screen until the campaign map is built there: one button
// that opens the first level.
#include "engine/core/behaviour.h"

class HubMenu : public engine::Behaviour {
 public:
  int levelBuildIndex = 2;  ///< [>=2] the level the button opens
  void OpenLevel();
  const char* TypeName() const override { return "HubMenu"; }

 private:
  bool _opening = false;
};
