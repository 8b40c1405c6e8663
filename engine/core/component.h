#pragma once
#include <string>
#include <type_traits>

#include "engine/core/life.h"

namespace engine {

class Object;
class Transform;
class World;

// Behaviour attached to an object. The world calls the lifecycle steps; a step a class does not
// override costs nothing per frame. Override the steps as public members.
class Component : public Alive {
 public:
  Component() = default;
  ~Component() override = default;

  Object& gameObject() const { return *object_; }
  Transform& transform() const;
  World& world() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;
  // Asked for destruction (the step itself runs at the end of the frame).
  bool isDestroying() const { return destroying_; }

  template <class T>
  T* GetComponent() const;

  // Lifecycle steps.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  // Lower runs first among the frame's updates.
  virtual int ExecutionOrder() const { return 0; }

 private:
  friend class Object;
  friend class World;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroying_ = false;
  bool live_ = false;  // its enable step ran and no disable since
  bool hasUpdate_ = false;
  bool hasLateUpdate_ = false;
  bool hasPause_ = false;
};

namespace detail {
// Whether T overrides a step; an override the world cannot see counts as one.
#define ENGINE_OVERRIDES(Step)                                                          \
  template <class T>                                                                    \
  constexpr bool Overrides##Step() {                                                    \
    if constexpr (requires { &T::Step; })                                               \
      return !std::is_same_v<decltype(&T::Step), decltype(&Component::Step)>;           \
    else                                                                                \
      return true;                                                                      \
  }
ENGINE_OVERRIDES(Update)
ENGINE_OVERRIDES(LateUpdate)
ENGINE_OVERRIDES(OnApplicationPause)
#undef ENGINE_OVERRIDES
}  // namespace detail

}  // namespace engine
