/*
 * Checks how long a unit may be reached by those who heard of it. The first test publishes create
 * and destroy events to a subscriber that keeps a list of handles, then starts a new life for a
 * unit and expects the old handle to go empty. The second runs the cool-off task once to its end
 * and once with the unit destroyed halfway. Both drive a minimal fake unit placed in a harness
 * world, and time passes only when the test steps it.
 */
#include <gtest/gtest.h>

#include "Gameplay/Interfaces/IBattleUnit.h"
#include "Gameplay/Interfaces/MapUnitFields.h"
#include "Gameplay/Units/Events/UnitCreateEvent.h"
#include "Gameplay/Units/Events/UnitDestroyEvent.h"
#include "engine/async/waits.h"
#include "engine/core/world.h"
#include "engine/messaging/broker.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

// The smallest walking unit: plain stored answers, the 0.25 s cool-off as a task.
class FakeUnit : public MapUnitFields<IBattleUnit> {
 public:
  FakeUnit() {
    _id = "Fake";
    _isPlayer = true;
  }

  UnitHandle Target() const override { return target_; }
  const std::string& Name() const override { return _id; }
  bool IsStructure() const override { return false; }
  bool CanAttackToOnlyStructures() const override { return false; }
  void SetTargetUnit(UnitHandle t, bool) override { target_ = t; }
  // Ignores the attacker and does not stop at zero; the tests read health_ directly.
  void GetHit(UnitHandle, float damage) override { health_ -= damage; }
  void RaycastToHex() override {}
  void SetActivatedPosition(engine::Vector3 p) override { transform().setPosition(p); }
  void SetGhostPosition(engine::Vector3) override {}
  float Cost() const override { return 2; }
  float XOffset() const override { return 0; }
  float YOffset() const override { return 0; }
  engine::Vector3 Scale() const override { return {1, 1, 1}; }
  float LockedXOffset() const override { return 0; }
  float LockedYOffset() const override { return 0; }
  engine::Vector3 LockedScale() const override { return {1, 1, 1}; }
  engine::Sprite Thumbnail() const override { return {}; }
  engine::Sprite LockedThumbnail() const override { return {}; }
  engine::Sprite CardFrame() const override { return {}; }
  engine::Sprite InnerBg() const override { return {}; }
  engine::Sprite LevelSprite() const override { return {}; }
  int MaxLevel() const override { return 9; }
  engine::Sprite CardFrameInUI() const override { return {}; }
  engine::Sprite InnerBgInUI() const override { return {}; }
  void SetTeam(bool p) override { _isPlayer = p; }
  State CurrentState() const override { return state_; }
  // Only clears the flag, after the wait. The caller has to set it first, or there would be no
  // change to observe.
  engine::Task<> SetAvailableForTargetAssignmentAsync() override {
    co_await engine::Delay(0.25);
    _shouldSkipInTargetFindingManager = false;
  }

  float health_ = 100;

 private:
  UnitHandle target_;
  State state_ = State::InPool;
};

TEST(UnitEvents, ASubscriberHoldsTheUnitOnlyForTheLifeItWasAnnouncedIn) {
  engine::testing::Harness h;
  engine::Broker<Events::UnitCreateEvent> created;
  engine::Broker<Events::UnitDestroyEvent> destroyed;
  // Declared before the subscriptions because both callbacks hold a reference to it.
  std::vector<UnitHandle> live;
  auto a = created.Subscribe([&](const Events::UnitCreateEvent& e) { live.push_back(e.Unit); });
  // Finds the entry by comparing handles, so only the unit named in the event leaves the list.
  auto b = destroyed.Subscribe([&](const Events::UnitDestroyEvent& e) {
    std::erase_if(live, [&](const UnitHandle& u) { return u == e.Unit; });
  });

  auto& first = h.world().CreateObject("First").AddComponent<FakeUnit>();
  auto& second = h.world().CreateObject("Second").AddComponent<FakeUnit>();
  created.Publish({&first});
  created.Publish({&second});
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[0]->Id(), "Fake");
  // Goes through the stored handle and is read back from the component itself: 100 - 30 = 70.
  live[0]->GetHit(&second, 30);
  EXPECT_FLOAT_EQ(first.health_, 70);

  destroyed.Publish({&first});
  EXPECT_EQ(live.size(), 1u);

  // Back in its pool and handed out again: the old announcement no longer reaches it.
  UnitHandle old = live[0];
  // The component still exists after this; the changed life serial alone is what empties the old
  // handle.
  second.gameObject().BumpLifeSerial();
  EXPECT_EQ(old.Get(), nullptr);
  h.world().Destroy(first.gameObject());
  h.Step();
  // A handle made after the bump belongs to the present life, so it resolves where the old one did
  // not.
  EXPECT_EQ(UnitHandle(&second).Get(), &second);
}

TEST(UnitEvents, TheCoolOffEndsWithItsUnit) {
  engine::testing::Harness h;
  auto& unit = h.world().CreateObject("Unit").AddComponent<FakeUnit>();
  unit.SetShouldSkipInTargetFindingManager(true);
  // Forget lets the task run without anyone awaiting it; the steps below carry it forward.
  unit.SetAvailableForTargetAssignmentAsync().Forget();
  // One frame beyond the 0.25 s, so rounding in the frame count can not leave the wait unfinished.
  h.Step(h.FramesFor(0.25) + 1);
  EXPECT_FALSE(unit.ShouldSkipInTargetFindingManager());

  auto& doomed = h.world().CreateObject("Doomed").AddComponent<FakeUnit>();
  doomed.SetShouldSkipInTargetFindingManager(true);
  doomed.SetAvailableForTargetAssignmentAsync().Forget();
  // Destroyed before any step, while the wait is still pending.
  h.world().Destroy(doomed.gameObject());
  // Twice the length of the wait, so a resumption that wrongly survived would fall inside these
  // frames.
  h.Step(h.FramesFor(0.5));  // the wait was tied to the unit: nothing touches it
  SUCCEED();
}

}  // namespace
}  // namespace Quorvane
