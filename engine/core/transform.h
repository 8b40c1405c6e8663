#pragma once
#include <string_view>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class Object;

// Position, rotation and scale relative to the parent, and the place in the hierarchy.
class Transform {
 public:
  explicit Transform(Object& owner) : object_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& gameObject() const { return *object_; }

  // Hierarchy. Children keep their order; the first child is index 0.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform& GetChild(int index) const { return *children_.at(index); }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Direct child by name.
  Transform* Find(std::string_view name) const;
  bool IsChildOf(const Transform& other) const;
  Transform& root();

  Vector3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vector3 p) { localPosition_ = p; Touch(); }
  Quaternion localRotation() const { return localRotation_; }
  void setLocalRotation(Quaternion q) { localRotation_ = q.Normalized(); Touch(); }
  Vector3 localScale() const { return localScale_; }
  void setLocalScale(Vector3 s) { localScale_ = s; Touch(); }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const;
  void setPosition(Vector3 p);
  Quaternion rotation() const;
  void setRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q) { setPosition(p); setRotation(q); }

  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return WorldInverse(); }
  Vector3 TransformPoint(Vector3 p) const { return World().MultiplyPoint3x4(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return WorldInverse().MultiplyPoint3x4(p); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

  void LookAt(Vector3 target, Vector3 up = Vector3::Up());
  void Translate(Vector3 worldDelta) { setPosition(position() + worldDelta); }
  // Turns about the object's own axes, in degrees.
  void Rotate(Vector3 eulers) { setLocalRotation(localRotation_ * Quaternion::Euler(eulers)); }

  // Moves on whenever this transform's local values change (caches compare it).
  uint64_t version() const { return version_; }

 private:
  friend class Object;
  friend class World;
  void Touch() { ++version_; }
  void DetachChild(Transform* child);
  const Matrix4x4& World() const;
  const Matrix4x4& WorldInverse() const;

  Object* object_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
  uint64_t version_ = 0;
  // The local-to-world matrix as last worked out, and what it was worked out from; with it the world
  // rotation, and the inverse matrix when asked for (as of the matrix's stamp).
  mutable Matrix4x4 world_;
  mutable Quaternion worldRotation_;
  mutable Matrix4x4 inverse_;
  mutable uint64_t inverseStamp_ = 0;
  mutable uint64_t worldVersion_ = ~uint64_t{0};
  mutable const Transform* worldParent_ = nullptr;
  mutable uint64_t worldParentStamp_ = 0;
  mutable uint64_t worldStamp_ = 0;  // moves on each time world_ is worked out
};

}  // namespace engine
