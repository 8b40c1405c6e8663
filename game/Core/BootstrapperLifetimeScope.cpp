/*
 * Registers the Bootstrapper it is given by reference, which must outlive this scope.
 */
#include "Core/BootstrapperLifetimeScope.h"

#include "Core/Bootstrapper.h"

namespace Quorvane {

BootstrapperLifetimeScope::BootstrapperLifetimeScope(Bootstrapper& bootstrapper) : _bootstrapper(bootstrapper) {
  RegisterInstance(_bootstrapper);
}

}  // namespace Quorvane
