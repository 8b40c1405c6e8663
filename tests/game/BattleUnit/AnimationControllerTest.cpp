/*
 * Checks how the controllers for walking units and for structures drive an animator through its
 * flags, its reset trigger and its playback speed. The fixture puts both controllers on one unit,
 * where they share a single animator, so whatever one of them sets is also seen by the other. The
 * speeds are filled in first, then Init runs, and after that each state call is checked at once,
 * without stepping the world.
 */
#include <gtest/gtest.h>

#include "Gameplay/Units/Animations/BattleUnitAnimationController.h"
#include "Gameplay/Units/Animations/StructureUnitAnimationController.h"
#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/testing/harness.h"

namespace Quorvane::testing {
namespace {

class AnimationControllers : public ::testing::Test {
 public:
  AnimationControllers() {
    engine::Object& root = h.world().CreateObject("Unit");
    // The animator sits on the model below the unit, as on the templates.
    engine::Object& model = h.world().CreateObject("Model", &root.transform());
    animator = &model.AddComponent<engine::Animator>();
    walker = &root.AddComponent<BattleUnitAnimationController>();
    building = &root.AddComponent<StructureUnitAnimationController>();
    // All seven speeds differ from each other and from the default of 1, so the animator's speed
    // alone tells which state of which controller was set last.
    walker->_idleSpeed = 0.5f;
    walker->_walkSpeed = 1.5f;
    walker->_attackSpeed = 2;
    walker->_dieSpeed = 3;
    building->_idleSpeed = 0.25f;
    building->_attackSpeed = 4;
    building->_dieSpeed = 5;
    walker->Init();
    building->Init();
  }

  bool Walking() const { return animator->GetBool("isWalking"); }
  bool Attacking() const { return animator->GetBool("isAttacking"); }
  bool Dead() const { return animator->GetBool("isDead"); }
  bool Reset() const { return animator->GetTrigger("ResetTrigger"); }

  engine::testing::Harness h;
  engine::Animator* animator = nullptr;
  BattleUnitAnimationController* walker = nullptr;
  StructureUnitAnimationController* building = nullptr;
};

TEST_F(AnimationControllers, FindTheAnimatorBelowTheUnit) {
  EXPECT_EQ(walker->Animator(), animator);
  EXPECT_EQ(building->Animator(), animator);
}

TEST_F(AnimationControllers, SpeedsDefaultToOne) {
  // Fresh controllers are needed here, since the fixture has already overwritten the speeds of its
  // own two.
  BattleUnitAnimationController w;
  StructureUnitAnimationController s;
  EXPECT_EQ(w._idleSpeed, 1);
  EXPECT_EQ(w._walkSpeed, 1);
  EXPECT_EQ(w._attackSpeed, 1);
  EXPECT_EQ(w._dieSpeed, 1);
  EXPECT_EQ(s._idleSpeed, 1);
  EXPECT_EQ(s._attackSpeed, 1);
  EXPECT_EQ(s._dieSpeed, 1);
}

TEST_F(AnimationControllers, WalkerStatesSetTheirParametersAndSpeed) {
  walker->Walk();
  EXPECT_TRUE(Walking());
  EXPECT_FALSE(Attacking());
  EXPECT_EQ(animator->speed, 1.5f);
  // Attacking straight from walking leaves the walk flag on until the next idle or reset.
  walker->Attack();
  EXPECT_TRUE(Walking());
  EXPECT_TRUE(Attacking());
  EXPECT_EQ(animator->speed, 2);
  walker->Die();
  EXPECT_TRUE(Dead());
  EXPECT_EQ(animator->speed, 3);
  // Idle clears walking and attacking, never the dead flag.
  walker->Idle();
  EXPECT_FALSE(Walking());
  EXPECT_FALSE(Attacking());
  EXPECT_TRUE(Dead());
  EXPECT_EQ(animator->speed, 0.5f);
}

TEST_F(AnimationControllers, WalkerResetClearsEverythingAndFiresTheTriggerThatIdleResets) {
  walker->Walk();
  walker->Attack();
  walker->Die();
  walker->ResetAnim();
  EXPECT_FALSE(Walking());
  EXPECT_FALSE(Attacking());
  EXPECT_FALSE(Dead());
  // The trigger stays raised until the Idle call below takes it back; the reset itself already
  // leaves the idle speed of 0.5 behind.
  EXPECT_TRUE(Reset());
  EXPECT_EQ(animator->speed, 0.5f);
  walker->Idle();
  EXPECT_FALSE(Reset());
}

TEST_F(AnimationControllers, BuildingStatesLeaveTheWalkFlagAlone) {
  // Set straight on the animator, so that the flag can be seen to survive every call, even the
  // building's reset at the end.
  animator->SetBool("isWalking", true);
  building->Attack();
  EXPECT_TRUE(Attacking());
  EXPECT_EQ(animator->speed, 4);
  building->Die();
  EXPECT_TRUE(Dead());
  EXPECT_EQ(animator->speed, 5);
  building->Idle();
  EXPECT_FALSE(Attacking());
  EXPECT_TRUE(Dead());
  EXPECT_EQ(animator->speed, 0.25f);
  building->ResetAnim();
  EXPECT_FALSE(Dead());
  EXPECT_TRUE(Reset());
  EXPECT_TRUE(Walking());
}

TEST_F(AnimationControllers, WithoutAnAnimatorTheyDoNothing) {
  engine::Object& bare = h.world().CreateObject("Bare");
  auto& w = bare.AddComponent<BattleUnitAnimationController>();
  w.Init();
  EXPECT_EQ(w.Animator(), nullptr);
  // No expectation follows these calls: the test holds as long as none of them reaches through the
  // null animator.
  w.Walk();
  w.Attack();
  w.Die();
  w.Idle();
  w.ResetAnim();
}

TEST_F(AnimationControllers, TakeOnlyAnActiveAnimator) {
  engine::Object& root = h.world().CreateObject("Hidden");
  engine::Object& model = h.world().CreateObject("Model", &root.transform());
  model.AddComponent<engine::Animator>();
  // Hidden before Init, so that the inactive model is all there is to find below the unit.
  model.SetActive(false);
  auto& w = root.AddComponent<BattleUnitAnimationController>();
  w.Init();
  EXPECT_EQ(w.Animator(), nullptr);
}

}  // namespace
}  // namespace Quorvane::testing
