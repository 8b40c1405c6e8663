#pragma once
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/di/entry_points.h"
#include "engine/messaging/broker_set.h"
#include "engine/messaging/type_name.h"

namespace engine {

class Scope;

// How components and made types reach the services of their scope. A small handle: copy and keep
// it while the scope lives (a scene's scope outlives the scene's objects).
class Resolver {
 public:
  explicit Resolver(Scope& scope) : scope_(&scope) {}

  // The service registered as T here or in a parent scope; null with an error when there is none.
  template <class T>
  T* Resolve() const;
  // The same without the error.
  template <class T>
  T* TryResolve() const;
  // Builds a template whose objects get this scope's services before their creation step.
  Object& Instantiate(const Template& prefab, Transform* parent = nullptr) const;
  Object& Instantiate(const Template& prefab, Vector3 position, Quaternion rotation,
                      Transform* parent = nullptr) const;
  void Inject(Object& object) const;
  Scope& scope() const { return *scope_; }

 private:
  Scope* scope_;
};

template <class T>
class Registration;

namespace detail {
template <class... P>
constexpr bool IsFactory = false;
template <class F>
constexpr bool IsFactory<F> = std::is_invocable_v<std::remove_cvref_t<F>&, const Resolver&>;
}  // namespace detail

// A composition root: what a scene (or a map loaded under it) registers, written in code. Fills
// services into the scene's objects and runs the registered entry points.
class Scope : public SceneServices {
 public:
  // parent: where unregistered types are looked up next. world: defaults to the parent's, else the
  // current world.
  explicit Scope(Scope* parent = nullptr, World* world = nullptr);
  ~Scope() override;
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

  // Makes the scope of a scene, under the scope of the scene it was loaded under, and gives it to
  // the scene. Call it from the scene builder.
  static Scope& Install(Scene& scene);
  // The scope that serves a scene (its own, else its parent scene's), or null.
  static Scope* Of(const Scene& scene);

  // An existing object: a component of the scene or a process-wide service. Not owned, not injected.
  template <class T>
  Registration<T> RegisterInstance(T& instance);
  // The same for an object looked up at registration time; null is logged and registers nothing.
  template <class T>
  Registration<T> RegisterInstance(T* instance);
  // Made once, on first use, by factory(const Resolver&) returning a unique_ptr or shared_ptr of T
  // (or of a type derived from it). Owned by the scope.
  template <class T, class F>
    requires detail::IsFactory<F>
  Registration<T> Register(F factory);
  // Made once, on first use, as T(resolver, params...) or else T(params...). Lvalue parameters
  // are kept by reference (scene objects that outlive the scope's use), rvalues by value.
  template <class T, class... P>
    requires(!detail::IsFactory<P...>)
  Registration<T> Register(P&&... params);
  // This scope's broker of T, resolvable as Broker<T> here and in child scopes.
  template <class T>
  Broker<T>& RegisterBroker();
  // Makes this scope's brokers the global ones (GlobalBrokers) once it is built.
  void ProvideGlobalBrokers();

  template <class T>
  T* Resolve();
  template <class T>
  T* TryResolve();

  Resolver resolver() { return Resolver(*this); }
  Scope* parent() const { return parent_; }
  World* world() const { return world_; }
  BrokerSet& brokers() { return brokers_; }
  bool isBuilt() const { return built_; }
  bool isDisposed() const { return disposed_; }

  // Closes the registration: makes the entry points (in registration order) and takes over the
  // global brokers if asked. Runs by itself on the first injection or Initialize.
  void Build();

  // SceneServices.
  void Inject(Object& object) override;
  void Initialize() override;
  void Start() override;
  void Tick() override;
  // IDisposable entry points in registration order, then the other disposable instances the scope
  // made, newest first. The instances themselves go with the scope, newest first.
  void Dispose() override;

 private:
  template <class T>
  friend class Registration;

  using Cast = void* (*)(void*);
  struct Made {
    std::shared_ptr<void> object;
    IDisposable* disposable = nullptr;
  };
  struct Slot {
    std::string typeName;
    void* instance = nullptr;
    std::function<Made(const Resolver&)> make;  // empty for existing objects
    void (*enlist)(Scope&, void*) = nullptr;    // set for entry points
    bool making = false;
  };
  struct Key {
    Slot* slot;
    Cast cast;
  };
  struct Found {
    bool registered = false;
    void* ptr = nullptr;
  };

  static void* Same(void* p) { return p; }
  template <class T, class I>
  static void* Upcast(void* p) {
    return static_cast<I*>(static_cast<T*>(p));
  }
  template <class T>
  static void Enlist(Scope& scope, void* p);

  Slot& AddSlot(std::type_index type, std::string typeName);
  void AddKey(std::type_index type, const std::string& typeName, Slot& slot, Cast cast);
  void MarkEntryPoint(Slot& slot, void (*enlist)(Scope&, void*));
  void EnlistSlot(Slot& slot);
  Found Find(std::type_index type);
  void* Instance(Slot& slot);

  BrokerSet brokers_;  // first in, last out: made instances may still hold brokers as they go
  Scope* parent_;
  World* world_;
  std::vector<std::unique_ptr<Slot>> slots_;  // registration order
  std::unordered_map<std::type_index, Key> keys_;
  std::vector<Made> made_;  // creation order
  std::vector<IInitializable*> initializables_;
  std::vector<IStartable*> startables_;
  std::vector<ITickable*> tickables_;
  std::vector<IDisposable*> disposables_;
  bool providesBrokers_ = false;
  bool built_ = false;
  bool initialized_ = false;
  bool started_ = false;
  bool disposed_ = false;
};

// Returned by the Register calls, to register the same object under more types.
template <class T>
class Registration {
 public:
  Registration(Scope* scope, Scope::Slot* slot) : scope_(scope), slot_(slot) {}

  // Also resolvable as I (a base or interface of T).
  template <class I>
  Registration& As() {
    static_assert(std::is_base_of_v<I, T>, "As<I>() needs a base or interface of the registered type");
    if (slot_) scope_->AddKey(typeid(I), TypeName<I>(), *slot_, &Scope::Upcast<T, I>);
    return *this;
  }
  // Runs the instance's IInitializable, IStartable, ITickable and IDisposable steps, whichever it
  // implements. A made type is then made when the scope is built.
  Registration& AsEntryPoint() {
    if (slot_) scope_->MarkEntryPoint(*slot_, &Scope::Enlist<T>);
    return *this;
  }

 private:
  Scope* scope_;
  Scope::Slot* slot_;
};

// ---- templates ----

template <class T>
Registration<T> Scope::RegisterInstance(T& instance) {
  Slot& slot = AddSlot(typeid(T), TypeName<T>());
  slot.instance = static_cast<void*>(std::addressof(instance));
  return {this, &slot};
}

template <class T>
Registration<T> Scope::RegisterInstance(T* instance) {
  if (!instance) {
    Log::Error("No {0} to register: the instance is missing", TypeName<T>());
    return {this, nullptr};
  }
  return RegisterInstance<T>(*instance);
}

template <class T, class F>
  requires detail::IsFactory<F>
Registration<T> Scope::Register(F factory) {
  Slot& slot = AddSlot(typeid(T), TypeName<T>());
  slot.make = [f = std::move(factory)](const Resolver& r) mutable -> Made {
    std::shared_ptr<T> made(f(r));
    IDisposable* disposable = nullptr;
    if constexpr (std::is_base_of_v<IDisposable, T>) disposable = made.get();
    return {std::shared_ptr<void>(std::move(made)), disposable};
  };
  return {this, &slot};
}

template <class T, class... P>
  requires(!detail::IsFactory<P...>)
Registration<T> Scope::Register(P&&... params) {
  return Register<T>([args = std::tuple<P...>(std::forward<P>(params)...)](const Resolver& r) {
    return std::apply(
        [&r](auto&... a) {
          if constexpr (std::is_constructible_v<T, const Resolver&, decltype(a)...>) {
            return std::make_unique<T>(r, a...);
          } else {
            static_assert(std::is_constructible_v<T, decltype(a)...>,
                          "Register<T>(params...) needs T(const Resolver&, params...) or T(params...)");
            return std::make_unique<T>(a...);
          }
        },
        args);
  });
}

template <class T>
Broker<T>& Scope::RegisterBroker() {
  Broker<T>& broker = brokers_.Get<T>();
  RegisterInstance<Broker<T>>(broker);
  return broker;
}

template <class T>
T* Scope::Resolve() {
  Found found = Find(typeid(T));
  if (!found.registered) Log::Error("{0} is not registered in this scope or its parents", TypeName<T>());
  return static_cast<T*>(found.ptr);
}

template <class T>
T* Scope::TryResolve() {
  return static_cast<T*>(Find(typeid(T)).ptr);
}

template <class T>
void Scope::Enlist(Scope& scope, void* p) {
  T* t = static_cast<T*>(p);
  if constexpr (std::is_base_of_v<IInitializable, T>) scope.initializables_.push_back(t);
  if constexpr (std::is_base_of_v<IStartable, T>) scope.startables_.push_back(t);
  if constexpr (std::is_base_of_v<ITickable, T>) scope.tickables_.push_back(t);
  if constexpr (std::is_base_of_v<IDisposable, T>) scope.disposables_.push_back(t);
}

template <class T>
T* Resolver::Resolve() const {
  return scope_->Resolve<T>();
}

template <class T>
T* Resolver::TryResolve() const {
  return scope_->TryResolve<T>();
}

}  // namespace engine
