#pragma once
// LeaderRunSpeed: a piece of a leader's outfit that sets how fast his soldiers
// run to their formation slots (the fast boots). A soldier of the player's army
// looks it up once on its leader and uses it while the piece is enabled.
class LeaderRunSpeed {
 public:
  virtual ~LeaderRunSpeed() = default;
  virtual float MovementSpeed() const = 0;  ///< [m/s] [>0]
};
