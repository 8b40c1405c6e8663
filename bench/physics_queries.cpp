// Physics queries over a battlefield-sized scene: 500 colliders of mixed shapes on a 60 x 60 map.
// The budget is 2 ms for 10,000 ray casts; read the median.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace {

using namespace engine;

constexpr int kRays = 10000;

struct Battlefield {
  World world;
  std::vector<Object*> units;
  LayerMask playerRay, aiRay, tiles;

  Battlefield() {
    world.time().setFixedStep(1.0 / 64);
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> u(0, 1);
    // 132 hex tiles of radius 3, flat side to +z, covering the map.
    int tileLayer = Layers::NameToLayer("BenchTiles");
    for (int col = 0; col < 12; ++col)
      for (int row = 0; row < 11; ++row) {
        Object& t = world.CreateObject("tile");
        t.setTag("HexPlatform");
        t.setLayer(tileLayer);
        t.transform().setPosition({-27 + col * 4.5f, 0, -27 + row * 5.196f + (col % 2) * 2.598f});
        auto& hex = t.AddComponent<HexPrismCollider>();
        hex.setRadius(3);
        hex.setHeight(0.8f);
        hex.setCenter({0, -0.4f, 0});
      }
    // 120 walking units (capsule body and sight sphere) and 64 buildings (box body and sight
    // sphere): 368 more colliders.
    const int player = Layers::NameToLayer("PlayerBattleUnit"), ai = Layers::NameToLayer("AIBattleUnit");
    const int playerBuilding = Layers::NameToLayer("PlayerStructureUnit"), aiBuilding = Layers::NameToLayer("AIStructureUnit");
    for (int i = 0; i < 184; ++i) {
      bool building = i >= 120;
      bool isPlayer = i % 2 == 0;
      Object& o = world.CreateObject(building ? "building" : "unit");
      o.setLayer(building ? (isPlayer ? playerBuilding : aiBuilding) : (isPlayer ? player : ai));
      o.transform().setPosition({u(rng) * 56 - 28, building ? 1.6f : 1.05f, u(rng) * 56 - 28});
      o.AddComponent<Rigidbody>().setIsKinematic(true);
      if (building) {
        o.AddComponent<BoxCollider>().setSize({2.5f, 3, 2.5f});
      } else {
        auto& body = o.AddComponent<CapsuleCollider>();
        body.setRadius(0.45f);
        body.setHeight(1.8f);
      }
      auto& sight = o.AddComponent<SphereCollider>();
      sight.setIsTrigger(true);
      sight.setRadius(4);
      sight.setCenter({0, 1, 0});
      units.push_back(&o);
    }
    playerRay = ~Layers::Mask("PlayerBattleUnit");
    aiRay = ~Layers::Mask("AIBattleUnit");
    tiles = ~Layers::Mask("PlayerBattleUnit", "AIBattleUnit", "PlayerStructureUnit", "AIStructureUnit");
    world.Step();
  }
  Physics& physics() { return world.Service<Physics>(); }
};

struct Cast {
  Ray ray;
  float maxDistance;
  LayerMask mask;
};

// The game's three kinds of ray, in turn: a unit looking straight ahead for an enemy, a unit
// finding the tile under it, and the pointer's ray from the camera onto the map.
std::vector<Cast> MakeCasts(Battlefield& field) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0, 1);
  std::vector<Cast> casts;
  casts.reserve(kRays);
  for (int i = 0; i < kRays; ++i) {
    const Object& unit = *field.units[rng() % field.units.size()];
    Vector3 at = unit.transform().position();
    bool isPlayer = (unit.layer() == Layers::FindLayer("PlayerBattleUnit") ||
                     unit.layer() == Layers::FindLayer("PlayerStructureUnit"));
    switch (i % 3) {
      case 0:
        casts.push_back({Ray({at.x, 1.05f, at.z}, isPlayer ? Vector3::Forward() : Vector3::Back()), 999,
                         isPlayer ? field.playerRay : field.aiRay});
        break;
      case 1:
        casts.push_back({Ray(at + Vector3(0, 1, 0), Vector3::Down()), 100, field.tiles});
        break;
      default: {
        Vector3 camera(0, 40, -45);
        Vector3 target(u(rng) * 70 - 35, 0, u(rng) * 70 - 35);
        casts.push_back({Ray(camera, target - camera), 1000, field.tiles});
      }
    }
  }
  return casts;
}

void BM_TenThousandRayCasts(benchmark::State& state) {
  Battlefield field;
  std::vector<Cast> casts = MakeCasts(field);
  Physics& physics = field.physics();
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const Cast& c : casts) {
      RaycastHit hit;
      hits += physics.Raycast(c.ray, hit, c.maxDistance, c.mask);
      benchmark::DoNotOptimize(hit);
    }
  }
  state.counters["colliders"] = physics.colliderCount();
  state.counters["hit_share"] = static_cast<double>(hits) / kRays;
  state.counters["ns_per_ray"] =
      benchmark::Counter(static_cast<double>(kRays), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TenThousandRayCasts)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

void BM_TenThousandSphereOverlaps(benchmark::State& state) {
  Battlefield field;
  Physics& physics = field.physics();
  std::vector<Collider*> out;
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> u(0, 1);
  std::vector<Vector3> centres;
  for (int i = 0; i < kRays; ++i) centres.push_back({u(rng) * 60 - 30, 1, u(rng) * 60 - 30});
  for (auto _ : state)
    for (Vector3 c : centres) benchmark::DoNotOptimize(physics.OverlapSphere(c, 2.5f, out));
}
BENCHMARK(BM_TenThousandSphereOverlaps)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One frame's physics step with every unit and building moving (pacing about where it started):
// sync, broad phase and the contact pairs, about 2,400 of them.
void BM_StepWithEverythingMoving(benchmark::State& state) {
  Battlefield field;
  std::vector<Vector3> home;
  for (Object* u : field.units) home.push_back(u->transform().position());
  float t = 0;
  for (auto _ : state) {
    t += 1.0f / 64;
    for (size_t i = 0; i < field.units.size(); ++i) {
      float phase = t + static_cast<float>(i);
      field.units[i]->transform().setPosition(home[i] + Vector3(0.5f * std::sin(phase), 0, 3 * std::sin(0.5f * phase)));
    }
    field.physics().Step();
  }
}
BENCHMARK(BM_StepWithEverythingMoving)->Unit(benchmark::kMicrosecond);

}  // namespace
