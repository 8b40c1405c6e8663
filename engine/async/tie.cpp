/*
 * Builds and checks the ties that need Object's full definition.
 */
#include "engine/async/tie.h"

#include "engine/core/object.h"

namespace engine::detail {

Tie Tie::Active(const Object& object) { return Tie(Kind::Active, object.Life(), {}, &object); }

Tie Tie::ObjectOf(const Transform& transform) { return Life(transform.gameObject().Life()); }

// Life is tested first because object_ is a raw pointer that keeps nothing alive.
bool Tie::ActiveHolds() const { return life_.Valid() && object_->activeInHierarchy(); }

}  // namespace engine::detail
