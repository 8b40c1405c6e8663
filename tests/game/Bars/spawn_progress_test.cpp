/*
 * Checks the progress bar that a canvas makes for a building: where it is put, how its fill is
 * limited and when it hides. Each test gets a fresh world with one canvas, one building at (2,
 * 1.6, 6) and one bar aimed at that building. What depends on the frame loop is checked only after
 * the harness has stepped.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Gameplay/UI/Spawns/SpawnProgress.h"
#include "Gameplay/UI/Spawns/SpawnProgressCanvas.h"
#include "engine/core/object.h"
#include "engine/render/billboard.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

using engine::Vector3;

class SpawnProgressTest : public ::testing::Test {
 protected:
  SpawnProgressTest() {
    canvas = &h.world().CreateObject("SpawnProgressCanvas").AddComponent<SpawnProgressCanvas>();
    building = &h.world().CreateObject("Barracks");
    building->transform().setPosition({2, 1.6f, 6});
    bar = &canvas->CreateSpawnProgress(building->transform());
    // The canvas hands out bars inactive, so without this the hiding test would pass on a bar that
    // was never shown.
    bar->gameObject().SetActive(true);
  }
  engine::testing::Harness h;
  SpawnProgressCanvas* canvas = nullptr;
  engine::Object* building = nullptr;
  SpawnProgress* bar = nullptr;
};

TEST_F(SpawnProgressTest, CreatedInactiveAndListed) {
  SpawnProgress& other = canvas->CreateSpawnProgress(building->transform());
  EXPECT_FALSE(other.gameObject().activeSelf());
  EXPECT_EQ(other.Target(), building);
  EXPECT_EQ(canvas->InstantiatedSpawnProgresses.size(), 2u);
}

TEST_F(SpawnProgressTest, PlacedOnceBySideAndNotMovedAfterwards) {
  bar->SetPosition(true);
  // The true side adds (1.5, 4, -3) to the building's position; the false side below adds (1.5, 4,
  // 0).
  EXPECT_EQ(bar->transform().position(), (Vector3{3.5f, 5.6f, 3}));
  building->transform().setPosition({0, 0, 0});
  h.Step();
  EXPECT_EQ(bar->transform().position(), (Vector3{3.5f, 5.6f, 3}));
  building->transform().setPosition({2, 1.6f, 6});
  bar->SetPosition(false);
  EXPECT_EQ(bar->transform().position(), (Vector3{3.5f, 5.6f, 6}));
}

TEST_F(SpawnProgressTest, FillIsClampedAndNeverNaN) {
  // NaN compares false with both bounds, so a plain clamp would let it through.
  const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {2, 1}, {-1, 0},
                                           {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (auto [given, shown] : cases) {
    bar->UpdateFill(given);
    EXPECT_FLOAT_EQ(bar->FillAmount(), shown) << given;
    EXPECT_FLOAT_EQ(bar->FillBar()->fill, shown) << given;
  }
}

TEST_F(SpawnProgressTest, HidesOnceItsBuildingIsDestroyed) {
  bar->UpdateFill(0.3f);
  h.world().Destroy(*building);
  h.Step(2);
  EXPECT_FALSE(bar->gameObject().activeSelf());
  bar->UpdateFill(0.9f);
  EXPECT_FLOAT_EQ(bar->FillAmount(), 0.3f);
}

}  // namespace
}  // namespace Quorvane
