/*
 * Loads and unloads scenes and moves objects between them. LoadScene, LoadSceneAdditive and
 * UnloadScene record requests that EndOfFrame carries out after the frame's destroys, so a scene
 * is not torn down under running updates; LoadSceneNow works at once. Both ways meet in BuildScene
 * and UnloadNow. Queued additive loads and unloads find their scene by handle, since it may be
 * gone when their turn comes.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"

// Scene loading, unloading and the objects that survive it.
namespace engine {

void World::RegisterScene(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

bool World::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("Scene '{0}' is not known; nothing was loaded", name);
    return false;
  }
  pendingLoad_ = name;
  return true;
}

Scene* World::LoadSceneNow(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("Scene '{0}' is not known; nothing was loaded", name);
    return nullptr;
  }
  for (size_t i = scenes_.size(); i-- > 0;)
    if (scenes_[i].get() != persistent_) UnloadNow(*scenes_[i]);
  active_ = BuildScene(name, nullptr);
  return active_;
}

std::shared_ptr<SceneOperation> World::LoadSceneAdditive(const std::string& name, Scene* parent) {
  auto op = std::make_shared<SceneOperation>();
  if (!HasScene(name)) {
    op->isDone = true;
    op->failed = true;
    op->error = "Scene '" + name + "' is not known";
    Log::Error("{0}; nothing was loaded", op->error);
    return op;
  }
  // Handles start at 1, so 0 stands for no parent and is not looked up.
  pending_.push_back({Pending::LoadAdditive, name, parent, op, parent ? parent->handle() : 0});
  return op;
}

std::shared_ptr<SceneOperation> World::UnloadScene(Scene& scene) {
  auto op = std::make_shared<SceneOperation>();
  pending_.push_back({Pending::Unload, scene.name(), &scene, op, scene.handle()});
  return op;
}

std::vector<Scene*> World::loadedScenes() const {
  std::vector<Scene*> out;
  out.reserve(scenes_.size());
  for (auto& s : scenes_)
    if (s->loaded_) out.push_back(s.get());
  return out;
}

Scene* World::BuildScene(const std::string& name, Scene* parent) {
  auto owned = std::make_unique<Scene>(*this, name, nextSceneHandle_++, parent);
  Scene* scene = owned.get();
  scenes_.push_back(std::move(owned));
  // Copied because the builder may register the same name again while it runs. The scene is in
  // scenes_ already but is marked loaded after its objects have woken, so searches from an Awake
  // do not see it.
  const SceneBuilder builder = builders_.at(name);
  Build(*scene, [&] { builder(*scene); });
  scene->loaded_ = true;
  if (scene->ownServices()) scene->ownServices()->Initialize();
  return scene;
}

// Walks down by index because a recursion removes entries at i or above: child scenes are added
// after their parent.
void World::UnloadNow(Scene& s) {
  // Scenes loaded under this one go first.
  for (size_t i = scenes_.size(); i-- > 0;)
    if (scenes_[i]->parent_ == &s) UnloadNow(*scenes_[i]);
  // Services are disposed first but freed after Compact, so that OnDisable and OnDestroy can still
  // reach their instances.
  if (s.services_) s.services_->Dispose();
  for (auto& o : s.objects_)
    if (!o->transform().parent()) Destroy(*o);
  FlushDestroys();
  Compact();
  s.loaded_ = false;
  s.services_.reset();
  if (active_ == &s) active_ = nullptr;
  std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& p) { return p.get() == &s; });
  if (persistent_ == &s) persistent_ = nullptr;
}

void World::DontDestroyOnLoad(Object& object) {
  Object& root = object.transform().root().gameObject();
  if (&root.scene() == persistent_) return;
  root.transform().SetParent(nullptr);
  MoveSubtree(root, *persistent_);
}

void World::Adopt(Object& o) { MoveSubtree(o, o.transform().parent()->gameObject().scene()); }

// Moving the unique_ptr keeps each object's address, so pointers to it stay valid.
void World::MoveSubtree(Object& root, Scene& to) {
  std::vector<Object*> stack{&root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    auto& from = o->scene_->objects_;
    auto it = std::find_if(from.begin(), from.end(), [o](auto& p) { return p.get() == o; });
    if (it != from.end()) {
      to.objects_.push_back(std::move(*it));
      from.erase(it);
    }
    o->scene_ = &to;
    for (Transform* t : o->transform().children()) stack.push_back(&t->gameObject());
  }
}

void World::EndOfFrame() {
  FlushDestroys();
  Compact();
  if (!pendingLoad_.empty()) {
    std::string name;
    // Emptied before loading, so a LoadScene call made while the new scene builds is kept for the
    // next frame.
    name.swap(pendingLoad_);
    LoadSceneNow(name);
  }
  // Requests made while these run go to the next frame too. An additive load under a scene that
  // LoadSceneNow just replaced fails, while an unload of it is simply done.
  auto ops = std::move(pending_);
  pending_.clear();
  for (auto& p : ops) {
    Scene* target = nullptr;
    for (auto& s : scenes_)
      if (p.targetHandle != 0 && s->handle() == p.targetHandle) target = s.get();
    if (p.kind == Pending::LoadAdditive) {
      if (p.targetHandle != 0 && !target) {
        // The scene it was to go under has been unloaded meanwhile.
        p.op->failed = true;
        p.op->error = "Scene '" + p.name + "' was not loaded: the scene it was to go under is gone";
        Log::Warning("{0}", p.op->error);
      } else {
        p.op->scene = BuildScene(p.name, target);
      }
    } else if (target) {
      UnloadNow(*target);
    }
    p.op->isDone = true;
  }
}

}  // namespace engine
