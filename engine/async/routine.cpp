/*
 * Ties an already started task to a component and its object.
 */
#include "engine/async/routine.h"

#include "engine/core/object.h"

namespace engine {

Task<> StartRoutine(Component& owner, Task<> routine) {
  // An empty or finished task has no wait left to end.
  if (detail::PromiseBase* p = detail::TaskAccess::Of(routine); p && !routine.IsCompleted()) {
    p->AddTie(detail::Tie::Life(owner.Life()));
    p->AddTie(detail::Tie::Active(owner.gameObject()));
  }
  return routine;
}

}  // namespace engine
