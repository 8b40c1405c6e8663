/*
 * Colliders turn their local sizes and current transform into world-space shapes and keep the
 * physics world informed. Enabling registers a collider and disabling unregisters it; in between,
 * setters end in Changed(), which refreshes its slot. Each WorldShape() takes a Frame from the
 * transform, lets ShapeIn fill the common part, then adds its own sizes.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace engine {

namespace {
struct Frame {
  Vector3 center;
  Vector3 axis[3];
  Vector3 scale;  // absolute world scale
};

// The scale loses its signs, so a mirrored object still gets sizes that are not negative.
Frame FrameOf(const Collider& c) {
  const Transform& t = c.transform();
  Quaternion r = t.rotation();
  Vector3 s = t.lossyScale();
  return {t.TransformPoint(c.center()),
          {r * Vector3::Right(), r * Vector3::Up(), r * Vector3::Forward()},
          {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}};
}

float Largest(Vector3 v) { return std::max({v.x, v.y, v.z}); }

collision::Shape ShapeIn(const Frame& f, collision::ShapeKind kind) {
  collision::Shape s;
  s.kind = kind;
  s.center = f.center;
  for (int i = 0; i < 3; ++i) s.axis[i] = f.axis[i];
  return s;
}
}  // namespace

void Rigidbody::OnEnable() { world().Service<Physics>().RigidbodiesChanged(); }

void Rigidbody::OnDisable() {
  if (Physics* p = world().FindService<Physics>()) p->RigidbodiesChanged();
}

void Collider::OnEnable() { world().Service<Physics>().Register(*this); }

void Collider::OnDisable() {
  if (physics_) physics_->Unregister(*this);
}

void Collider::setIsTrigger(bool on) {
  isTrigger_ = on;
  Changed();
}

void Collider::setCenter(Vector3 c) {
  center_ = c;
  Changed();
}

// Does nothing until the collider holds a slot, so parameters can be set before it is enabled.
void Collider::Changed() {
  if (physics_ && slot_ >= 0) physics_->Refresh(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  return physics_ && slot_ >= 0 ? physics_->slots_[slot_].rigidbody.Get() : nullptr;
}

collision::Shape SphereCollider::WorldShape() const {
  Frame f = FrameOf(*this);
  collision::Shape s = ShapeIn(f, collision::ShapeKind::Sphere);
  s.radius = std::max(radius_, 0.0f) * Largest(f.scale);
  return s;
}

collision::Shape CapsuleCollider::WorldShape() const {
  Frame f = FrameOf(*this);
  collision::Shape s = ShapeIn(f, collision::ShapeKind::Capsule);
  float scale = Largest(f.scale);
  s.radius = std::max(radius_, 0.0f) * scale;
  // Half is at least the radius: at scale 1, radius 0.5 and height 2 give a segment of 0.5 each
  // way, while height 0.5 gives a zero segment, a sphere.
  float half = std::max(height_ * scale * 0.5f, s.radius);
  s.segment = f.axis[static_cast<int>(direction_)] * (half - s.radius);
  return s;
}

collision::Shape BoxCollider::WorldShape() const {
  Frame f = FrameOf(*this);
  collision::Shape s = ShapeIn(f, collision::ShapeKind::Box);
  s.halfExtents = {std::fabs(size_.x) * f.scale.x * 0.5f, std::fabs(size_.y) * f.scale.y * 0.5f,
                   std::fabs(size_.z) * f.scale.z * 0.5f};
  return s;
}

collision::Shape HexPrismCollider::WorldShape() const {
  Frame f = FrameOf(*this);
  collision::Shape s = ShapeIn(f, collision::ShapeKind::HexPrism);
  // Scale (2, 3, 1) with radius 1 and height 1 gives hexRadius 2 and halfHeight 1.5.
  s.hexRadius = std::max(radius_, 0.0f) * std::max(f.scale.x, f.scale.z);
  s.halfHeight = std::max(height_, 0.0f) * f.scale.y * 0.5f;
  s.pointy = orientation_ == HexOrientation::Pointy;
  return s;
}

}  // namespace engine
