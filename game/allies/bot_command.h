#pragma once
// The allied squads on the player's side. A bot command is a bot leader with a
// few soldiers of his own under one root object; the root's manager decides
// whether the squad takes the field and how many soldiers it brings.
//
//   - BotCommandManager: the persistent command. It is opened for good by
//     owning the hero skin that grants it, and its size is stored, so it
//     enters every level from then on.
//   - RewardBotCommandManager: the reward squad, closed at every level start
//     and opened for that level by a watched rewarded ad.
//
// The bot spawner on the leader reads the squad's size from whichever of the
// two sits on its parent, through BotCommandSquad.
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

class ArmyFormation;
class PlayersBotMovement;

class BotCommandSquad : public engine::Behaviour {
 public:
  engine::Ref<ArmyFormation> _armyFormation;  ///< the bot leader's formation
  std::vector<engine::Ref<engine::GameObject>> renderObjects;  ///< the command's visible parts

  ArmyFormation* GetArmyFormation() const { return _armyFormation.get(); }
  // 1 once the squad is opened.
  virtual int OpenedBotCommand() const = 0;
  virtual void SetOpenedBotCommand(int value) = 0;
  // Soldiers the squad brings; a write keeps the larger of the old and new count.
  virtual int CountOfBotArmy() const = 0;
  virtual void SetCountOfBotArmy(int value) = 0;

 protected:
  void ShowRenderObjects(bool shown);
  // The leader's object (the formation's) on, after the formation was told its size.
  void TakeField(int soldiers);
};

class BotCommandManager : public BotCommandSquad {
 public:
  static constexpr std::string_view kOpenedKey = "OpenedBotCommandPrefs";
  static constexpr std::string_view kCountKey = "countOfBotCommandPrefs";

  int openedBotCommand = 0;
  int countOfBotArmy = 0;

  int OpenedBotCommand() const override { return openedBotCommand; }
  // Also stores "OpenedBotCommandPrefs".
  void SetOpenedBotCommand(int value) override;
  int CountOfBotArmy() const override { return countOfBotArmy; }
  // Keeps the larger count and stores it under "countOfBotCommandPrefs".
  void SetCountOfBotArmy(int value) override;

  // The stored grant, for the shop in the hub, which has no command of its
  // own: the same rules as the setters (opened is written as given, the count
  // only ever grows). A stored count that is not a sane number is read as 0.
  static int StoredCount();
  static void StoreGrant(int opened, int count);

  const char* TypeName() const override { return "BotCommandManager"; }

 protected:
  void Start() override;

 private:
  engine::Routine TakeTheField();
};

class RewardBotCommandManager : public BotCommandSquad {
 public:
  int openedBotCommand = 0;
  int countOfBotArmy = 0;  ///< designer-set size of the reward squad
  engine::Ref<PlayersBotMovement> _playersBotMovement;  ///< the squad's leader

  int OpenedBotCommand() const override { return openedBotCommand; }
  void SetOpenedBotCommand(int value) override { openedBotCommand = value; }
  int CountOfBotArmy() const override { return countOfBotArmy; }
  void SetCountOfBotArmy(int value) override;

  const char* TypeName() const override { return "RewardBotCommandManager"; }

 protected:
  void Start() override;
  void Update() override;
};
