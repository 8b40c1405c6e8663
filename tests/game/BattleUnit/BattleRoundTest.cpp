#include <gtest/gtest.h>

#include "BattlefieldFixture.h"

namespace Quorvane::testing {
namespace {

// Units placed into a running battle: target finding hands out the targets.
class BattleRound : public BattlefieldFixture {
 public:
  BattleRound() : BattlefieldFixture(true) {}
};

TEST_F(BattleRound, TwoWalkersFindEachOtherByRayMeetAndFightUntilOneIsBackInItsPool) {
  BattleUnit& enemy = Place(false, 0, TileZ(4));
  // A level above its opponent: twice the health, twice the damage.
  BattleUnit& hero = Place(true, 0, TileZ(1), Melee(), "Grunt", true, /*level=*/1);
  EXPECT_TRUE(hero.HasRaycastTarget());
  EXPECT_TRUE(enemy.HasRaycastTarget());
  EXPECT_EQ(hero.Target().Get(), &enemy);
  EXPECT_EQ(enemy.Target().Get(), &hero);
  EXPECT_EQ(unitsManager->PlayerUnits().size(), 1u);
  EXPECT_EQ(unitsManager->AiUnits().size(), 1u);

  ASSERT_TRUE(h.StepUntil([&] { return enemy.CurrentState() == State::Dead; }, h.FramesFor(30)));
  // Five strikes of 20 a second apart, after the walk.
  EXPECT_GT(h.world().time().time(), 4.0);
  EXPECT_EQ(DestroyedCount(&enemy), 1);
  EXPECT_EQ(DestroyedCount(&hero), 0);
  EXPECT_LT(hero.CurrentHealth, 200);
  EXPECT_EQ(hero.CurrentState(), State::Idle);
  EXPECT_TRUE(unitsManager->AiUnits().empty());
  StepSeconds(1.2);
  EXPECT_EQ(enemy.CurrentState(), State::InPool);
  EXPECT_EQ(hero.CurrentState(), State::Idle);
  EXPECT_EQ(DestroyedCount(&enemy), 1);
}

TEST_F(BattleRound, AfterTheMatchNoUnitMovesOrFights) {
  BattleUnit& enemy = Place(false, 0, TileZ(4));
  BattleUnit& hero = Place(true, 0, TileZ(1));
  StepSeconds(0.5);
  ASSERT_EQ(hero.CurrentState(), State::Follow);
  Publish(GameLostEvent{});
  engine::Vector3 a = hero.transform().position(), b = enemy.transform().position();
  StepSeconds(5);
  EXPECT_EQ(hero.transform().position(), a);
  EXPECT_EQ(enemy.transform().position(), b);
  EXPECT_FLOAT_EQ(hero.CurrentHealth, 100);
  EXPECT_FLOAT_EQ(enemy.CurrentHealth, 100);
  EXPECT_EQ(hero.CurrentState(), State::Idle);
}

}  // namespace
}  // namespace Quorvane::testing
