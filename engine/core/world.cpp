/*
 * Runs the frame and carries objects and components from creation to release. Objects made inside
 * Build wait in its record until they have their services; Awaken then runs their creation step
 * and enables their components, which queues them for RunStarts. Removal has stages: Destroy marks
 * and queues, FlushDestroys runs the closing callbacks, Compact frees the memory. Component flags
 * such as live_ and awoken_ tell which callbacks are still due and change before the callback
 * runs.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <atomic>

#include "engine/core/log.h"

namespace engine {

namespace {
// Worlds alive in this process, newest last; tests may nest one inside another.
std::vector<World*>& Worlds() {
  static std::vector<World*> worlds;
  return worlds;
}

// Requires a list already sorted by ExecutionOrder. upper_bound puts a newcomer after its equals:
// into orders 0, 5, 5 a new 5 goes last and a new 3 goes to index 1.
void InsertByOrder(std::vector<Component*>& list, Component* c) {
  int order = c->ExecutionOrder();
  auto at = std::upper_bound(list.begin(), list.end(), order,
                             [](int o, const Component* other) { return o < other->ExecutionOrder(); });
  list.insert(at, c);
}
}  // namespace

World::World() {
  Worlds().push_back(this);
  auto persistent = std::make_unique<Scene>(*this, "DontDestroyOnLoad", nextSceneHandle_++, nullptr);
  persistent->loaded_ = true;
  persistent_ = persistent.get();
  scenes_.push_back(std::move(persistent));
}

World::~World() {
  // Scenes go newest first, each disposing its scope before its objects.
  while (!scenes_.empty()) UnloadNow(*scenes_.back());
  // Frees nothing yet, since serviceOrder_ holds a second reference to each service; the loop
  // below drops those newest first. A service that made others in its constructor was recorded
  // after them, so it goes before them.
  services_.clear();
  while (!serviceOrder_.empty()) serviceOrder_.pop_back();
  std::erase(Worlds(), this);
}

size_t World::NextServiceId() {
  static std::atomic<size_t> next{0};
  return next++;
}

World* World::Current() { return Worlds().empty() ? nullptr : Worlds().back(); }

// Hook objects are shared between list copies, so the removed flag set by RemovePhaseHook also
// reaches a walk over an older copy. Equal orders run in the order they were added.
int World::AddPhaseHook(Phase phase, std::function<void()> hook, int order) {
  auto& current = hooks_[phase];
  auto list = current ? std::make_shared<HookList>(*current) : std::make_shared<HookList>();
  int id = nextHook_++;
  auto at = std::upper_bound(list->begin(), list->end(), order,
                             [](int o, const std::shared_ptr<Hook>& h) { return o < h->order; });
  list->insert(at, std::make_shared<Hook>(Hook{id, order, std::move(hook)}));
  current = std::move(list);
  return id;
}

void World::RemovePhaseHook(int id) {
  for (auto& [phase, current] : hooks_) {
    if (!current) continue;
    auto list = std::make_shared<HookList>(*current);
    std::erase_if(*list, [id](const std::shared_ptr<Hook>& h) {
      if (h->id != id) return false;
      h->removed = true;
      return true;
    });
    current = std::move(list);
  }
}

void World::RunHooks(Phase phase) {
  auto it = hooks_.find(phase);
  if (it == hooks_.end() || !it->second) return;
  // The lists are copied on change, so a hook may add or remove hooks while this one is walked.
  std::shared_ptr<const HookList> list = it->second;
  for (const auto& h : *list)
    if (!h->removed) h->fn();
}

void World::Step(double measuredSeconds) {
  time_.BeginFrame(measuredSeconds);
  RunHooks(Phase::Input);
  RunHooks(Phase::UIEvents);
  // Must precede the ticks and updates, which skip services and components that have not started.
  RunStarts();
  for (size_t i = 0; i < scenes_.size(); ++i) {
    Scene& s = *scenes_[i];
    if (s.loaded_ && s.ownServices() && s.servicesStarted_) s.ownServices()->Tick();
  }
  RunUpdates();
  RunHooks(Phase::Tasks);
  RunHooks(Phase::Tweens);
  RunHooks(Phase::Navigation);
  RunHooks(Phase::Physics);
  RunLateUpdates();
  RunHooks(Phase::LateUpdate);
  RunHooks(Phase::Render);
  EndOfFrame();
  RunHooks(Phase::EndOfFrame);
}

// ---- objects ----

Object& World::CreateObject(std::string name, Transform* parent) {
  Scene* scene = parent ? &parent->gameObject().scene()
                        : (!builds_.empty() ? builds_.back().scene : (active_ ? active_ : persistent_));
  return CreateObjectIn(*scene, std::move(name), parent);
}

Object& World::CreateObjectIn(Scene& scene, std::string name, Transform* parent) {
  Scene* target = parent ? &parent->gameObject().scene() : &scene;
  auto owned = std::make_unique<Object>(*this, *target, std::move(name), NextInstanceId());
  Object& o = *owned;
  target->objects_.push_back(std::move(owned));
  if (!builds_.empty()) {
    o.building_ = true;
    builds_.back().created.push_back(&o);
  }
  if (parent) o.transform().SetParent(parent, false);
  return o;
}

// The recorded objects are injected before the first of them wakes, so an Awake can use a sibling
// that has its services. A nested build finishes inside fn: if fn makes A and then instantiates
// prefab B, B wakes before A is injected.
void World::Build(Scene& scene, const std::function<void()>& fn, SceneServices* injector) {
  builds_.push_back({&scene, injector, {}});
  fn();
  Build_ done = std::move(builds_.back());
  // Popped before the callbacks, so that objects made by a Construct or Awake do not join this
  // finished record.
  builds_.pop_back();
  SceneServices* services = done.injector ? done.injector : scene.services();
  if (services)
    for (Object* o : done.created)
      if (!o->destroying_) services->Inject(*o);
  for (Object* o : done.created) o->building_ = false;
  for (Object* o : done.created)
    if (o->activeInHierarchy_ && !o->destroying_) Awaken(*o);
}

Object& World::Instantiate(const Template& prefab, Transform* parent, SceneServices* injector) {
  Scene& scene = parent ? parent->gameObject().scene() : (active_ ? *active_ : *persistent_);
  Object* root = nullptr;
  Build(scene, [&] {
    root = &CreateObjectIn(scene, prefab.name, parent);
    if (prefab.build) prefab.build(*root);
  }, injector);
  return *root;
}

Object& World::Instantiate(const Template& prefab, Vector3 position, Quaternion rotation, Transform* parent,
                           SceneServices* injector) {
  Scene& scene = parent ? parent->gameObject().scene() : (active_ ? *active_ : *persistent_);
  Object* root = nullptr;
  Build(scene, [&] {
    root = &CreateObjectIn(scene, prefab.name, parent);
    if (prefab.build) prefab.build(*root);
    root->transform().SetPositionAndRotation(position, rotation);
  }, injector);
  return *root;
}

Object* World::Find(const std::string& name) const {
  for (Scene* s : loadedScenes())
    for (auto& o : s->objects())
      if (o->activeInHierarchy() && !o->isDestroying() && o->name() == name) return o.get();
  return nullptr;
}

// ---- lifecycle ----

void World::RegisterComponent(Component& c, bool hasUpdate, bool hasLateUpdate, bool hasPause) {
  c.hasUpdate_ = hasUpdate;
  c.hasLateUpdate_ = hasLateUpdate;
  c.hasPause_ = hasPause;
  if (hasUpdate) InsertByOrder(updates_, &c);
  if (hasLateUpdate) InsertByOrder(lateUpdates_, &c);
  if (hasPause) pauseListeners_.push_back(&c);
}

// Walks by index because an Awake may add components, which this pass then reaches. An earlier
// callback may also switch the object off; the remaining components then stay unawoken, and a
// later call resumes with them because awoken_ and live_ mark what is done.
void World::Awaken(Object& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) {
    if (!o.activeInHierarchy_ || o.destroying_) return;
    Component& c = *o.components_[i];
    if (c.destroying_) continue;
    if (!c.awoken_) {
      c.awoken_ = true;
      c.Awake();
    }
    if (c.enabled_ && o.activeInHierarchy_ && !c.destroying_) EnableComponent(c);
  }
}

void World::EnableComponent(Component& c) {
  if (c.live_ || c.destroying_) return;
  c.live_ = true;
  c.OnEnable();
  QueueStart(c);
}

void World::DisableComponent(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  c.OnDisable();
}

void World::QueueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.push_back(&c);
}

void World::RunStarts() {
  for (size_t i = 0; i < scenes_.size(); ++i) {
    Scene& s = *scenes_[i];
    if (s.loaded_ && s.ownServices() && !s.servicesStarted_) {
      s.servicesStarted_ = true;
      s.ownServices()->Start();
    }
  }
  std::vector<Component*> queue;
  // Components enabled by the Start calls below enter the emptied startQueue_ and wait for the
  // next RunStarts.
  queue.swap(startQueue_);
  for (Component* c : queue) {
    // Cleared before the test, so a component that is disabled when its turn comes is dropped but
    // can be queued again by its next EnableComponent.
    c->startQueued_ = false;
    if (c->destroying_ || !c->live_ || c->started_) continue;
    c->started_ = true;
    c->Start();
  }
}

void World::RunUpdates() {
  // Index loop: components added during the loop are appended or inserted, and are not started yet.
  size_t n = updates_.size();
  std::vector<Component*> frame(updates_.begin(), updates_.begin() + n);
  for (Component* c : frame)
    if (c->started_ && c->live_ && !c->destroying_) c->Update();
}

void World::RunLateUpdates() {
  std::vector<Component*> frame(lateUpdates_);
  for (Component* c : frame)
    if (c->started_ && c->live_ && !c->destroying_) c->LateUpdate();
}

void World::SetApplicationPaused(bool paused) {
  application_.setPaused(paused);
  std::vector<Component*> listeners(pauseListeners_);
  for (Component* c : listeners)
    if (c->live_ && !c->destroying_) c->OnApplicationPause(paused);
}

// Marks the whole subtree but queues its root alone, as DestroyNow walks the children. Destroying
// a parent and then its child makes one entry; child first makes two, and the child is detached
// before the parent's turn.
void World::Destroy(Object& object) {
  if (object.destroying_) return;
  std::vector<Object*> stack{&object};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    o->destroying_ = true;
    o->Kill();
    for (auto& c : o->components_) {
      c->destroying_ = true;
      c->Kill();
    }
    for (Transform* t : o->transform().children()) stack.push_back(&t->gameObject());
  }
  destroyQueue_.push_back(&object);
}

void World::Destroy(Component& component) {
  if (component.destroying_) return;
  component.destroying_ = true;
  component.Kill();
  componentDestroyQueue_.push_back(&component);
}

// Lists the subtree before running callbacks, so they may change the hierarchy. Children are
// pushed in reverse to pop in order: a root with children A and B, where A has child A1, gives
// root, A, A1, B.
void World::DestroyNow(Object& root) {
  std::vector<Object*> order;
  std::vector<Object*> stack{&root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    auto& kids = o->transform().children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  for (Object* o : order)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      c.destroying_ = true;
      // Both flags are cleared before their callbacks, so a component that also waits in
      // componentDestroyQueue_ is not called twice. One that never awoke gets no OnDestroy.
      if (c.live_) {
        c.live_ = false;
        c.OnDisable();
      }
      if (c.awoken_) {
        c.awoken_ = false;
        c.OnDestroy();
      }
    }
  if (Transform* p = root.transform().parent()) p->DetachChild(&root.transform());
  root.transform().parent_ = nullptr;
}

void World::FlushDestroys() {
  // Callbacks may destroy more, so the loop goes on until both queues are empty.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    if (!destroyQueue_.empty()) {
      Object* o = destroyQueue_.front();
      destroyQueue_.pop_front();
      DestroyNow(*o);
    } else {
      Component* c = componentDestroyQueue_.front();
      componentDestroyQueue_.pop_front();
      if (c->live_) {
        c->live_ = false;
        c->OnDisable();
      }
      if (c->awoken_) {
        c->awoken_ = false;
        c->OnDestroy();
      }
    }
    needsCompact_ = true;
  }
}

// Must follow FlushDestroys: objects are released on destroying_ alone, so one still queued would
// leave a dangling pointer in destroyQueue_. The pointer lists are filtered before the owners
// because the test reads the components.
void World::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  auto dead = [](const Component* c) { return c->destroying_ && !c->awoken_ && !c->live_; };
  std::erase_if(updates_, dead);
  std::erase_if(lateUpdates_, dead);
  std::erase_if(pauseListeners_, dead);
  std::erase_if(startQueue_, dead);
  for (auto& s : scenes_) {
    for (auto& o : s->objects_)
      if (!o->destroying_) std::erase_if(o->components_, [&](const std::unique_ptr<Component>& c) { return dead(c.get()); });
    std::erase_if(s->objects_, [](const std::unique_ptr<Object>& o) { return o->destroying_; });
  }
}

}  // namespace engine
