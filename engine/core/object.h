/*
 * Defines the scene object, which owns its components and holds its transform by value.
 * AddComponent links a component to the object and then registers it, which may run its creation
 * step at once. The searches through children and parents walk the transform hierarchy and use
 * GetComponent on each object they reach, so they share its matching rule and skip components
 * being destroyed.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;
class World;

// A thing in a scene: name, tag, layer, active flag, transform and components.
class Object : public Alive {
 public:
  Object(World& world, Scene& scene, std::string name, int id);
  ~Object() override;

  World& world() const { return *world_; }
  Scene& scene() const { return *scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  int GetInstanceID() const { return id_; }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l; }

  // The object's own switch; activeInHierarchy also needs every ancestor to be on, so an object
  // can be on itself and still inactive.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);
  bool isDestroying() const { return destroying_; }

  // Starts a new life for a pooled object: handles and tasks tied to the former life go stale.
  void BumpLifeSerial();

  template <class T, class... A>
  T& AddComponent(A&&... args);

  // Returns the first match in the order components were added, or null. The dynamic_cast lets T
  // be a base class or an interface as well as the exact type.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    return out;
  }
  // Self first, then descendants depth-first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Self first, then the nearest parent.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // The raw list: unlike the searches above, it still includes components marked as being
  // destroyed.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  void RegisterComponent(Component& c, bool hasUpdate, bool hasLateUpdate, bool hasPause);
  void OnParentChanged();
  void RefreshActive();

  World* world_;
  Scene* scene_;
  // Keeps the address of this object, which therefore has to stay where it was built.
  Transform transform_;
  std::string name_;
  std::string tag_ = "Untagged";
  int id_;
  int layer_ = 0;
  bool activeSelf_ = true;
  // Cached result of activeSelf_ and the parent's flag; RefreshActive updates it after either
  // changes.
  bool activeInHierarchy_ = true;
  // While set, registration and RefreshActive change flags but run no creation, enable or disable
  // steps.
  bool building_ = false;
  // Once set, SetActive does nothing and a component added later is dead from the start.
  bool destroying_ = false;
  // Declared last so it is destroyed first: a component's destructor can still reach the object's
  // transform and name.
  std::vector<std::unique_ptr<Component>> components_;
};

// The component's constructor runs before object_ is set, so work that needs the object belongs in
// Awake. Ownership moves into the list before registration, so Awake can already find the
// component there. The returned reference survives later additions, because a growing list moves
// the pointers and not the components.
template <class T, class... A>
T& Object::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component");
  auto owned = std::make_unique<T>(std::forward<A>(args)...);
  T& ref = *owned;
  ref.object_ = this;
  components_.push_back(std::move(owned));
  // The concrete type is known only here; RegisterComponent sees a plain Component, so the flags
  // are worked out from T and passed along.
  RegisterComponent(ref, detail::OverridesUpdate<T>(), detail::OverridesLateUpdate<T>(),
                    detail::OverridesOnApplicationPause<T>());
  return ref;
}

// An inactive object ends its branch, since everything below it is inactive too. With children B
// and C, a match under B is found before one on C.
template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* c : transform_.children())
    if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

// Gives matches in the same order as the single search, and an empty list when none is found.
template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* c : transform_.children())
    for (T* t : c->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* Object::GetComponentInParent(bool includeInactive) const {
  for (const Object* o = this; o; o = o->transform_.parent() ? &o->transform_.parent()->gameObject() : nullptr) {
    // Moves on to the parent rather than stopping: an object that is switched off can still have
    // an active parent.
    if (!includeInactive && !o->activeInHierarchy_) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

// Defined here because the body needs the full Object type. It follows object_, so it cannot be
// used in a component's constructor.
template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

}  // namespace engine
