/*
 * Takes new components through registration and their creation step, and keeps each object's
 * active flag in line with its ancestors. SetActive and a change of parent both lead to
 * RefreshActive, which settles the flags of the subtree before it has the world awaken or disable
 * anything.
 */
#include "engine/core/object.h"

#include "engine/core/world.h"

namespace engine {

Object::Object(World& world, Scene& scene, std::string name, int id)
    : world_(&world), scene_(&scene), transform_(*this), name_(std::move(name)), id_(id) {}

Object::~Object() = default;

void Object::RegisterComponent(Component& c, bool hasUpdate, bool hasLateUpdate, bool hasPause) {
  // Marked dead before registration, so handles made to it read as null and the creation step
  // below is not reached.
  if (destroying_) {
    c.destroying_ = true;
    c.Kill();
  }
  world_->RegisterComponent(c, hasUpdate, hasLateUpdate, hasPause);
  if (building_ || destroying_ || !activeInHierarchy_) return;
  c.awoken_ = true;
  c.Awake();
  // Awake can disable or destroy the component or deactivate the object, so all three are tested
  // again.
  if (c.enabled_ && activeInHierarchy_ && !c.destroying_) world_->EnableComponent(c);
}

void Object::SetActive(bool on) {
  if (activeSelf_ == on || destroying_) return;
  activeSelf_ = on;
  RefreshActive();
}

void Object::OnParentChanged() {
  Transform* p = transform_.parent();
  if (p && &p->gameObject().scene() != scene_) world_->Adopt(*this);
  RefreshActive();
}

void Object::RefreshActive() {
  // Flags for the whole subtree first, so creation and enable steps see the final state.
  std::vector<Object*> changed;
  std::vector<Object*> stack{this};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    Transform* p = o->transform_.parent();
    bool now = o->activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    // An unchanged flag cannot alter anything below it, so the branch is skipped: a child switched
    // off by itself stays off when its parent goes off.
    if (now == o->activeInHierarchy_) continue;
    o->activeInHierarchy_ = now;
    changed.push_back(o);
    auto& kids = o->transform_.children();
    // Pushed in reverse so that the first child is popped first; parents come before children and
    // siblings keep their order.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  for (Object* o : changed) {
    if (o->building_ || o->destroying_) continue;
    if (o->activeInHierarchy_) {
      world_->Awaken(*o);
    } else {
      // Indexing stays valid if components_ grows during the loop.
      for (size_t i = 0; i < o->components_.size(); ++i) world_->DisableComponent(*o->components_[i]);
    }
  }
}

// Covers the whole subtree, inactive objects included, and every component, since each carries a
// token of its own.
void Object::BumpLifeSerial() {
  std::vector<Object*> stack{this};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    o->BumpSerial();
    for (auto& c : o->components_) c->BumpSerial();
    for (Transform* t : o->transform_.children()) stack.push_back(&t->gameObject());
  }
}

}  // namespace engine
