#pragma once
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class Object;

// The state machine of a primitive model. Named bool parameters and triggers pick a state, and the
// state moves the model: walking bobs it, attacking lunges it along its own +Z with a swell, dead
// tips it forward and greys its renderers. Idle rests. States blend into one another.
//
// The parameters that pick the state are "isDead", then "isAttacking", then "isWalking" (first one
// set wins). A trigger (the units use "ResetTrigger") snaps the model back to rest at the next update,
// dropping the blend and the fall; a trigger stays set until then or until ResetTrigger.
//
// The model is the object's first child, or the object itself when it has none (SetModel to choose).
// Its pose is applied on top of whatever else sets its local transform: each frame takes the last
// offset off (unless something else has written the value since) before putting the new one on, and
// disabling the animator takes it off. While the dead look shows, the animator owns the tint and
// greyscale of the MeshRenderers under the model.
class Animator : public Component {
 public:
  enum class State { Idle, Walk, Attack, Dead };

  static int StringToHash(std::string_view name);

  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  bool GetBool(int id) const;
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  void ResetTrigger(int id);
  bool GetTrigger(std::string_view name) const { return GetTrigger(StringToHash(name)); }
  bool GetTrigger(int id) const;

  // Playback rate of every motion (0 freezes the pose).
  float speed = 1;

  // The look. Lengths in world units of the model's parent, angles in degrees, rates per second of play.
  float blendTime = 0.12f;
  float bobHeight = 0.25f;
  float stepsPerSecond = 2.5f;
  float lungeDistance = 0.35f;
  float attackSwell = 0.12f;
  float attacksPerSecond = 1.5f;
  float fallAngle = 80;
  float fallDuration = 0.5f;
  float deadGrey = 0.85f;
  float deadDim = 0.55f;  // brightness left when fully dead

  State state() const;
  // How far each state shows now, 0..1, summing to 1.
  float weight(State s) const { return weights_[static_cast<int>(s)]; }
  // 0..1 into the fall while dead.
  float fallProgress() const;

  void SetModel(Object* model);
  Object* model() const;

  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Param {
    int id;
    bool value;
    bool trigger;
  };
  Param* Find(int id, bool trigger);
  const Param* Find(int id, bool trigger) const;
  void Apply(Object& model, Vector3 pos, Quaternion rot, Vector3 scale, float dead);
  void TakeOff();

  std::vector<Param> params_;
  Handle<Object> model_;
  bool modelChosen_ = false;
  State last_ = State::Idle;
  float weights_[4] = {1, 0, 0, 0};
  float clock_[4] = {0, 0, 0, 0};
  // What is on the model now.
  Handle<Object> applied_;
  Vector3 appliedPos_;
  Quaternion appliedRot_;
  Vector3 appliedScale_ = Vector3::One();
  float appliedDead_ = 0;
  // What the model held right after the last write, to notice other writers.
  Vector3 writtenPos_;
  Quaternion writtenRot_;
  Vector3 writtenScale_;
};

}  // namespace engine
