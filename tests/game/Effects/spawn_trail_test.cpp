/*
 * Follows a spawn trail from take-off to switch-off: MoveToTarget flies it along a raised curve,
 * emission stops on arrival, and the object stays active until its last particles can have faded.
 * The tests step the harness to just before and just after these moments, so the flight times and
 * particle lives chosen here decide the frame counts. One test runs the same flight through the
 * effect pool.
 */
#include <gtest/gtest.h>

#include "Gameplay/Effects/FxPool.h"
#include "Gameplay/Effects/UnitSpawnTrail.h"
#include "engine/core/object.h"
#include "engine/fx/particle_library.h"
#include "engine/fx/particle_system.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

using engine::Quaternion;
using engine::Vector3;

// A looping trail whose particles may live up to maxLife seconds.
engine::Template Trail(float minLife, float maxLife) {
  engine::EffectDesc e;
  e.name = "Trail";
  e.system.looping = true;
  e.system.startLifetime = engine::MinMax(minLife, maxLife);
  e.system.rateOverTime = 40;
  // In world space the particles stay where they were emitted while the trail flies on, so they
  // outlast the arrival and need the fade time.
  e.system.simulationSpace = engine::SimulationSpace::World;
  return UnitSpawnTrail::WithTrail(engine::MakeEffectTemplate(e));
}

class SpawnTrailTest : public ::testing::Test {
 protected:
  UnitSpawnTrail& Make(bool withParticles) {
    engine::Object& o = withParticles ? h.world().Instantiate(Trail(0.2f, 0.5f))
                                      : h.world().CreateObject("BareTrail");
    // The template already carries the component through WithTrail; just the bare object needs it
    // added.
    if (!withParticles) o.AddComponent<UnitSpawnTrail>();
    return *o.GetComponent<UnitSpawnTrail>();
  }
  engine::testing::Harness h;
};

TEST_F(SpawnTrailTest, FliesARaisedCurveToTheTargetInTheReachTime) {
  UnitSpawnTrail& trail = Make(true);
  trail.transform().setPosition({0, 1, 0});
  trail.MoveToTarget(0.8f, {4, 1, 4});
  EXPECT_TRUE(trail.ParticleSystem->isPlaying());
  h.Step(h.FramesFor(0.4));
  Vector3 mid = trail.transform().position();
  EXPECT_GT(mid.y, 1.5f);  // above the straight line between two points at height 1
  // The two halves make up the 0.8 s flight, and the extra frame absorbs rounding at the arrival.
  h.Step(h.FramesFor(0.4) + 1);
  Vector3 end = trail.transform().position();
  EXPECT_NEAR(end.x, 4, 1e-3);
  EXPECT_NEAR(end.y, 1, 1e-3);
  EXPECT_NEAR(end.z, 4, 1e-3);
  EXPECT_FALSE(trail.ParticleSystem->isEmitting());
  EXPECT_TRUE(trail.gameObject().activeSelf());  // its last particles fade out first

  // 0.5 s is the longest particle life given to Trail, so by now the last particle is gone.
  h.Step(h.FramesFor(0.5) + 1);
  EXPECT_FALSE(trail.gameObject().activeSelf());
}

TEST_F(SpawnTrailTest, WithoutParticlesItIsSwitchedOffRightAfterArriving) {
  UnitSpawnTrail& trail = Make(false);
  trail.MoveToTarget(0.25f, {2, 0, 0});
  // Stops two frames short of the arrival; the three further frames end one frame past it, with no
  // fade to wait for.
  h.Step(h.FramesFor(0.25) - 2);
  EXPECT_TRUE(trail.gameObject().activeSelf());
  h.Step(3);
  EXPECT_FALSE(trail.gameObject().activeSelf());
  EXPECT_NEAR(trail.transform().position().x, 2, 1e-3);
}

TEST_F(SpawnTrailTest, TheFadeOfAnEarlierFlightLeavesALaterFlightAlone) {
  UnitSpawnTrail& trail = Make(true);
  trail.MoveToTarget(0.2f, {3, 0, 0});
  h.Step(h.FramesFor(0.2) + 1);  // arrived: flight 1 switches the trail off 0.5 s from now
  ASSERT_FALSE(trail.ParticleSystem->isEmitting());

  // Taken back early and flown again, as the pool does once the particles are gone.
  trail.gameObject().SetActive(false);
  trail.gameObject().SetActive(true);
  trail.MoveToTarget(1.5f, {-3, 0, 0});
  // 0.6 s is longer than the 0.5 s fade left from flight 1, so a switch-off still pending from it
  // would strike here, while flight 2 has 0.9 s to go.
  h.Step(h.FramesFor(0.6));
  EXPECT_TRUE(trail.gameObject().activeSelf());
  EXPECT_TRUE(trail.IsFlying());
  EXPECT_TRUE(trail.ParticleSystem->isEmitting());

  h.Step(h.FramesFor(0.9) + 1);  // flight 2 arrives
  EXPECT_NEAR(trail.transform().position().x, -3, 1e-3);
  h.Step(h.FramesFor(0.5) + 1);
  EXPECT_FALSE(trail.gameObject().activeSelf());
}

TEST_F(SpawnTrailTest, GoesBackToThePoolAfterItsFlight) {
  auto& pool = h.world().CreateObject("FxPool").AddComponent<FxPool>(
      std::vector<FxPool::PoolItem>{{"FX_Trail_Fire_01", Trail(0.1f, 0.3f), 1}});
  engine::ParticleSystem* fx = pool.Spawn("FX_Trail_Fire_01", {0, 1, 0}, Quaternion::Identity());
  ASSERT_NE(fx, nullptr);
  fx->GetComponent<UnitSpawnTrail>()->MoveToTarget(0.8f, {0, 1.05f, 5});
  h.Step(h.FramesFor(0.8) + 2);
  // After the 0.8 s flight the particles can live up to 0.3 s more, so the pool must not have the
  // instance back yet.
  EXPECT_EQ(pool.IdleCount("FX_Trail_Fire_01"), 0);
  h.Step(h.FramesFor(0.3) + 2);
  EXPECT_EQ(pool.IdleCount("FX_Trail_Fire_01"), 1);
  EXPECT_FALSE(fx->gameObject().activeSelf());
}

TEST_F(SpawnTrailTest, ATrailDestroyedMidFlightLeavesNothingPending) {
  UnitSpawnTrail& trail = Make(true);
  trail.MoveToTarget(0.1f, {1, 0, 0});
  // One frame past the 0.1 s flight the trail has arrived and its 0.5 s fade is pending. Stepping
  // a full second after the destruction passes that deadline; the test succeeds by getting through
  // it.
  h.Step(h.FramesFor(0.1) + 1);
  h.world().Destroy(trail.gameObject());
  h.Step(h.FramesFor(1.0));
  SUCCEED();
}

}  // namespace
}  // namespace Quorvane
