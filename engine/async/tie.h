#pragma once
#include <cstdint>

#include "engine/async/cancellation.h"
#include "engine/core/life.h"

namespace engine {
class Object;
class Transform;
}

namespace engine::detail {

// One condition a task needs in order to go on: an owner still in the same life, a token not
// cancelled, or an object still active in its hierarchy.
class Tie {
 public:
  static Tie Life(LifeRef life) { return Tie(Kind::Life, std::move(life), {}, nullptr); }
  static Tie Token(CancellationToken token) { return Tie(Kind::Token, {}, std::move(token), nullptr); }
  static Tie Active(const Object& object);
  // The life of the transform's object.
  static Tie ObjectOf(const Transform& transform);

  bool Holds() const {
    switch (kind_) {
      case Kind::Life: return life_.Valid();
      case Kind::Token: return !token_.IsCancellationRequested();
      case Kind::Active: return ActiveHolds();
    }
    return false;
  }
  bool operator==(const Tie& o) const {
    return kind_ == o.kind_ && life_ == o.life_ && token_ == o.token_ && object_ == o.object_;
  }

 private:
  enum class Kind : uint8_t { Life, Token, Active };
  Tie(Kind kind, LifeRef life, CancellationToken token, const Object* object)
      : kind_(kind), life_(std::move(life)), token_(std::move(token)), object_(object) {}
  bool ActiveHolds() const;

  Kind kind_;
  LifeRef life_;
  CancellationToken token_;
  const Object* object_;
};

}  // namespace engine::detail
