#pragma once
// LeaderPaymentZone: what every zone that one side's leader pays into shares
// (the purchase zones, the workshop's intake, the exchange):
//   - only the wallet's own leader, tagged "PlayerLeader", counts;
//   - the player's leader must first stand still (his position unchanged
//     between two frames); a rival leader starts at once;
//   - while payment runs a banknote flies from the leader into the zone;
//   - leaving, an empty purse, or the leader dying or being switched off
//     stops payment (a dead or switched-off leader raises no exit, so the
//     zone looks for it itself).
// What is paid and how is the derived zone's: BeginPayment/EndPayment.
#include <memory>

#include "engine/assets/asset_database.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "game/base/base_tuning.h"

namespace engine {
class AudioSource;
class Collider;
class Image;
}  // namespace engine

class MoneyManager;

class LeaderPaymentZone : public engine::Behaviour {
 public:
  // Designer fields.
  engine::TemplateRef dollar;                           ///< the flying banknote
  engine::Ref<engine::AudioSource> moneySpendingSound;  ///< one per banknote
  engine::Ref<MoneyManager> _moneyManager;  ///< the owner's wallet; its object is the leader
  bool isPlayer = false;                    ///< the player's zone: the leader must stand still
  // data/base/tuning.json (the banknote pace); none: the defaults. Each zone
  // kind that reads it registers it as its "tuning" field.
  std::shared_ptr<BaseTuning> zoneTuning;

  // State.
  bool isReadyToPress = false;     ///< the leader stands in the zone
  bool isUpgrading = false;        ///< payment was started during this stay
  bool isLockedUpgrading = false;  ///< a locked zone ignores everything
  float time = 0;                  ///< [s] since the last banknote
  float velocity = 1;              ///< [m/s] the leader's last measured speed; 1: not measured
  engine::Vec3 previous{0};        ///< the leader's position at the last measurement

  bool IsUpgrading() const { return isUpgrading; }
  bool IsLockedUpgrading() const { return isLockedUpgrading; }
  void SetIsLockedUpgrading(bool v) { isLockedUpgrading = v; }

  void OnTriggerStay(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

 protected:
  // How a zone kind differs.
  struct Rules {
    bool standStill = true;          ///< the player's leader must stand still first
    bool resetsOnEmpty = true;       ///< an empty purse ends the stay (else the stay goes on)
    bool clockAlwaysRuns = false;    ///< the banknote clock runs on every stay, paying or not
    bool banknoteRidesLeader = false;  ///< parented to the leader, the template's rotation
    engine::Vec3 banknoteOffset{0, 2, -1.25f};  ///< [m] from the leader's position
    engine::Vec3 banknoteLocal{0, 1.1f, -0.35f};  ///< [m] under the leader, when it rides him
    float banknoteYaw = 90;          ///< [deg] its turn under the leader, when it rides him
    float banknoteFlight = 0.75f;    ///< [s] its flight into the zone
    float banknoteDelay = 0.1f;      ///< [s] before it flies
    float banknoteInterval = 0;      ///< [s] between two banknotes (DefaultRules: the tuning's)
    float spendPitchMin = 1, spendPitchMax = 1;  ///< random pitch of the spending sound
  };
  virtual Rules ZoneRules() const { return DefaultRules(); }
  // The zone core's rules with the tuning's banknote pace.
  Rules DefaultRules() const {
    Rules r;
    r.banknoteInterval = BaseTuning::Of(zoneTuning).banknoteInterval;
    return r;
  }
  // Tokens that ride on the leader's back into the machine (workshop, exchange).
  Rules RidingTokens() const {
    Rules r = DefaultRules();
    r.banknoteRidesLeader = true;
    r.banknoteOffset = {0, 2, -0.5f};
    return r;
  }
  // The purse this zone drains (money, or metal for the workshop).
  virtual int Purse() const;
  // Something is left to pay for (not bought, not at the last level).
  virtual bool HasMoreToSell() const { return true; }
  // The start may wait (a full gun store).
  virtual bool MayStart() const { return true; }
  // Banknotes fly only while this holds (and payment was started).
  virtual bool ShowsBanknotes() const { return HasMoreToSell(); }
  // Start or stop the zone's own payment (a routine, a machine).
  virtual void BeginPayment() = 0;
  virtual void EndPayment() = 0;
  // Runs on every stay of the paying leader with money to spend, before the
  // banknote (the capacity zone closes itself here once it is sold out).
  virtual void LeaderStays() {}
  // Runs on the frames the zone is locked, instead of everything else.
  virtual void LockedFrame() {}

  void Update() override;
  void OnDisable() override;

  bool IsOwnLeader(const engine::Collider* other) const;
  // The owner's leader is dead, switched off or gone.
  bool LeaderDown() const;
  // Ends the stay: measured again from scratch, payment stopped.
  void ResetStay();
  // The banknote that shows the price going in; decoration only.
  void FlyBanknote(engine::Transform* leader);
  // Plays the success pulse on the player's zones.
  void SuccessPulse() const;
  // Fades a zone's indicator in (1) or out (0) the way working machines do.
  static void FadeIndicator(engine::Image* image, float to);
};
