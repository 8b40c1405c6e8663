/*
 * Resolves services by type, makes them on first use and runs a scene's entry points. Registration
 * fills slots_ and keys_; Build then makes the entry points and sorts them into lists that
 * Initialize, Start, Tick and Dispose walk. Find climbs the parent scopes, and Instance makes what
 * a slot lacks. Creation order in made_ drives the teardown.
 */
#include "engine/di/scope.h"

#include <algorithm>
#include <cstdlib>

#include "engine/messaging/global_brokers.h"

namespace engine {

// ---- Resolver ----

namespace {
World& WorldOf(const Scope& scope) {
  if (World* w = scope.world()) return *w;
  if (World* w = World::Current()) return *w;
  Log::Error("A scope was asked to build objects with no world");
  std::abort();
}
}  // namespace

Object& Resolver::Instantiate(const Template& prefab, Transform* parent) const {
  return WorldOf(*scope_).Instantiate(prefab, parent, scope_);
}

Object& Resolver::Instantiate(const Template& prefab, Vector3 position, Quaternion rotation,
                              Transform* parent) const {
  return WorldOf(*scope_).Instantiate(prefab, position, rotation, parent, scope_);
}

void Resolver::Inject(Object& object) const { scope_->Inject(object); }

// ---- Scope ----

Scope::Scope(Scope* parent, World* world)
    : parent_(parent), world_(world ? world : parent ? parent->world_ : World::Current()) {}

// Pops made_ explicitly because a vector's destructor promises no newest-first order.
Scope::~Scope() {
  Dispose();
  while (!made_.empty()) made_.pop_back();
  GlobalBrokers::ClearProvider(&brokers_);
}

Scope& Scope::Install(Scene& scene) {
  Scope* parent = scene.parent() ? Of(*scene.parent()) : nullptr;
  auto owned = std::make_unique<Scope>(parent, &scene.world());
  Scope& scope = *owned;
  scene.SetServices(std::move(owned));
  return scope;
}

Scope* Scope::Of(const Scene& scene) { return dynamic_cast<Scope*>(scene.services()); }

void Scope::ProvideGlobalBrokers() {
  providesBrokers_ = true;
  if (built_ && !disposed_) GlobalBrokers::SetProvider(&brokers_);
}

Scope::Slot& Scope::AddSlot(std::type_index type, std::string typeName) {
  // Slots live on the heap so that the Slot pointers in keys_ and Registration survive growth of
  // slots_.
  slots_.push_back(std::make_unique<Slot>());
  Slot& slot = *slots_.back();
  slot.typeName = std::move(typeName);
  AddKey(type, slot.typeName, slot, &Same);
  return slot;
}

void Scope::AddKey(std::type_index type, const std::string& typeName, Slot& slot, Cast cast) {
  // A replaced slot stays in slots_, so it still runs as an entry point if it was marked as one.
  auto [it, added] = keys_.insert_or_assign(type, Key{&slot, cast});
  if (!added) Log::Warning("{0} is registered twice in one scope; the later registration is used", typeName);
}

void Scope::MarkEntryPoint(Slot& slot, void (*enlist)(Scope&, void*)) {
  if (slot.enlist) return;
  slot.enlist = enlist;
  if (built_) EnlistSlot(slot);
}

void Scope::EnlistSlot(Slot& slot) {
  if (void* p = Instance(slot)) slot.enlist(*this, p);
}

Scope::Found Scope::Find(std::type_index type) {
  for (Scope* s = this; s; s = s->parent_) {
    auto it = s->keys_.find(type);
    if (it == s->keys_.end()) continue;
    // The owning scope makes the instance with its own resolver, so the lookups of a parent's
    // factory do not see a child scope's registrations. A failed factory still counts as
    // registered and yields null.
    void* p = s->Instance(*it->second.slot);
    return {true, p ? it->second.cast(p) : nullptr};
  }
  return {};
}

// Dependencies finish first: if A's factory resolves B, made_ holds B, then A. If B in turn asks
// for A, making is still set and B gets null with an error. A factory that made nothing is tried
// again on the next request.
void* Scope::Instance(Slot& slot) {
  if (slot.instance || !slot.make) return slot.instance;
  if (slot.making) {
    Log::Error("{0} needs itself while it is being made; check what its factory resolves", slot.typeName);
    return nullptr;
  }
  slot.making = true;
  Made made = slot.make(Resolver(*this));
  slot.making = false;
  if (!made.object) {
    Log::Error("The factory of {0} made nothing", slot.typeName);
    return nullptr;
  }
  slot.instance = made.object.get();
  made_.push_back(std::move(made));
  return slot.instance;
}

void Scope::Build() {
  if (built_) return;
  // Set before the factories run, since one that instantiates a template comes back here through
  // Inject.
  built_ = true;
  if (providesBrokers_) GlobalBrokers::SetProvider(&brokers_);
  // Index loop: a factory may register more while it runs.
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i]->enlist) EnlistSlot(*slots_[i]);
}

void Scope::Inject(Object& object) {
  Build();
  Resolver resolver(*this);
  for (Injectable* c : object.GetComponents<Injectable>()) c->Construct(resolver);
}

void Scope::Initialize() {
  Build();
  if (initialized_ || disposed_) return;
  initialized_ = true;
  for (size_t i = 0; i < initializables_.size(); ++i) initializables_[i]->Initialize();
}

void Scope::Start() {
  Build();
  if (started_ || disposed_) return;
  started_ = true;
  for (size_t i = 0; i < startables_.size(); ++i) startables_[i]->Start();
}

void Scope::Tick() {
  if (!built_ || disposed_) return;
  for (size_t i = 0; i < tickables_.size(); ++i) tickables_[i]->Tick();
}

void Scope::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  for (size_t i = 0; i < disposables_.size(); ++i) disposables_[i]->Dispose();
  // Walks newest first, so A goes before the B it resolved; entry points were disposed above and
  // are skipped. Instances stay allocated until the destructor.
  for (size_t i = made_.size(); i-- > 0;) {
    IDisposable* d = made_[i].disposable;
    if (d && std::find(disposables_.begin(), disposables_.end(), d) == disposables_.end()) d->Dispose();
  }
  GlobalBrokers::ClearProvider(&brokers_);
}

}  // namespace engine
