// The bucketed nearest-enemy search against the plain scan of the list, over seeded random battles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "FakeUnit.h"
#include "Gameplay/Units/TargetFinding/TargetFindingManager.h"
#include "engine/core/object.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

using testing::FakeUnit;

// What the scan in list order hands an attacker, each target once as it becomes the nearest so far.
std::vector<IMapUnit*> ScanInListOrder(const IMapUnit& attacker, const std::vector<UnitHandle>& targets) {
  std::vector<IMapUnit*> handed;
  IMapUnit* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  const engine::Vector3 from = attacker.Transform().position();
  for (const UnitHandle& handle : targets) {
    IMapUnit* candidate = handle.Get();
    if (!candidate || (attacker.CanAttackToOnlyStructures() && !candidate->IsStructure())) continue;
    const float d = (candidate->Transform().position() - from).SqrMagnitude();
    if (d < bestDistance) {
      best = candidate;
      bestDistance = d;
    }
    if (handed.empty() || handed.back() != best) handed.push_back(best);
  }
  return handed;
}

std::vector<IMapUnit*> Handed(const FakeUnit& unit) {
  std::vector<IMapUnit*> out;
  for (const UnitHandle& h : unit.targetCalls) out.push_back(h.Get());
  return out;
}

enum class Layout { Lattice, Scattered, Clumps, Column };

struct Battle {
  engine::testing::Harness h;
  std::mt19937 rng;
  std::vector<UnitHandle> player, ai;
  std::vector<FakeUnit*> units;

  explicit Battle(unsigned seed) : rng(seed) {}

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  engine::Vector3 Place(Layout layout) {
    // Two heights, as walkers and buildings stand; lattices and clumps make many equal distances.
    float y = Int(0, 3) == 0 ? 1.6f : 1.05f;
    switch (layout) {
      case Layout::Lattice: return {float(Int(-12, 12)), y, float(Int(-30, 30))};
      case Layout::Scattered: return {Uniform(-40, 40), y, Uniform(-70, 70)};
      case Layout::Clumps: return {float(Int(0, 2) * 6), 1.05f, float(Int(0, 3) * 9)};
      case Layout::Column: return {float(Int(0, 6)), 1.05f, float(Int(0, 200))};
    }
    return {};
  }

  void Add(bool isPlayer, Layout layout) {
    // Now and then an attacker far off the field, outside every bucket.
    AddAt(isPlayer, Int(0, 30) == 0 ? engine::Vector3{Uniform(-400, 400), 1.05f, Uniform(-400, 400)} : Place(layout));
  }

  void AddAt(bool isPlayer, engine::Vector3 at) {
    engine::Object& o = h.world().CreateObject("Unit");
    o.transform().setPosition(at);
    auto& unit = o.AddComponent<FakeUnit>();
    unit.SetIsPlayer(isPlayer);
    unit.SetIsFoundTargetRightAfterSpawn(true);
    unit.isStructure = Int(0, 4) == 0;
    unit.onlyStructures = !unit.isStructure && Int(0, 6) == 0;
    (isPlayer ? player : ai).emplace_back(&unit);
    units.push_back(&unit);
  }
};

TEST(NearestSearchEquivalence, EveryAttackerIsHandedWhatTheScanInListOrderHandsIt) {
  const int sizes[] = {0, 1, 2, 7, 16, 17, 40, 33, 120, 300};
  const Layout layouts[] = {Layout::Lattice, Layout::Scattered, Layout::Clumps, Layout::Column};
  int compared = 0, ties = 0;
  for (unsigned seed = 1; seed <= 48; ++seed) {
    Battle b(seed);
    Layout layout = layouts[seed % 4];
    int players = sizes[b.Int(0, 9)], ais = sizes[b.Int(0, 9)];
    for (int i = 0; i < players + ais; ++i) b.Add(b.Int(0, players + ais - 1) < players, layout);
    auto& finder = b.h.world().CreateObject("Finder").AddComponent<TargetFindingManager>();
    finder.ProcessTargetFinding(b.player, b.ai, engine::Vector3::Forward(), engine::LayerMask::All());
    finder.ProcessTargetFinding(b.ai, b.player, engine::Vector3::Back(), engine::LayerMask::All());
    for (FakeUnit* unit : b.units) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << ", unit at " << unit->transform().position().x << ","
                                        << unit->transform().position().z);
      const auto& targets = unit->IsPlayer() ? b.ai : b.player;
      std::vector<IMapUnit*> expected = ScanInListOrder(*unit, targets);
      ASSERT_EQ(Handed(*unit), expected);
      EXPECT_TRUE(unit->ShouldSkipInTargetFindingManager());
      ++compared;
      // Count the searches where another candidate lay exactly as near as the one chosen.
      if (!expected.empty()) {
        const engine::Vector3 from = unit->transform().position();
        const float d = (expected.back()->Transform().position() - from).SqrMagnitude();
        for (const UnitHandle& t : targets)
          if (t.Get() != expected.back() && (!unit->CanAttackToOnlyStructures() || t.Get()->IsStructure()) &&
              (t.Get()->Transform().position() - from).SqrMagnitude() == d) {
            ++ties;
            break;
          }
      }
    }
  }
  EXPECT_GT(compared, 2000);
  EXPECT_GT(ties, 200) << "the battles must hold many ties to test the order among equals";
}

// Crowds far past a hundred a side, so every span of the index is searched: one side partly bunched
// far off, places shared by several units, and now and then a place that is not a number or infinite.
TEST(NearestSearchEquivalence, CrowdsBunchesAndPlacesBeyondNumbersAreHandedWhatTheScanHands) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  int compared = 0, fromOdd = 0;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    Battle b(seed * 101);
    const int perSide = b.Int(300, 1500);
    std::vector<engine::Vector3> placed;
    for (int i = 0; i < perSide * 2; ++i) {
      const bool isPlayer = i % 2 == 0;
      engine::Vector3 at{b.Uniform(-40, 40), b.Int(0, 3) == 0 ? 1.6f : 1.05f, b.Uniform(-70, 70)};
      if (!isPlayer && b.Int(0, 1) == 0) at = {300 + b.Uniform(0, 5), 1.05f, -500 + b.Uniform(0, 5)};
      if (!placed.empty() && b.Int(0, 9) == 0) at = placed[b.Int(0, static_cast<int>(placed.size()) - 1)];
      const int odd = b.Int(0, 150);
      if (odd == 0) at.x = nan;
      if (odd == 1) at.z = -inf;
      if (odd == 2) at.y = inf;
      placed.push_back(at);
      b.AddAt(isPlayer, at);
    }
    auto& finder = b.h.world().CreateObject("Finder").AddComponent<TargetFindingManager>();
    finder.ProcessTargetFinding(b.player, b.ai, engine::Vector3::Forward(), engine::LayerMask::All());
    finder.ProcessTargetFinding(b.ai, b.player, engine::Vector3::Back(), engine::LayerMask::All());
    for (FakeUnit* unit : b.units) {
      const engine::Vector3 from = unit->transform().position();
      SCOPED_TRACE(::testing::Message() << "seed " << seed << ", unit at " << from.x << "," << from.y << "," << from.z);
      ASSERT_EQ(Handed(*unit), ScanInListOrder(*unit, unit->IsPlayer() ? b.ai : b.player));
      fromOdd += !std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(from.z);
      ++compared;
    }
  }
  EXPECT_GT(compared, 4000);
  EXPECT_GT(fromOdd, 20);
}

// Targets listed from far to near: every one is nearer than all before it, so each is handed over,
// at sizes on both sides of where the index starts searching windows.
TEST(NearestSearchEquivalence, TargetsListedFromFarToNearAreEachHandedOverInTurn) {
  for (int count : {1, 8, 64, 128, 129, 700}) {
    SCOPED_TRACE(::testing::Message() << count << " targets");
    Battle b(static_cast<unsigned>(count));
    for (int i = 0; i < count; ++i) b.AddAt(false, {0.5f * static_cast<float>(i % 3), 1.05f, static_cast<float>(count - i)});
    b.AddAt(true, {0, 1.05f, -1});
    auto* attacker = static_cast<FakeUnit*>(b.player[0].Get());
    attacker->onlyStructures = false;
    auto& finder = b.h.world().CreateObject("Finder").AddComponent<TargetFindingManager>();
    finder.ProcessTargetFinding(b.player, b.ai, engine::Vector3::Forward(), engine::LayerMask::All());
    std::vector<IMapUnit*> all;
    for (const UnitHandle& t : b.ai) all.push_back(t.Get());
    EXPECT_EQ(Handed(*attacker), all);
  }
}

// Searches may be done ahead of their turn; what an earlier hand-over changes must still be seen by
// the attackers after it: one of them moved, put on cool-off or gone from its list, or a target gone.
TEST(NearestSearchEquivalence, WhatAHandOverChangesIsSeenByTheAttackersAfterIt) {
  enum class Change { Moves, Rests, Leaves, TargetGoes };
  for (Change change : {Change::Moves, Change::Rests, Change::Leaves, Change::TargetGoes}) {
    SCOPED_TRACE(::testing::Message() << "change " << static_cast<int>(change));
    Battle b(11);
    for (int i = 0; i < 600; ++i) b.Add(i % 2 == 0, Layout::Scattered);
    auto* first = static_cast<FakeUnit*>(b.player[0].Get());
    auto* later = static_cast<FakeUnit*>(b.player[3].Get());
    bool done = false;
    first->onTargetSet = [&] {
      if (std::exchange(done, true)) return;
      switch (change) {
        case Change::Moves: later->transform().setPosition({-35, 1.05f, 60}); break;
        case Change::Rests: later->SetShouldSkipInTargetFindingManager(true); break;
        case Change::Leaves: std::erase(b.player, UnitHandle(later)); break;
        case Change::TargetGoes: std::erase(b.ai, b.ai[40]); break;
      }
    };
    auto& finder = b.h.world().CreateObject("Finder").AddComponent<TargetFindingManager>();
    finder.ProcessTargetFinding(b.player, b.ai, engine::Vector3::Forward(), engine::LayerMask::All());
    if (change == Change::Rests || change == Change::Leaves) {
      EXPECT_TRUE(later->targetCalls.empty());
    }
    for (size_t i = 1; i < b.player.size(); ++i) {
      auto* unit = static_cast<FakeUnit*>(b.player[i].Get());
      if (unit == later && change == Change::Rests) continue;
      SCOPED_TRACE(::testing::Message() << "attacker " << i);
      ASSERT_EQ(Handed(*unit), ScanInListOrder(*unit, b.ai));
    }
  }
}

TEST(NearestSearchEquivalence, AUnitLeavingTheListDuringAPassIsNoLongerHandedOut) {
  Battle b(7);
  for (int i = 0; i < 80; ++i) b.Add(i % 2 == 0, Layout::Scattered);
  auto& finder = b.h.world().CreateObject("Finder").AddComponent<TargetFindingManager>();
  finder.ProcessTargetFinding(b.player, b.ai, engine::Vector3::Forward(), engine::LayerMask::All());
  for (FakeUnit* unit : b.units) {
    unit->targetCalls.clear();
    unit->SetShouldSkipInTargetFindingManager(false);
  }
  // The opponent's nearest to the first attacker dies in the middle of the next pass.
  IMapUnit* doomed = ScanInListOrder(*b.player[0].Get(), b.ai).back();
  auto* middle = static_cast<FakeUnit*>(b.player[b.player.size() / 2].Get());
  middle->onTargetSet = [&] { std::erase(b.ai, UnitHandle(doomed)); };
  finder.ProcessTargetFinding(b.player, b.ai, engine::Vector3::Forward(), engine::LayerMask::All());
  for (size_t i = b.player.size() / 2 + 1; i < b.player.size(); ++i) {
    auto* unit = static_cast<FakeUnit*>(b.player[i].Get());
    EXPECT_EQ(Handed(*unit), ScanInListOrder(*unit, b.ai));
    for (IMapUnit* t : Handed(*unit)) EXPECT_NE(t, doomed);
  }
}

}  // namespace
}  // namespace Quorvane
