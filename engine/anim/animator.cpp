/*
 * Poses a model by code: parameters choose one of four states, LateUpdate blends weights towards
 * it, and the weighted motions become one offset, turn, scale and dimming. Apply lays these over
 * the model's own transform and remembers both what it added and what it wrote, so the next frame
 * can take them off first. TakeOff uses the same path to put the model back.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

namespace {
const int kIsDead = Animator::StringToHash("isDead");
const int kIsAttacking = Animator::StringToHash("isAttacking");
const int kIsWalking = Animator::StringToHash("isWalking");

// Fast at first and slow at the end: half the time gives 0.75 of the way.
float EaseOutQuad(float t) { return 1 - (1 - t) * (1 - t); }
}  // namespace

int Animator::StringToHash(std::string_view name) {
  // FNV-1a, folded into an int.
  uint32_t h = 2166136261u;
  for (char c : name) {
    // Without the cast, a negative char would sign-extend and flip the upper bits too.
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

// A bool and a trigger with the same id are separate entries. The pointer is into params_, so
// adding a parameter can invalidate it.
Animator::Param* Animator::Find(int id, bool trigger) {
  for (Param& p : params_)
    if (p.id == id && p.trigger == trigger) return &p;
  return nullptr;
}

const Animator::Param* Animator::Find(int id, bool trigger) const {
  return const_cast<Animator*>(this)->Find(id, trigger);
}

void Animator::SetBool(int id, bool value) {
  if (Param* p = Find(id, false))
    p->value = value;
  else
    params_.push_back({id, value, false});
}

bool Animator::GetBool(int id) const {
  const Param* p = Find(id, false);
  return p && p->value;
}

void Animator::SetTrigger(int id) {
  if (Param* p = Find(id, true))
    p->value = true;
  else
    params_.push_back({id, true, true});
}

void Animator::ResetTrigger(int id) {
  if (Param* p = Find(id, true)) p->value = false;
}

bool Animator::GetTrigger(int id) const {
  const Param* p = Find(id, true);
  return p && p->value;
}

// The order is the priority: a unit both attacking and walking is in Attack, and death beats both.
Animator::State Animator::state() const {
  if (GetBool(kIsDead)) return State::Dead;
  if (GetBool(kIsAttacking)) return State::Attack;
  if (GetBool(kIsWalking)) return State::Walk;
  return State::Idle;
}

// Goes by last_, so a new isDead shows only after the next LateUpdate. A fallDuration of zero or
// less means fallen at once.
float Animator::fallProgress() const {
  if (last_ != State::Dead || fallDuration <= 0) return last_ == State::Dead ? 1.0f : 0.0f;
  return std::clamp(clock_[static_cast<int>(State::Dead)] / fallDuration, 0.0f, 1.0f);
}

// Null goes back to the automatic choice in model().
void Animator::SetModel(Object* model) {
  model_ = model;
  modelChosen_ = model != nullptr;
}

Object* Animator::model() const {
  // A chosen model whose handle yields null gives null here, not the first child.
  if (modelChosen_) return model_.Get();
  Transform& t = transform();
  return t.childCount() > 0 ? &t.GetChild(0).gameObject() : &gameObject();
}

void Animator::LateUpdate() {
  Object* m = model();
  // Must come before Apply, which overwrites the record needed to restore the old model.
  if (applied_ && applied_.Get() != m) TakeOff();
  if (!m) return;
  float dt = world().time().deltaTime() * std::max(0.0f, speed);

  // Any set trigger, whatever its id, is used up here; it skips the blend and restarts all four
  // clocks.
  bool snap = false;
  for (Param& p : params_)
    if (p.trigger && p.value) {
      snap = true;
      p.value = false;
    }
  State s = state();
  int si = static_cast<int>(s);
  if (s != last_) {
    // Only the entered state's clock restarts, so the pose fading out keeps moving.
    clock_[si] = 0;
    last_ = s;
  }
  if (snap || blendTime <= 0) {
    for (int i = 0; i < 4; ++i) weights_[i] = i == si ? 1.0f : 0.0f;
    if (snap) std::fill(std::begin(clock_), std::end(clock_), 0.0f);
  } else {
    // Each weight moves at most dt / blendTime. Turning to Attack from Idle 0.5 and Walk 0.5 with
    // a step of 0.25 gives three weights of 0.25, which the division by their sum makes a third
    // each.
    float step = dt / blendTime, sum = 0;
    for (int i = 0; i < 4; ++i) {
      float target = i == si ? 1.0f : 0.0f;
      weights_[i] += std::clamp(target - weights_[i], -step, step);
      sum += weights_[i];
    }
    if (sum > 0)
      for (float& w : weights_) w /= sum;
  }
  for (float& c : clock_) c += dt;

  float walk = weight(State::Walk), attack = weight(State::Attack), dead = weight(State::Dead);
  // The absolute sine peaks once per step: at 2 steps a second, one bob every half second.
  float bob = bobHeight * std::fabs(std::sin(Mathf::PI * stepsPerSecond * clock_[int(State::Walk)]));
  float pulse = std::sin(Mathf::PI * attacksPerSecond * clock_[int(State::Attack)]);
  // Squaring keeps the pulse from going negative, so the lunge never reverses within a cycle.
  pulse *= pulse;
  float fall = EaseOutQuad(fallProgress());
  Vector3 pos{0, walk * bob, attack * lungeDistance * pulse};
  float swell = 1 + attack * attackSwell * pulse;
  Quaternion tilt = Quaternion::Slerp(Quaternion::Identity(), Quaternion::AngleAxis(fallAngle * fall, Vector3::Right()), dead);
  Apply(*m, pos, tilt, {swell, swell, swell}, dead * fall);
}

void Animator::Apply(Object& model, Vector3 pos, Quaternion rot, Vector3 scale, float dead) {
  Transform& t = model.transform();
  bool same = applied_.Get() == &model;
  // Take the last offset off, unless another writer has replaced the value since.
  Quaternion baseRot = t.localRotation();
  // Position, rotation and scale are checked separately; one that another writer changed becomes
  // the new base as it stands.
  if (same && baseRot == writtenRot_) baseRot = baseRot * Quaternion::Inverse(appliedRot_);
  Vector3 basePos = t.localPosition();
  // The offset was added along writtenRot_, so it must come off along that, even if the rotation
  // has changed since.
  if (same && basePos == writtenPos_) basePos = basePos - writtenRot_ * appliedPos_;
  Vector3 baseScale = t.localScale();
  if (same && baseScale == writtenScale_)
    baseScale = {baseScale.x / appliedScale_.x, baseScale.y / appliedScale_.y, baseScale.z / appliedScale_.z};

  // Offsets along the model's own axes at rest.
  Quaternion newRot = baseRot * rot;
  t.setLocalPosition(basePos + newRot * pos);
  t.setLocalRotation(newRot);
  t.setLocalScale(Vector3::Scale(baseScale, scale));
  applied_ = &model;
  appliedPos_ = pos;
  appliedRot_ = rot;
  appliedScale_ = scale;
  // Read back from the transform, so the next frame's exact comparisons hold even if a setter
  // adjusts its value.
  writtenPos_ = t.localPosition();
  writtenRot_ = t.localRotation();
  writtenScale_ = t.localScale();

  // The appliedDead_ test allows one last pass at zero to restore grey and tint; after that the
  // renderers are left alone.
  if (dead > 0 || appliedDead_ > 0) {
    // With deadDim 0.4 and dead 0.5, light is 1 - 0.6 * 0.5 = 0.7.
    float light = 1 - (1 - deadDim) * dead;
    for (MeshRenderer* r : model.GetComponentsInChildren<MeshRenderer>(true)) {
      r->greyscale = deadGrey * dead;
      r->tint = Color(light, light, light, 1);
    }
    appliedDead_ = dead;
  }
}

void Animator::TakeOff() {
  Object* m = applied_.Get();
  // A neutral pose makes Apply remove the last offset and add nothing.
  if (m) Apply(*m, Vector3::Zero(), Quaternion::Identity(), Vector3::One(), 0);
  applied_.Reset();
  appliedPos_ = Vector3::Zero();
  appliedRot_ = Quaternion::Identity();
  appliedScale_ = Vector3::One();
  appliedDead_ = 0;
}

// Parameters, clocks and weights are kept; only the pose comes off.
void Animator::OnDisable() { TakeOff(); }

}  // namespace engine
