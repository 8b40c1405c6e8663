/*
 * Reaches transform, world and name through the owning object, so object_ must be set first, and
 * passes effective changes of the enabled flag on to the world.
 */
#include "engine/core/component.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
const std::string& Component::name() const { return object_->name(); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy() && !destroying_; }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // In these states only the flag is stored, and no enable or disable call is made.
  if (!awoken_ || destroying_ || object_->building_ || !object_->activeInHierarchy()) return;
  if (on)
    object_->world().EnableComponent(*this);
  else
    object_->world().DisableComponent(*this);
}

}  // namespace engine
