#pragma once
// What shows health: the skin's hit points, the team-health counter above an
// army and the bars that face the camera.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/transform.h"

namespace engine {
class Text;
}

class Health;
class ArmyFormation;

// Putting on a skin sets the health to the skin's value, hurt or not.
class SkinHPHandler : public engine::Behaviour {
 public:
  engine::Ref<Health> _health;
  int skinHP = 500;

  int SkinHp() const { return skinHP; }
  void SetSkinHp(int v) { skinHP = v; }

  const char* TypeName() const override { return "SkinHPHandler"; }

 protected:
  void OnEnable() override;
};

// The sum of the health of a squad container's members (the leader and the
// soldiers serving him), never below 0. The list is gathered again whenever
// the container's child count changes.
class TeamHealthShower : public engine::Behaviour {
 public:
  std::vector<engine::Ref<Health>> healths;
  engine::Ref<engine::Text> text;
  int id = 0;
  int previousChildCount = 0;
  int allHealth = 0;
  engine::Ref<ArmyFormation> _armyFormation;

  int ID() const { return id; }
  void SetID(int v) { id = v; }
  int AllHealth() const { return allHealth; }

  const char* TypeName() const override { return "TeamHealthShower"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Collect();
  void Show();
};

// The same counter on an allied bot command.
class TeamBotHealthShower : public TeamHealthShower {
 public:
  const char* TypeName() const override { return "TeamBotHealthShower"; }
};

// Keeps a health bar facing the same way as the main camera.
class LookAtCameraHPBar : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> _camera;

  const char* TypeName() const override { return "LookAtCameraHPBar"; }

 protected:
  void Start() override;
  void LateUpdate() override;
};
