#include "engine/nav/crowd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/nav/nav_test_world.h"
#include "engine/platform/log.h"

namespace {

using engine::Crowd;
using engine::CrowdAgentId;
using engine::CrowdAgentParams;
using engine::NavMesh;
using engine::NavPathStatus;
using engine::NavStatus;
using engine::Vec3;

constexpr float kDt = 1.0f / 60.0f;

float Flat(const Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
bool InsideWall(const Vec3& p, float margin) {
  return std::abs(p.x) < 10 + margin && std::abs(p.z) < 0.5f + margin;
}

class CrowdOnWallLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mesh.Bake(turf_test::WallLevel(), turf_test::TestSettings(), "wall"), NavStatus::Ok);
    ASSERT_TRUE(crowd.Init(mesh));
  }
  // Steps until the agent is within `tolerance` of `goal`; the seconds it took, or -1.
  float WalkUntilNear(CrowdAgentId id, const Vec3& goal, float tolerance, float maxSeconds) {
    for (float t = 0; t < maxSeconds; t += kDt) {
      crowd.Update(kDt);
      maxSpeedSeen = std::max(maxSpeedSeen, Flat(crowd.Velocity(id)));
      if (InsideWall(crowd.Position(id), 0.0f)) enteredWall = true;
      if (Flat(crowd.Position(id) - goal) < tolerance) return t + kDt;
    }
    return -1;
  }
  NavMesh mesh;
  Crowd crowd;
  float maxSpeedSeen = 0;
  bool enteredWall = false;
};

TEST_F(CrowdOnWallLevel, AgentWalksRoundTheWallToItsDestination) {
  CrowdAgentId id = crowd.Add({0, 0, -5}, CrowdAgentParams{.speed = 4});
  ASSERT_TRUE(id);
  const Vec3 goal(0, 0, 5);
  ASSERT_TRUE(crowd.SetDestination(id, goal));
  EXPECT_TRUE(crowd.PathPending(id));
  // Before the plan exists the distance is the straight line, never a false 0.
  EXPECT_NEAR(crowd.RemainingDistance(id), 10.0f, 0.2f);
  crowd.Update(kDt);
  EXPECT_FALSE(crowd.PathPending(id));
  EXPECT_EQ(crowd.PathStatus(id), NavPathStatus::Complete);
  const float around = crowd.RemainingDistance(id);
  EXPECT_GT(around, 2 * std::sqrt(125.0f) - 0.5f);

  float t = WalkUntilNear(id, goal, 0.1f, 30);
  ASSERT_GT(t, 0) << "never arrived; stuck at x=" << crowd.Position(id).x
                  << " z=" << crowd.Position(id).z;
  EXPECT_FALSE(enteredWall);
  // Speed respected: never faster, and the trip took at least path / speed.
  EXPECT_LE(maxSpeedSeen, 4.0f + 1e-3f);
  EXPECT_GE(t, around / 4.0f - 0.1f);
  EXPECT_LT(t, around / 4.0f * 1.6f + 1.0f);
  EXPECT_LT(crowd.RemainingDistance(id), 0.1f);
}

TEST_F(CrowdOnWallLevel, SpeedTableEachAgentKeepsToItsOwnTopSpeed) {
  // Agents out of each other's neighbourhood (12 radii), each walking down an open lane.
  const float speeds[] = {1.0f, 3.5f, 8.5f};
  std::vector<CrowdAgentId> ids;
  for (int i = 0; i < 3; ++i) {
    float x = -16.0f + i * 12.0f;
    ids.push_back(crowd.Add({x, 0, 3}, CrowdAgentParams{.speed = speeds[i], .acceleration = 100}));
    ASSERT_TRUE(ids.back());
    ASSERT_TRUE(crowd.SetDestination(ids.back(), {x, 0, 15}));
  }
  std::vector<float> top(3, 0);
  for (int f = 0; f < 60; ++f) {  // one second
    crowd.Update(kDt);
    for (int i = 0; i < 3; ++i) top[i] = std::max(top[i], Flat(crowd.Velocity(ids[i])));
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_LE(top[i], speeds[i] + 1e-3f) << speeds[i];
    EXPECT_GT(top[i], speeds[i] * 0.95f) << speeds[i];
    EXPECT_NEAR(crowd.Position(ids[i]).z - 3.0f, speeds[i] * (1.0f - kDt), 0.25f) << speeds[i];
  }
}

TEST_F(CrowdOnWallLevel, StoppedAgentKeepsItsPathAndResumes) {
  CrowdAgentId id = crowd.Add({-15, 0, 5}, CrowdAgentParams{.speed = 5});
  ASSERT_TRUE(crowd.SetDestination(id, {15, 0, 5}));
  for (int f = 0; f < 30; ++f) crowd.Update(kDt);
  ASSERT_TRUE(crowd.SetStopped(id, true));
  for (int f = 0; f < 60; ++f) crowd.Update(kDt);
  const Vec3 held = crowd.Position(id);
  for (int f = 0; f < 30; ++f) crowd.Update(kDt);
  EXPECT_LT(Flat(crowd.Position(id) - held), 1e-3f);
  EXPECT_LT(Flat(crowd.Velocity(id)), 1e-3f);
  EXPECT_TRUE(crowd.IsStopped(id));
  EXPECT_TRUE(crowd.HasDestination(id));
  crowd.SetStopped(id, false);
  EXPECT_GT(WalkUntilNear(id, {15, 0, 5}, 0.1f, 20), 0);
}

TEST_F(CrowdOnWallLevel, StoppingDistanceHaltsShortOfTheDestination) {
  CrowdAgentId id = crowd.Add({-15, 0, 5}, CrowdAgentParams{.speed = 4, .stoppingDistance = 3});
  ASSERT_TRUE(crowd.SetDestination(id, {5, 0, 5}));
  for (int f = 0; f < 60 * 10; ++f) crowd.Update(kDt);
  const float rest = crowd.RemainingDistance(id);
  EXPECT_LE(rest, 3.0f);
  EXPECT_GT(rest, 1.5f);  // braked from 4 m/s at 8 m/s²: about 1 m inside
  EXPECT_LT(Flat(crowd.Velocity(id)), 1e-3f);
}

TEST_F(CrowdOnWallLevel, ZeroStepMovesNothing) {
  CrowdAgentId id = crowd.Add({-15, 0, 5}, CrowdAgentParams{});
  crowd.SetDestination(id, {15, 0, 5});
  for (int f = 0; f < 20; ++f) crowd.Update(kDt);
  const Vec3 p = crowd.Position(id), v = crowd.Velocity(id);
  crowd.Update(0);
  crowd.Update(-1);
  crowd.Update(NAN);
  EXPECT_EQ(crowd.Position(id), p);
  EXPECT_EQ(crowd.Velocity(id), v);
}

TEST_F(CrowdOnWallLevel, IdsStayStableThroughWarpsAndDieWithRemove) {
  CrowdAgentId a = crowd.Add({-5, 0, 5}, CrowdAgentParams{});
  CrowdAgentId b = crowd.Add({5, 0, 5}, CrowdAgentParams{});
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(crowd.SetDestination(b, {5, 0, 15}));
  // Warping b frees its DetourCrowd slot and takes another: ids must not care.
  ASSERT_TRUE(crowd.Warp(b, {8, 0, -8}));
  EXPECT_LT(Flat(crowd.Position(b) - Vec3(8, 0, -8)), 0.05f);
  EXPECT_LT(Flat(crowd.Position(a) - Vec3(-5, 0, 5)), 0.05f);
  EXPECT_TRUE(crowd.HasDestination(b));        // the warp keeps where it was going
  EXPECT_FALSE(crowd.Warp(b, {500, 0, 500}));  // no mesh there: stays put
  EXPECT_LT(Flat(crowd.Position(b) - Vec3(8, 0, -8)), 0.05f);

  ASSERT_TRUE(crowd.Remove(a));
  EXPECT_FALSE(crowd.IsValid(a));
  EXPECT_FALSE(crowd.Remove(a));
  EXPECT_FALSE(crowd.SetDestination(a, {0, 0, 0}));
  // A new agent may reuse a's slot but never its id.
  CrowdAgentId c = crowd.Add({-5, 0, 8}, CrowdAgentParams{});
  ASSERT_TRUE(c);
  EXPECT_NE(c, a);
  EXPECT_FALSE(crowd.IsValid(a));
  EXPECT_TRUE(crowd.IsValid(b));
  EXPECT_EQ(crowd.AgentCount(), 2);
  EXPECT_FALSE(crowd.IsValid(CrowdAgentId{}));
}

TEST_F(CrowdOnWallLevel, AgentsAreNotPlacedOffTheMeshOrPastCapacity) {
  EXPECT_FALSE(crowd.Add({500, 0, 500}, CrowdAgentParams{}));
  EXPECT_FALSE(crowd.Add({0, 1.5f, 0}, CrowdAgentParams{.areaMask = 0}));
  EXPECT_EQ(crowd.AgentCount(), 0);

  auto small = turf_test::TestSettings();
  small.crowd.maxAgents = 3;
  NavMesh m;
  ASSERT_EQ(m.Bake(turf_test::WallLevel(), small, "small"), NavStatus::Ok);
  Crowd c;
  ASSERT_TRUE(c.Init(m));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(c.Add({-15.0f + i * 2, 0, 5}, CrowdAgentParams{}));
  EXPECT_FALSE(c.Add({5, 0, 5}, CrowdAgentParams{}));
}

TEST_F(CrowdOnWallLevel, OutsideMovesSlideAlongTheMeshAndWallsStopThem) {
  CrowdAgentId id = crowd.Add({0, 0, 3}, CrowdAgentParams{});
  ASSERT_TRUE(crowd.Move(id, {1, 0, 2.5f}));
  EXPECT_LT(Flat(crowd.Position(id) - Vec3(1, 0, 2.5f)), 0.01f);
  // Pushed into the wall: it stops at the mesh edge, a radius off the wall.
  ASSERT_TRUE(crowd.Move(id, {1, 0, 0.6f}));
  EXPECT_GE(crowd.Position(id).z, 0.5f + 0.5f - 0.3f);
  // A long jump is a warp, across the wall too.
  ASSERT_TRUE(crowd.Move(id, {1, 0, -6}));
  EXPECT_LT(Flat(crowd.Position(id) - Vec3(1, 0, -6)), 0.05f);
}

TEST_F(CrowdOnWallLevel, HeadOnAgentsAvoidEachOther) {
  CrowdAgentId a = crowd.Add({-10, 0, 6}, CrowdAgentParams{.speed = 3});
  CrowdAgentId b = crowd.Add({10, 0, 6}, CrowdAgentParams{.speed = 3});
  crowd.SetDestination(a, {10, 0, 6});
  crowd.SetDestination(b, {-10, 0, 6});
  float closest = 100;
  for (int f = 0; f < 60 * 12; ++f) {
    crowd.Update(kDt);
    closest = std::min(closest, Flat(crowd.Position(a) - crowd.Position(b)));
  }
  EXPECT_GT(closest, 0.9f);  // two radii of 0.5, a little give allowed
  EXPECT_LT(Flat(crowd.Position(a) - Vec3(10, 0, 6)), 0.3f);
  EXPECT_LT(Flat(crowd.Position(b) - Vec3(-10, 0, 6)), 0.3f);
}

TEST_F(CrowdOnWallLevel, FollowersReAimingEveryFrameStillArrive) {
  // The leader's position changes a little each frame, as a walking leader's does.
  CrowdAgentId id = crowd.Add({-15, 0, -10}, CrowdAgentParams{.speed = 6});
  Vec3 leader(-5, 0, 8);
  for (int f = 0; f < 60 * 8; ++f) {
    leader.x += 1.5f * kDt;
    ASSERT_TRUE(crowd.SetDestination(id, leader));
    crowd.Update(kDt);
  }
  EXPECT_LT(Flat(crowd.Position(id) - leader), 0.5f);
  EXPECT_FALSE(InsideWall(crowd.Position(id), 0.0f));
}

TEST(Crowd, HoldsAThousandAgents) {
  engine::NavGeometry g;
  g.AddGroundQuad({.centre = {0, 0, 0}, .size = {80, 80}});
  auto settings = turf_test::TestSettings();
  NavMesh mesh;
  ASSERT_EQ(mesh.Bake(g, settings, "field"), NavStatus::Ok);
  Crowd crowd;
  ASSERT_TRUE(crowd.Init(mesh));
  std::vector<CrowdAgentId> ids;
  for (int i = 0; i < 1000; ++i) {
    Vec3 p(-35.0f + (i % 40) * 1.8f, 0, -35.0f + (i / 40) * 1.8f);
    ids.push_back(crowd.Add(p, CrowdAgentParams{.radius = 0.4f}));
    ASSERT_TRUE(ids.back()) << i;
    crowd.SetDestination(ids.back(), -p);
  }
  EXPECT_EQ(crowd.AgentCount(), 1000);
  for (int f = 0; f < 120; ++f) crowd.Update(kDt);
  int moved = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    Vec3 start(-35.0f + (i % 40) * 1.8f, 0, -35.0f + (i / 40) * 1.8f);
    moved += Flat(crowd.Position(ids[i]) - start) > 0.5f;
  }
  EXPECT_GT(moved, 900);
}

}  // namespace

// A soldier holding his slot re-aims at it every frame; only a destination
// that really moved costs a nearest-polygon search.
TEST_F(CrowdOnWallLevel, UnmovedDestinationIsNotSearchedAgain) {
  CrowdAgentId id = crowd.Add({-15, 0, 5}, CrowdAgentParams{.speed = 4});
  const Vec3 slot(-8, 0, 6);
  ASSERT_TRUE(crowd.SetDestination(id, slot));
  const uint64_t searches = crowd.destinationSearches();
  for (int f = 0; f < 30; ++f) {
    // Jitter of a few millimetres, as a parent's world/local round trip gives.
    ASSERT_TRUE(crowd.SetDestination(id, slot + Vec3(0.002f * (f % 3), 0, -0.001f * (f % 2))));
    crowd.Update(kDt);
  }
  EXPECT_EQ(crowd.destinationSearches(), searches);
  // A creep of 5 mm a frame is below the threshold each time, yet adds up:
  // the destination is searched again every few frames and the agent arrives.
  Vec3 creeping = slot;
  for (int f = 0; f < 60 * 6; ++f) {
    creeping.x += 0.005f;
    ASSERT_TRUE(crowd.SetDestination(id, creeping));
    crowd.Update(kDt);
  }
  const uint64_t creepSearches = crowd.destinationSearches() - searches;
  EXPECT_GT(creepSearches, 40u);
  EXPECT_LT(creepSearches, 60u * 6u / 3u);
  EXPECT_LT(Flat(crowd.Position(id) - creeping), 0.3f);
}

// Followers switch to the cheaper avoidance and back; a packed group of them
// walking behind a moving point still keeps apart and keeps up.
TEST_F(CrowdOnWallLevel, FollowersUseCheapAvoidanceAndStillKeepApart) {
  std::vector<CrowdAgentId> ids;
  std::vector<Vec3> offsets;
  for (int i = 0; i < 12; ++i) {
    offsets.emplace_back(static_cast<float>(i % 4) * 1.2f - 1.8f, 0,
                         static_cast<float>(i / 4) * 1.2f);
    ids.push_back(crowd.Add(Vec3(-14, 0, 4) + offsets.back(), CrowdAgentParams{.speed = 5}));
    ASSERT_TRUE(ids.back());
  }
  Vec3 leader(-12, 0, 5);
  float closest = 100;
  for (int f = 0; f < 60 * 6; ++f) {
    leader.x += 2.0f * kDt;
    for (size_t i = 0; i < ids.size(); ++i) ASSERT_TRUE(crowd.SetDestination(ids[i], leader + offsets[i]));
    crowd.Update(kDt);
    if (f < 30) continue;  // they start on top of their slots' neighbours
    for (size_t i = 0; i < ids.size(); ++i)
      for (size_t j = i + 1; j < ids.size(); ++j)
        closest = std::min(closest, Flat(crowd.Position(ids[i]) - crowd.Position(ids[j])));
  }
  for (CrowdAgentId id : ids) EXPECT_TRUE(crowd.IsFollowing(id));
  EXPECT_GT(closest, 0.6f);
  for (size_t i = 0; i < ids.size(); ++i)
    EXPECT_LT(Flat(crowd.Position(ids[i]) - (leader + offsets[i])), 1.0f) << i;
  // A new order far away is no longer following; nor is an agent without a path.
  ASSERT_TRUE(crowd.SetDestination(ids[0], {10, 0, -10}));
  EXPECT_FALSE(crowd.IsFollowing(ids[0]));
  crowd.SetDestination(ids[1], leader + offsets[1] + Vec3(0.2f, 0, 0));
  ASSERT_TRUE(crowd.ResetPath(ids[1]));
  EXPECT_FALSE(crowd.IsFollowing(ids[1]));
}
