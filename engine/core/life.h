#pragma once
#include <cstdint>
#include <memory>

namespace engine {

// Shared liveness record of an object or component. Dies when the owner is destroyed; the serial
// moves on when a pooled owner starts a new life, so references to the former life go stale.
struct LifeToken {
  bool alive = true;
  uint32_t serial = 0;
};

// One captured life: valid while the owner lives and is still in the same life.
class LifeRef {
 public:
  LifeRef() = default;
  LifeRef(std::shared_ptr<const LifeToken> token, uint32_t serial) : token_(std::move(token)), serial_(serial) {}
  bool Valid() const { return token_ && token_->alive && token_->serial == serial_; }
  explicit operator bool() const { return Valid(); }
  // The owner still exists, in this life or a later one (a pooled owner taken again).
  bool OwnerAlive() const { return token_ && token_->alive; }
  bool operator==(const LifeRef& o) const { return token_ == o.token_ && serial_ == o.serial_; }

 private:
  std::shared_ptr<const LifeToken> token_;
  uint32_t serial_ = 0;
};

// Base of everything a Handle can point at.
class Alive {
 public:
  Alive() = default;
  Alive(const Alive&) = delete;
  Alive& operator=(const Alive&) = delete;
  virtual ~Alive() { token_->alive = false; }

  LifeRef Life() const { return {token_, token_->serial}; }
  bool IsAlive() const { return token_->alive; }
  uint32_t LifeSerial() const { return token_->serial; }

 protected:
  void Kill() { token_->alive = false; }
  void BumpSerial() { ++token_->serial; }

 private:
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

// Generation-checked weak reference: reads as null once the target is destroyed or, for a pooled
// target, once it has been returned and taken again.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : ptr_(target) {
    if (target) life_ = static_cast<const Alive*>(target)->Life();
  }
  Handle(T& target) : Handle(&target) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Handle(const Handle<U>& o) : life_(o.LifeOf()), ptr_(o.Raw()) {}

  T* Get() const { return life_.Valid() ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& o) const { return Get() == o.Get(); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { *this = Handle(); }

  // For conversions and identity checks; Raw() does not check liveness.
  const LifeRef& LifeOf() const { return life_; }
  T* Raw() const { return ptr_; }

 private:
  LifeRef life_;
  T* ptr_ = nullptr;
};

template <class T>
Handle<T> MakeHandle(T* p) {
  return Handle<T>(p);
}

}  // namespace engine
