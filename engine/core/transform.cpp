/*
 * Maintains the parent and child links and derives world values from the stored local ones. World
 * setters convert through the parent and end in a local setter, which moves version_ on. Nothing
 * is pushed down to children: each read of World() climbs to the root and compares versions and
 * stamps, so an ancestor's change is picked up at the next read. The inverse matrix follows the
 * same stamp.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/object.h"

namespace engine {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // a transform cannot become its own descendant
  // Read before the links change, because afterwards they would be worked out under the new
  // parent.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  if (parent_) parent_->DetachChild(this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    setPosition(worldPos);
    setRotation(worldRot);
    // Undoes the new parent's scale on each axis: a world scale of 6 under a parent of 2 becomes a
    // local 3. An axis where the parent's scale is 0 keeps the world value instead of dividing by
    // zero.
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    setLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
  }
  Touch();
  // Comes last because it can run component callbacks, which should see the final links and local
  // values.
  object_->OnParentChanged();
}

void Transform::DetachChild(Transform* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  // The index counts places after the removal: moving A to 1 in A, B, C gives B, A, C. Values out
  // of range go to the nearest end.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
  parent_->Touch();
}

void Transform::SetAsLastSibling() {
  // With three children this passes 3, which is clamped to 2, the last place once this one is
  // taken out.
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* c : children_)
    if (c->gameObject().name() == name) return c;
  return nullptr;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == &other) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

const Matrix4x4& Transform::World() const {
  // Kept until this transform's local values, its parent or the parent's own matrix change; the
  // product is the same one, in the same order, as working it out afresh.
  const Matrix4x4* parentWorld = parent_ ? &parent_->World() : nullptr;
  // Read after parent_->World(), which may have just moved the stamp on.
  const uint64_t parentStamp = parent_ ? parent_->worldStamp_ : 0;
  // The parent pointer is compared as well because two parents can carry equal stamps.
  // worldVersion_ starts at the largest value, so the first call works the matrix out.
  if (worldVersion_ != version_ || worldParent_ != parent_ || worldParentStamp_ != parentStamp) {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    world_ = parentWorld ? *parentWorld * local : local;
    worldRotation_ = parent_ ? parent_->worldRotation_ * localRotation_ : localRotation_;
    worldVersion_ = version_;
    worldParent_ = parent_;
    worldParentStamp_ = parentStamp;
    // Tells the children and the cached inverse that their results are out of date.
    ++worldStamp_;
  }
  return world_;
}

Matrix4x4 Transform::localToWorldMatrix() const { return World(); }

const Matrix4x4& Transform::WorldInverse() const {
  const Matrix4x4& world = World();
  // World() has to run first to bring the stamp up to date. By then it is at least 1, so the
  // initial inverseStamp_ of 0 cannot match.
  if (inverseStamp_ != worldStamp_) {
    inverse_ = world.Inverse();
    inverseStamp_ = worldStamp_;
  }
  return inverse_;
}

// A transform's own rotation and scale do not move its origin, so the parent's matrix is enough.
Vector3 Transform::position() const {
  return parent_ ? parent_->World().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::setPosition(Vector3 p) {
  setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

// The parent's world rotation is kept with its matrix: the same product, worked out once.
Quaternion Transform::rotation() const {
  if (!parent_) return localRotation_;
  // Called only to refresh the parent's worldRotation_, which the next line reads.
  parent_->World();
  return parent_->worldRotation_ * localRotation_;
}

void Transform::setRotation(Quaternion q) {
  // Solves parent * local = q for the local rotation.
  setLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

// A product per axis that ignores rotation, so it is only approximate when a turned child sits
// under an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
  return s;
}

void Transform::LookAt(Vector3 target, Vector3 up) {
  Vector3 d = target - position();
  // A target within about 0.000001 units gives no usable direction, so the rotation is left alone.
  if (d.SqrMagnitude() > 1e-12f) setRotation(Quaternion::LookRotation(d, up));
}

}  // namespace engine
