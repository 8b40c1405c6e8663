/*
 * Runs particle systems frame by frame in a test world and checks emission, lifetime, play and
 * stop, simulation space, shapes, appearance and drawing. A step lasts 1/64 second, which a float
 * holds exactly, so the tests turn frame counts into exact times. Particles are born during a step
 * and start ageing in the next one, which is why many tests take one step first and count time
 * from there. Most descriptions start from OneShot, and the fixture's Make turns them into
 * components that play at once unless playOnAwake is off.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/particles.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/testing/harness.h"

namespace {

using engine::MinMax;
using engine::Object;
using engine::ParticleBurst;
using engine::ParticleShape;
using engine::ParticleSystem;
using engine::ParticleSystemDesc;
using engine::SimulationSpace;
using engine::Vector3;

// A one-shot system that emits only what a test asks of it.
ParticleSystemDesc OneShot(float duration = 1, float lifetime = 10) {
  ParticleSystemDesc d;
  d.duration = duration;
  d.looping = false;
  // Without a rate, bursts are the sole source of particles, so the expected counts are plain
  // sums.
  d.rateOverTime = 0;
  // A single float becomes a range with equal ends. The default of 10 seconds outlasts the short
  // tests, so their counts do not drop through ageing.
  d.startLifetime = lifetime;
  // Particles stay where they were born unless a test gives them speed or gravity.
  d.startSpeed = 0;
  return d;
}

struct Fx : testing::Test {
  engine::testing::Harness h;

  ParticleSystem& Make(const ParticleSystemDesc& d, const char* name = "Fx", Object* parent = nullptr) {
    // The world takes a parent transform, not a parent object; null puts the new object at the top
    // level.
    Object& o = h.world().CreateObject(name, parent ? &parent->transform() : nullptr);
    return o.AddComponent<ParticleSystem>(d);
  }
};

TEST_F(Fx, BurstsFireWhenTheCycleClockPassesThem) {
  ParticleSystemDesc d = OneShot();
  d.bursts = {ParticleBurst{0, 5}, ParticleBurst{0.5f, 7}};
  ParticleSystem& ps = Make(d);
  EXPECT_TRUE(ps.isPlaying());  // play on awake
  EXPECT_EQ(ps.particleCount(), 0);
  h.Step();
  EXPECT_EQ(ps.particleCount(), 5);
  // A frame fires the bursts from its start time up to, but not including, its end time. The frame
  // that ends at 0.5 leaves the second burst alone, and the next one, starting at 0.5, fires it.
  h.Step(31);  // clock at 32/64: the second burst is due in the next frame
  EXPECT_EQ(ps.particleCount(), 5);
  h.Step();
  EXPECT_EQ(ps.particleCount(), 12);
  // This makes 97 frames, well past the one-second cycle, so neither burst may fire again.
  h.Step(64);
  EXPECT_EQ(ps.emittedCount(), 12);
  EXPECT_FALSE(ps.isEmitting());
}

TEST_F(Fx, LoopingCyclesFireTheirBurstsAgain) {
  // Half a second is 32 frames per cycle.
  ParticleSystemDesc d = OneShot(0.5f);
  d.looping = true;
  d.bursts = {ParticleBurst{0, 3}};
  ParticleSystem& ps = Make(d);
  h.Step(64);  // cycles start at frames 1 and 33
  EXPECT_EQ(ps.emittedCount(), 6);
  h.Step();
  // Frame 65 opens the third cycle: 3 bursts of 3.
  EXPECT_EQ(ps.emittedCount(), 9);
  EXPECT_TRUE(ps.isEmitting());
}

TEST_F(Fx, RateOverTimeEmitsItsCountPerSecond) {
  // The expected count is rate times seconds, rounded down: 20 per second over 128 frames is 40,
  // and 3 per second over 32 frames is 1.5, so 1. Without looping, time past the one-second
  // duration adds nothing, so 192 frames still give 10.
  struct Case {
    float rate;
    bool looping;
    int frames;
    int expected;
  } cases[] = {
      {10, false, 64, 10},   // one cycle of one second
      {10, false, 192, 10},  // nothing after the cycle ends
      {20, true, 128, 40},   // looping goes on
      {3, true, 32, 1},      // half a second of 3 per second: the carry holds the half
  };
  for (const Case& c : cases) {
    ParticleSystemDesc d = OneShot();
    d.rateOverTime = c.rate;
    d.looping = c.looping;
    ParticleSystem& ps = Make(d);
    h.Step(c.frames);
    EXPECT_EQ(ps.emittedCount(), c.expected) << "rate " << c.rate << " frames " << c.frames;
    // Removes the system so that the next case does not run beside it.
    h.world().Destroy(ps.gameObject());
    h.Step();
  }
}

TEST_F(Fx, MaxParticlesCapsTheLivingCount) {
  ParticleSystemDesc d = OneShot();
  d.bursts = {ParticleBurst{0, 50}};
  d.maxParticles = 20;
  ParticleSystem& ps = Make(d);
  h.Step();
  // The burst asks for 50, and the 30 above the cap are not made.
  EXPECT_EQ(ps.particleCount(), 20);
}

TEST_F(Fx, ConstantLifetimeEndsEveryParticleTogether) {
  // The cycle ends after 0.1 s but the particles live 0.5 s, so what keeps the system alive later
  // in the test is its particles, not its emission.
  ParticleSystemDesc d = OneShot(0.1f, 0.5f);
  d.bursts = {ParticleBurst{0, 8}};
  ParticleSystem& ps = Make(d);
  h.Step();
  for (const auto& p : ps.particles()) EXPECT_FLOAT_EQ(p.lifetime, 0.5f);
  h.Step(31);  // aged 31/64 s
  EXPECT_EQ(ps.particleCount(), 8);
  EXPECT_TRUE(ps.IsAlive());
  // A particle dies on reaching its lifetime, not on passing it: 32/64 equals 0.5 exactly.
  h.Step();  // aged 0.5 s
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.IsAlive());
  EXPECT_FALSE(ps.isPlaying());
}

TEST_F(Fx, LifetimeBetweenTwoConstantsSpreadsOverTheRange) {
  ParticleSystemDesc d = OneShot(0.1f);
  d.startLifetime = MinMax(0.25f, 0.75f);
  // With 200 draws it is practically certain that some fall in the lowest and the highest tenth of
  // the range, which the 0.3 and 0.7 limits below rely on.
  d.bursts = {ParticleBurst{0, 200}};
  ParticleSystem& ps = Make(d);
  h.Step();
  float lo = 1e9f, hi = -1e9f;
  for (const auto& p : ps.particles()) {
    lo = std::min(lo, p.lifetime);
    hi = std::max(hi, p.lifetime);
  }
  EXPECT_GE(lo, 0.25f);
  EXPECT_LE(hi, 0.75f);
  EXPECT_LT(lo, 0.3f);
  EXPECT_GT(hi, 0.7f);
  // Nobody dies before the shorter end, some die on the way, the last one by the longer end.
  h.Step(15);
  // Aged 15/64, about 0.234 s, just under the shortest possible life of 0.25 s.
  EXPECT_EQ(ps.particleCount(), 200);
  // Now aged 32/64 = 0.5 s, the middle of the range.
  h.Step(17);
  EXPECT_GT(ps.particleCount(), 0);
  EXPECT_LT(ps.particleCount(), 200);
  EXPECT_TRUE(ps.IsAlive());
  // Now aged 48/64 = 0.75 s, the longest possible life.
  h.Step(16);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.IsAlive());
  // The trail's fade-out waits for the longest life.
  EXPECT_FLOAT_EQ(d.startLifetime.Max(), 0.75f);
}

TEST_F(Fx, StopEmittingLetsParticlesDieAndIsAliveFollowsTheChildren) {
  ParticleSystemDesc parent;
  // One particle per frame, so the youngest one is hardly older than the moment of Stop.
  parent.rateOverTime = 64;
  parent.startLifetime = 0.5f;
  ParticleSystemDesc child = parent;
  // Twice the root's lifetime, so there is a stretch in which just the child still has particles.
  child.startLifetime = 1;
  ParticleSystem& root = Make(parent, "Root");
  ParticleSystem& kid = Make(child, "Kid", &root.gameObject());
  h.Step(32);
  ASSERT_GT(root.particleCount(), 0);
  ASSERT_GT(kid.particleCount(), 0);

  root.Stop();  // children included, living particles stay
  EXPECT_FALSE(root.isEmitting());
  EXPECT_FALSE(kid.isEmitting());
  EXPECT_FALSE(root.isPlaying());
  EXPECT_GT(kid.particleCount(), 0);
  EXPECT_TRUE(root.IsAlive());
  // Taken right after Stop; the same sum at the end proves that nothing was emitted while the
  // particles died out.
  int emitted = root.emittedCount() + kid.emittedCount();

  h.Step(32);  // the root's particles have lived their half second
  EXPECT_EQ(root.particleCount(), 0);
  EXPECT_FALSE(root.IsAlive(false));
  // The root has no particles left, so this answer comes from the child. The call without an
  // argument gives the same answer, so children are included by default.
  EXPECT_TRUE(root.IsAlive(true));
  EXPECT_TRUE(root.IsAlive());

  h.Step(32);
  EXPECT_FALSE(root.IsAlive());
  EXPECT_FALSE(kid.IsAlive());
  EXPECT_EQ(root.emittedCount() + kid.emittedCount(), emitted);
}

TEST_F(Fx, StopAndClearOrClearAloneEmptyAtOnce) {
  ParticleSystemDesc d;
  d.rateOverTime = 64;
  ParticleSystem& root = Make(d, "Root");
  ParticleSystem& kid = Make(d, "Kid", &root.gameObject());
  h.Step(8);
  // Clear removes particles without stopping emission, and false limits it to this system.
  root.Clear(false);
  EXPECT_EQ(root.particleCount(), 0);
  EXPECT_GT(kid.particleCount(), 0);
  EXPECT_TRUE(root.isEmitting());
  // The first argument includes the children; the second removes living particles at once instead
  // of letting them age out.
  root.Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(root.IsAlive());
  // Stopping only the parent leaves the child emitting.
  root.Play();
  h.Step(4);
  root.Stop(false);
  EXPECT_TRUE(kid.isEmitting());
  EXPECT_TRUE(root.IsAlive());
}

TEST_F(Fx, PlayStartsChildrenAndRestartsAStoppedCycle) {
  ParticleSystemDesc d = OneShot(0.25f, 0.25f);
  d.playOnAwake = false;
  d.bursts = {ParticleBurst{0, 4}};
  ParticleSystem& root = Make(d, "Root");
  ParticleSystem& kid = Make(d, "Kid", &root.gameObject());
  h.Step(4);
  EXPECT_FALSE(root.IsAlive());
  root.Play();
  // Play takes effect immediately, before a step has run; the particles follow in the next step.
  EXPECT_TRUE(kid.isPlaying());
  h.Step();
  EXPECT_EQ(root.particleCount() + kid.particleCount(), 8);
  root.Play();  // already playing: no second burst
  h.Step();
  EXPECT_EQ(root.emittedCount() + kid.emittedCount(), 8);
  // Play restarts a system that has ended, so both have to run out first. Cycle and lifetime are a
  // quarter second, 16 frames, and 100 is a generous bound.
  ASSERT_TRUE(h.StepUntil([&] { return !root.IsAlive(); }, 100));
  root.Play();
  h.Step();
  // emittedCount adds up over restarts: 8 from the first run and 8 from the second.
  EXPECT_EQ(root.emittedCount() + kid.emittedCount(), 16);
}

TEST_F(Fx, StandsStillAtTimeScaleZeroAndRunsSlowerBelowOne) {
  ParticleSystemDesc d;
  d.rateOverTime = 10;
  d.startSpeed = 2;
  // Long enough that the cycle clock does not wrap, so the times can be compared by plain
  // addition.
  d.duration = 100;
  d.simulationSpace = SimulationSpace::World;
  ParticleSystem& ps = Make(d);
  h.Step(32);
  // Has to be taken before the time scale drops to zero, as the frozen particles are compared with
  // it one by one.
  auto before = ps.particles();
  float clock = ps.time();
  h.world().time().setTimeScale(0);
  h.Step(200);
  ASSERT_EQ(ps.particleCount(), static_cast<int>(before.size()));
  for (size_t i = 0; i < before.size(); ++i) {
    // Compared exactly: at time scale zero not even a rounding error may creep in.
    EXPECT_EQ(ps.particles()[i].position, before[i].position);
    EXPECT_EQ(ps.particles()[i].age, before[i].age);
  }
  EXPECT_EQ(ps.time(), clock);

  h.world().time().setTimeScale(0.5f);
  int emitted = ps.emittedCount();
  // 128 frames of 1/64 s at half speed give 1 second, so 10 particles at a rate of 10.
  h.Step(128);  // one scaled second
  EXPECT_EQ(ps.emittedCount() - emitted, 10);
  EXPECT_FLOAT_EQ(ps.time(), clock + 1);
}

TEST_F(Fx, DeactivationClearsAndReactivationPlaysAfresh) {
  ParticleSystemDesc d = OneShot(0.5f, 5);
  d.bursts = {ParticleBurst{0, 6}};
  ParticleSystem& ps = Make(d);
  h.Step(2);
  EXPECT_EQ(ps.particleCount(), 6);
  // Clears at once, without waiting for a step.
  ps.gameObject().SetActive(false);
  EXPECT_FALSE(ps.IsAlive());
  h.Step(4);
  ps.gameObject().SetActive(true);
  EXPECT_TRUE(ps.isPlaying());
  h.Step();
  EXPECT_EQ(ps.particleCount(), 6);
  // The living count starts over at 6, but emittedCount keeps the 6 from before the deactivation.
  EXPECT_EQ(ps.emittedCount(), 12);
}

TEST_F(Fx, SeededRunsReplayTheSameParticles) {
  auto run = [](uint64_t seed) {
    engine::testing::Harness hh;
    // The seed must be set before the system draws its first random number, or the runs would
    // already differ.
    hh.world().random().Seed(seed);
    ParticleSystemDesc d;
    d.startSpeed = MinMax(1, 4);
    d.startLifetime = MinMax(1, 2);
    d.shape.type = ParticleShape::Type::Sphere;
    d.rateOverTime = 30;
    auto& ps = hh.world().CreateObject("Fx").AddComponent<ParticleSystem>(d);
    // 40 frames are 0.625 s, less than the shortest life of 1 s, so the positions include every
    // particle emitted.
    hh.Step(40);
    std::vector<Vector3> out;
    for (const auto& p : ps.particles()) out.push_back(p.position);
    return out;
  };
  auto a = run(7), b = run(7), c = run(8);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(Fx, WorldSpaceParticlesStayBehindAMovingEmitterLocalOnesFollow) {
  ParticleSystemDesc d = OneShot();
  d.bursts = {ParticleBurst{0, 1}};
  // With no radius the particle is born exactly at the emitter, so its position can be compared
  // with known coordinates.
  d.shape.radius = 0;
  d.simulationSpace = SimulationSpace::World;
  ParticleSystem& world = Make(d, "World");
  d.simulationSpace = SimulationSpace::Local;
  ParticleSystem& local = Make(d, "Local");
  // Moved before the first step, since that is when the particle is born and takes its starting
  // place.
  world.transform().setPosition({1, 2, 3});
  local.transform().setPosition({1, 2, 3});
  h.Step();
  world.transform().setPosition({10, 0, 0});
  local.transform().setPosition({10, 0, 0});
  h.Step();
  // The world particle keeps its birth position. The local one is stored relative to the emitter,
  // and WorldPosition applies the emitter's present transform to it.
  EXPECT_EQ(world.WorldPosition(world.particles()[0]), Vector3(1, 2, 3));
  EXPECT_EQ(local.WorldPosition(local.particles()[0]), Vector3(10, 0, 0));
}

TEST_F(Fx, GravityPullsDownInWorldSpace) {
  ParticleSystemDesc d = OneShot(1, 5);
  d.bursts = {ParticleBurst{0, 1}};
  d.shape.radius = 0;
  d.gravity = 1;
  d.simulationSpace = SimulationSpace::Local;
  ParticleSystem& ps = Make(d);
  // Upside down: world down is local up, and the particle must still fall in the world.
  ps.transform().setEulerAngles({180, 0, 0});
  // The birth frame; the 64 frames after it make one second of falling.
  h.Step();
  h.Step(64);
  Vector3 p = ps.WorldPosition(ps.particles()[0]);
  // Half of 9.81 times one second squared is 4.905. Integrating in steps of 1/64 s can be off by
  // about 9.81/128 = 0.077, which the tolerance allows for.
  EXPECT_NEAR(p.y, -0.5f * 9.81f, 0.15f);
  EXPECT_NEAR(p.x, 0, 1e-4f);
}

TEST_F(Fx, ShapesPlaceAndAimParticlesAsDescribed) {
  struct Case {
    ParticleShape::Type type;
    const char* name;
  } cases[] = {{ParticleShape::Type::Sphere, "sphere"},
               {ParticleShape::Type::Hemisphere, "hemisphere"},
               {ParticleShape::Type::Cone, "cone"},
               {ParticleShape::Type::Circle, "circle"}};
  for (const Case& c : cases) {
    ParticleSystemDesc d = OneShot();
    d.bursts = {ParticleBurst{0, 300}};
    d.startSpeed = 1;
    // Type, radius 2 and cone angle 30 degrees, the limits checked below.
    d.shape = {c.type, 2, 30};
    ParticleSystem& ps = Make(d);
    h.Step();
    for (const auto& p : ps.particles()) {
      // One step of flight at speed 1 from where it was born.
      Vector3 born = p.position - p.velocity * p.age;
      // At speed 1 the velocity is itself the unit direction.
      Vector3 dir = p.velocity;
      ASSERT_NEAR(dir.Magnitude(), 1, 1e-4f) << c.name;
      // Holds for all four shapes; the tiny excess absorbs rounding.
      EXPECT_LE(born.Magnitude(), 2.0001f) << c.name;
      // A sphere may aim anywhere. A hemisphere aims upwards, a cone starts on a flat base and
      // stays within its angle of up, and a circle both starts and flies in its plane.
      switch (c.type) {
        case ParticleShape::Type::Sphere:
          break;
        case ParticleShape::Type::Hemisphere:
          EXPECT_GE(dir.y, 0) << c.name;
          break;
        case ParticleShape::Type::Cone:
          EXPECT_NEAR(born.y, 0, 1e-5f) << c.name;
          EXPECT_LE(Vector3::Angle(dir, Vector3::Up()), 30.01f) << c.name;
          break;
        case ParticleShape::Type::Circle:
          EXPECT_NEAR(born.y, 0, 1e-5f) << c.name;
          EXPECT_NEAR(dir.y, 0, 1e-5f) << c.name;
          break;
      }
    }
    h.world().Destroy(ps.gameObject());
    h.Step();
  }
}

TEST_F(Fx, ColourAndSizeChangeOverTheLife) {
  ParticleSystemDesc d = OneShot(1, 1);
  d.bursts = {ParticleBurst{0, 1}};
  d.startColor = engine::Color(1, 0.5f, 0, 1);
  d.colorOverLifetime = true;  // to transparent
  d.startSize = 2;
  d.endSizeScale = 0;
  ParticleSystem& ps = Make(d);
  h.Step();
  // Half of the one-second life, counted from the birth frame.
  h.Step(32);
  const auto& p = ps.particles()[0];
  EXPECT_FLOAT_EQ(p.normalizedAge(), 0.5f);
  engine::Color c = ps.CurrentColor(p);
  EXPECT_FLOAT_EQ(c.r, 1);
  EXPECT_FLOAT_EQ(c.g, 0.5f);
  // Red and green keep their start values while alpha is halfway from 1 to 0.
  EXPECT_FLOAT_EQ(c.a, 0.5f);
  // The size scale runs from 1 to 0, so at half life the start size of 2 is halved.
  EXPECT_FLOAT_EQ(ps.CurrentSize(p), 1);
}

// A camera 10 units behind the origin looking down +z: 10 pixels per unit on a 100 x 100 target.
struct FxView : Fx {
  engine::Camera* cam = nullptr;
  void SetUp() override {
    Object& o = h.world().CreateObject("Main Camera");
    o.transform().setPosition({0, 0, -10});
    cam = &o.AddComponent<engine::Camera>();
    // Half the height of the view in units: 10 units over 100 pixels give 10 pixels per unit.
    cam->orthographicSize = 5;
    cam->SetPixelSize(100, 100);
    cam->backgroundColor = engine::Color::Black();
    engine::Camera::SetMain(h.world(), cam);
  }
  // Makes one motionless particle at a known point once the next step runs. The position is set
  // after Make but before that step, so the particle is born there.
  ParticleSystem& Dot(Vector3 at, float size, engine::Color color) {
    ParticleSystemDesc d = OneShot();
    d.bursts = {ParticleBurst{0, 1}};
    d.shape.radius = 0;
    d.startSize = size;
    d.startColor = color;
    d.sprite = "square";
    d.simulationSpace = SimulationSpace::World;
    ParticleSystem& ps = Make(d);
    ps.transform().setPosition(at);
    return ps;
  }
};

TEST_F(FxView, ParticlesProjectToCameraFacingSquaresFarOnesFirst) {
  Dot({1, 0, 0}, 1, engine::Color::Red());
  // Created second but farther away, so its coming first in the list shows sorting by depth and
  // not creation order.
  Dot({-2, 1, 5}, 2, engine::Color::Blue());
  h.Step();
  auto& fx = h.world().Service<engine::Particles>();
  fx.Build(*cam);
  ASSERT_EQ(fx.quads().size(), 2u);
  const auto& far = fx.quads()[0];
  const auto& near = fx.quads()[1];
  EXPECT_EQ(far.color, engine::Color::Blue());
  // From the camera at z = -10 to the particle at z = 5.
  EXPECT_FLOAT_EQ(far.depth, 15);
  // The centre is 50 - 2 * 10 = 30 across and 50 + 1 * 10 = 60 up, and size 2 spans 20 pixels, so
  // the corner is (20, 50). Being farther away does not shrink it, as the view is orthographic.
  EXPECT_EQ(far.rect, engine::Rect(20, 50, 20, 20));
  EXPECT_EQ(near.rect, engine::Rect(55, 45, 10, 10));
}

TEST_F(FxView, DrawsBetweenTheWorldAndTheCanvas) {
  auto& renderer = h.world().Service<engine::Renderer>();
  renderer.SetDevice(engine::RenderDevice::CreateHeadless(100, 100));
  ASSERT_NE(renderer.device(), nullptr);
  cam->SetPixelSize(0, 0);
  // Covers pixels 40 to 60 in both directions, so it lies half under the green rectangle that
  // starts at 50.
  Dot({0, 0, 0}, 2, engine::Color::Red());
  // A canvas-order drawer covering the right half sits over the particle.
  renderer.AddDrawer(engine::DrawOrder::Canvas, [](engine::RenderDevice& d) {
    d.FillRect({50, 0, 50, 100}, engine::Color::Green());
  });
  h.Step();
  // Both samples lie inside the particle: x = 45 shows it bare, and x = 55 shows whatever was
  // drawn last over it.
  engine::Color left = renderer.device()->ReadPixel(45, 50);
  engine::Color right = renderer.device()->ReadPixel(55, 50);
  EXPECT_GT(left.r, 0.9f);
  EXPECT_LT(left.g, 0.1f);
  EXPECT_GT(right.g, 0.9f);
  EXPECT_LT(right.r, 0.1f);
  // Off the particle: the background.
  EXPECT_LT(renderer.device()->ReadPixel(10, 50).r, 0.1f);
}

}  // namespace
