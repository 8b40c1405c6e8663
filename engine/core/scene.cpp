/*
 * Hands object creation to the world, and answers queries over the scene's own objects and its
 * chain of parent scenes.
 */
#include "engine/core/scene.h"

#include "engine/core/world.h"

namespace engine {

Scene::Scene(World& world, std::string name, int handle, Scene* parent)
    : world_(&world), name_(std::move(name)), handle_(handle), parent_(parent) {}

Scene::~Scene() = default;

Object& Scene::CreateObject(std::string name, Transform* parent) {
  return world_->CreateObjectIn(*this, std::move(name), parent);
}

// Returns null when no scene in the chain has services.
SceneServices* Scene::services() const {
  for (const Scene* s = this; s; s = s->parent_)
    if (s->services_) return s->services_.get();
  return nullptr;
}

std::vector<Object*> Scene::RootObjects() const {
  std::vector<Object*> roots;
  // Objects marked as being destroyed can still be in the list, so they are filtered out; the rest
  // keep the list's order.
  for (auto& o : objects_)
    if (!o->transform().parent() && !o->isDestroying()) roots.push_back(o.get());
  return roots;
}

}  // namespace engine
