#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/testing/harness.h"

namespace {

using engine::Animator;
using engine::Quaternion;
using engine::Vector3;

// A unit: the animator on the root, the model as its first child with a renderer.
struct Unit : testing::Test {
  engine::testing::Harness h;
  engine::Object* root = nullptr;
  engine::Object* model = nullptr;
  Animator* anim = nullptr;
  engine::MeshRenderer* body = nullptr;
  const Vector3 rest{0, 1, 0};

  void SetUp() override {
    root = &h.world().CreateObject("unit");
    model = &h.world().CreateObject("model", &root->transform());
    model->transform().setLocalPosition(rest);
    body = &model->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Capsule,
                                                      engine::MakeMaterial("team", engine::Color::Blue()));
    anim = &root->AddComponent<Animator>();
  }
  engine::Transform& pose() { return model->transform(); }
  // Highest and lowest of a value over some frames.
  template <class F>
  std::pair<float, float> Range(int frames, F read) {
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < frames; ++i) {
      h.Step();
      lo = std::min(lo, read());
      hi = std::max(hi, read());
    }
    return {lo, hi};
  }
};

TEST_F(Unit, ParametersAndTriggersHoldTheirValues) {
  EXPECT_FALSE(anim->GetBool("isWalking"));
  anim->SetBool("isWalking", true);
  EXPECT_TRUE(anim->GetBool("isWalking"));
  EXPECT_TRUE(anim->GetBool(Animator::StringToHash("isWalking")));
  EXPECT_FALSE(anim->GetBool("isAttacking"));
  EXPECT_NE(Animator::StringToHash("isWalking"), Animator::StringToHash("isAttacking"));

  anim->SetTrigger("ResetTrigger");
  EXPECT_TRUE(anim->GetTrigger("ResetTrigger"));
  anim->ResetTrigger("ResetTrigger");
  EXPECT_FALSE(anim->GetTrigger("ResetTrigger"));
  // A trigger is used up by the next update.
  anim->SetTrigger("ResetTrigger");
  h.Step();
  EXPECT_FALSE(anim->GetTrigger("ResetTrigger"));

  // Dead wins over attacking, attacking over walking.
  EXPECT_EQ(anim->state(), Animator::State::Walk);
  anim->SetBool("isAttacking", true);
  EXPECT_EQ(anim->state(), Animator::State::Attack);
  anim->SetBool("isDead", true);
  EXPECT_EQ(anim->state(), Animator::State::Dead);
}

TEST_F(Unit, IdleRestsWalkBobsAttackLunges) {
  h.Step(10);
  EXPECT_EQ(pose().localPosition(), rest);
  EXPECT_EQ(pose().localScale(), Vector3::One());

  anim->SetBool("isWalking", true);
  auto [lowY, highY] = Range(64, [&] { return pose().localPosition().y; });
  EXPECT_NEAR(lowY, rest.y, 0.02f);
  EXPECT_NEAR(highY, rest.y + anim->bobHeight, 0.02f);

  anim->SetBool("isWalking", false);
  anim->SetBool("isAttacking", true);
  h.Step(16);  // past the blend
  auto [nearZ, farZ] = Range(64, [&] { return pose().localPosition().z; });
  EXPECT_NEAR(nearZ, 0, 0.02f);
  EXPECT_NEAR(farZ, anim->lungeDistance, 0.02f);
  auto [small, big] = Range(64, [&] { return pose().localScale().x; });
  EXPECT_NEAR(big, 1 + anim->attackSwell, 0.01f);

  // Back to idle: the offsets blend away and the rest pose is exact again.
  anim->SetBool("isAttacking", false);
  h.Step(20);
  EXPECT_EQ(pose().localPosition(), rest);
  EXPECT_EQ(pose().localScale(), Vector3::One());
}

TEST_F(Unit, DeadFallsOverAndGreysUntilTheResetTrigger) {
  anim->SetBool("isDead", true);
  h.Step(h.FramesFor(anim->fallDuration + 0.2));
  EXPECT_FLOAT_EQ(anim->fallProgress(), 1);
  EXPECT_NEAR(Quaternion::Angle(pose().localRotation(), Quaternion::Identity()), anim->fallAngle, 0.1f);
  // Tipped forward: the model's up now leans toward +z.
  EXPECT_GT((pose().localRotation() * Vector3::Up()).z, 0.9f);
  EXPECT_NEAR(body->greyscale, anim->deadGrey, 1e-4f);
  EXPECT_NEAR(body->tint.r, anim->deadDim, 1e-4f);
  EXPECT_EQ(body->sharedMaterial()->color, engine::Color::Blue());  // the material itself is untouched

  // ResetAnim as the units do it: clear the bools and fire the trigger; the pose snaps back at once.
  anim->SetBool("isDead", false);
  anim->SetTrigger("ResetTrigger");
  h.Step();
  EXPECT_EQ(pose().localRotation(), Quaternion::Identity());
  EXPECT_EQ(pose().localPosition(), rest);
  EXPECT_FLOAT_EQ(body->greyscale, 0);
  EXPECT_EQ(body->tint, engine::Color::White());
}

TEST_F(Unit, SpeedScalesPlaybackAndZeroFreezes) {
  anim->SetBool("isDead", true);
  anim->speed = 0.5f;
  h.Step(h.FramesFor(anim->fallDuration));
  EXPECT_NEAR(anim->fallProgress(), 0.5f, 0.05f);
  anim->speed = 0;
  Quaternion frozen = pose().localRotation();
  h.Step(30);
  EXPECT_EQ(pose().localRotation(), frozen);
}

TEST_F(Unit, OtherWritersAreKeptAndDisablingTakesThePoseOff) {
  anim->SetBool("isWalking", true);
  h.Step(7);
  // Something else moves the model (a drop animation, say): the bob rides on the new place, no drift.
  pose().setLocalPosition({0, 5, 0});
  auto [lowY, highY] = Range(64, [&] { return pose().localPosition().y; });
  EXPECT_NEAR(lowY, 5, 0.02f);
  EXPECT_NEAR(highY, 5 + anim->bobHeight, 0.02f);
  h.Step(5);
  EXPECT_GT(pose().localPosition().y, 5.01f);
  anim->setEnabled(false);
  EXPECT_EQ(pose().localPosition(), Vector3(0, 5, 0));
}

TEST_F(Unit, ModelIsTheFirstChildUnlessChosen) {
  EXPECT_EQ(anim->model(), model);
  engine::Object& alone = h.world().CreateObject("alone");
  auto& own = alone.AddComponent<Animator>();
  EXPECT_EQ(own.model(), &alone);
  anim->SetModel(root);
  EXPECT_EQ(anim->model(), root);
  anim->SetBool("isWalking", true);
  h.Step(16);
  EXPECT_GT(root->transform().localPosition().y, 0.0f);
  EXPECT_EQ(pose().localPosition(), rest);
}

}  // namespace
