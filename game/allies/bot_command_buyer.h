#pragma once
// BotCommandBuyer: on the shop button of the hero skin that grants the bot
// command. While the skin is owned it stores the grant: the command opened
// and its soldier count, which only ever grows, so owning two granting skins
// keeps the larger count in whatever order they were bought. The hub has no
// command in it, so the grant goes to the stored keys themselves.
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

namespace engine {
class Text;
}
class CharSkinSelecter;

class BotCommandBuyer : public engine::Behaviour {
 public:
  engine::Ref<CharSkinSelecter> _charSkinSelecter;  ///< of the same object
  int armyCount = 2;                                ///< [soldiers] [0..200] the grant
  engine::Ref<engine::Text> botTextCount;           ///< shows the grant on the button

  int ArmyCount() const { return armyCount; }

  const char* TypeName() const override { return "BotCommandBuyer"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void StoreWhileOwned();
};
