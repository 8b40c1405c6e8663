#pragma once
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/math/vector.h"
#include "engine/physics/shape.h"

namespace engine {

class Collider;
class Physics;

// Implemented by components that want to hear about contacts of their object's colliders (and of
// the colliders attached to their Rigidbody). `other` is the collider on the far side.
struct ContactListener {
  virtual ~ContactListener() = default;
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(Collider& /*other*/) {}
  virtual void OnCollisionExit(Collider& /*other*/) {}
};

// Marks an object as a body that reports collisions. Nothing here is simulated: bodies move only
// where their transforms are put, so a kinematic one and a dynamic one behave alike.
class Rigidbody : public Component {
 public:
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool on) { isKinematic_ = on; }

  void OnEnable() final;
  void OnDisable() final;

 private:
  bool isKinematic_ = false;
};

// Base of the collision shapes. A collider takes part while it is enabled and its object is active
// in hierarchy; its layer is its object's. Scale: uniform, the largest of the world scale's axes
// (boxes and hex prisms scale per axis).
class Collider : public Component {
 public:
  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool on);
  Vector3 center() const { return center_; }
  void setCenter(Vector3 c);

  // The Rigidbody on this object or the nearest parent, as of the last physics sync.
  Rigidbody* attachedRigidbody() const;
  // The world-space shape from the transform as it is now.
  virtual collision::Shape WorldShape() const = 0;

  void OnEnable() final;
  void OnDisable() final;

 protected:
  // Shape parameters changed: tell the physics world at once.
  void Changed();

 private:
  friend class Physics;
  Physics* physics_ = nullptr;
  int slot_ = -1;
  uint32_t serial_ = 0;
  Vector3 center_;
  bool isTrigger_ = false;
};

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float r) { radius_ = r; Changed(); }
  collision::Shape WorldShape() const override;

 private:
  float radius_ = 0.5f;
};

// A cylinder capped by two half spheres; height counts the caps.
class CapsuleCollider : public Collider {
 public:
  enum class Direction { X, Y, Z };
  float radius() const { return radius_; }
  void setRadius(float r) { radius_ = r; Changed(); }
  float height() const { return height_; }
  void setHeight(float h) { height_ = h; Changed(); }
  Direction direction() const { return direction_; }
  void setDirection(Direction d) { direction_ = d; Changed(); }
  collision::Shape WorldShape() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  Direction direction_ = Direction::Y;
};

// A box turned with its transform.
class BoxCollider : public Collider {
 public:
  Vector3 size() const { return size_; }
  void setSize(Vector3 s) { size_ = s; Changed(); }
  collision::Shape WorldShape() const override;

 private:
  Vector3 size_ = Vector3::One();
};

// How a hexagon lies in its object's XZ plane. Flat puts two corners on the local ±X axis, so
// flat edges face ±Z: the battlefield tiles' layout for an unturned tile.
enum class HexOrientation { Flat, Pointy };

// A hexagonal prism standing on the local Y axis, centred on `center`.
class HexPrismCollider : public Collider {
 public:
  float radius() const { return radius_; }  // centre to corner
  void setRadius(float r) { radius_ = r; Changed(); }
  float height() const { return height_; }
  void setHeight(float h) { height_ = h; Changed(); }
  HexOrientation orientation() const { return orientation_; }
  void setOrientation(HexOrientation o) { orientation_ = o; Changed(); }
  collision::Shape WorldShape() const override;

 private:
  float radius_ = 1;
  float height_ = 1;
  HexOrientation orientation_ = HexOrientation::Flat;
};

}  // namespace engine
