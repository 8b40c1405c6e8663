#pragma once

namespace engine {

class Resolver;

// A component that takes services from the scope. The scope calls Construct on every such
// component of the objects it fills, before their creation step (Awake).
class Injectable {
 public:
  virtual ~Injectable() = default;
  virtual void Construct(const Resolver& resolver) = 0;
};

// Entry points: a registration marked AsEntryPoint() is called through each of these it implements,
// in registration order.
class IInitializable {
 public:
  virtual ~IInitializable() = default;
  // Once, after the creation steps of the scene.
  virtual void Initialize() = 0;
};

class IStartable {
 public:
  virtual ~IStartable() = default;
  // Once, at the first frame, before the components' start steps.
  virtual void Start() = 0;
};

class ITickable {
 public:
  virtual ~ITickable() = default;
  // Every frame, before the components' updates.
  virtual void Tick() = 0;
};

class IDisposable {
 public:
  virtual ~IDisposable() = default;
  // Once, when the scope ends with its scene.
  virtual void Dispose() = 0;
};

}  // namespace engine
