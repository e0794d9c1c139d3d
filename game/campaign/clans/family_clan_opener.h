#pragma once
// FamilyClanOpener: one per level. When a rival barracks falls it drops a
// shower of money where the barracks stood and opens that family's panel.
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

class CharacterMovement;
class FamilyClanProgressController;

class FamilyClanOpener : public engine::Behaviour {
 public:
  // (team ID, where its barracks stood). Reset to this opener's show on its
  // first frame; the barracks handlers raise it.
  static inline engine::Event<int, engine::Vec3> SetFamilyProgress;
  static constexpr int kMoneyPieces = 10;

  std::vector<engine::Ref<FamilyClanProgressController>> families;  ///< team ID n at index n - 1
  engine::TemplateRef money;                                         ///< one money piece
  engine::Ref<CharacterMovement> characterMovement;                  ///< found on the first frame

  const char* TypeName() const override { return "FamilyClanOpener"; }

 protected:
  void Start() override;

 private:
  engine::Routine ShowFamily(int teamId, engine::Vec3 at);
};
