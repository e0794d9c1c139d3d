#pragma once
// Loot: value lying in the district that a leader takes by walking into it.
// Only colliders on objects tagged "PlayerLeader" take loot. Money bundles are
// owned by a side (a conquered building pays its own side only); metal and the
// gun piles of an exchange point are anyone's.
#include <memory>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/layer_mask.h"
#include "engine/core/object.h"
#include "game/economy/economy_tuning.h"

namespace engine {
class AudioSource;
class Collider;
}  // namespace engine

class MoneyManager;

inline constexpr const char* kLeaderTag = "PlayerLeader";

// A money bundle with a trigger zone. It goes to the first leader inside whose
// side owns it, once.
class LootableMoney : public engine::Behaviour {
 public:
  int amountOfResources = 0;  ///< money added on pick-up
  int id = 0;                 ///< owning side; the payment point's when it hangs under one
  std::shared_ptr<EconomyTuning> tuning;  ///< data/economy.json (flight, spin); none: defaults

  bool IsActivated() const { return _isActivated; }
  const std::vector<engine::Ref<MoneyManager>>& EnteredPlayers() const { return _enteredPlayers; }

  // Re-runs the ownership check: the owner of the payment point may have changed.
  void UpdateForNewPossibleOwner();

  const char* TypeName() const override { return "LootableMoney"; }

 protected:
  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 private:
  std::vector<engine::Ref<MoneyManager>> _enteredPlayers;  // in entry order
  bool _isActivated = true;
};

// A metal pick-up (a dropped gun). It hops up, then bobs and spins until a
// leader comes within reach.
class LootableMetal : public engine::Behaviour {
 public:
  int amountOfResources = 0;     ///< metal added on pick-up
  engine::LayerMask _layerMask;  ///< layers searched for leaders when it lands
  std::shared_ptr<EconomyTuning> tuning;  ///< data/economy.json (hop, bob, reach); none: defaults

  bool IsClaimed() const { return claimed_; }

  const char* TypeName() const override { return "LootableMetal"; }

 protected:
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  void Landed();
  void FlyTo(engine::Collider* leader);

  // A pick-up is delivered to one leader only, even when two reach it at once.
  bool claimed_ = false;
};

// Scatters money bundles over the street around itself at level start.
class MoneySpawner : public engine::Behaviour {
 public:
  engine::TemplateRef money;          ///< the bundle template
  uint32_t _layerMask = 0xFFFFFFFFu;  ///< navigation areas the bundles may land on
  float dist = 5;                     ///< [m] [>0] scatter radius
  int countOfObjects = 0;             ///< bundles to make

  // A random point within `distance` of `origin`, moved onto the navigation
  // mesh (within `distance`, on `layermask`'s areas). False when the mesh has
  // no point that close.
  static bool RandomNavSphere(const engine::Vec3& origin, float distance, uint32_t layermask,
                              engine::Vec3* out);

  const char* TypeName() const override { return "MoneySpawner"; }

 protected:
  void Start() override;
};

// An exchange point whose children are stored guns: a leader who walks in
// collects the whole pile as metal into the point's wallet.
class LootExchangeController : public engine::Behaviour {
 public:
  int paymentNumber = 0;                            ///< metal per stored gun
  engine::Ref<engine::AudioSource> gunpickUpSound;  ///< played when a pile is collected
  engine::Ref<MoneyManager> _moneyManager;          ///< wallet that receives the metal
  std::shared_ptr<EconomyTuning> tuning;  ///< data/economy.json (the pile's flight); none: defaults

  const char* TypeName() const override { return "LootExchangeController"; }

 protected:
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  engine::Routine Collect(engine::Ref<engine::Collider> other);
};

// Answers the gun pick-up notification: plays its source's clip once at half
// volume.
class GunPickUpSound : public engine::Behaviour {
 public:
  engine::Ref<engine::AudioSource> source;  ///< its clip is the pick-up sound
  std::shared_ptr<EconomyTuning> tuning;    ///< data/economy.json (volume); none: the defaults

  int Played() const { return played_; }

  const char* TypeName() const override { return "GunPickUpSound"; }

 protected:
  void Awake() override;

 private:
  int played_ = 0;
};
