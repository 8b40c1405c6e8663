#pragma once
#include "engine/di/scope.h"

namespace Quorvane {

class Bootstrapper;

// The boot scene's composition root: the bootstrapper and nothing else.
class BootstrapperLifetimeScope : public engine::Scope {
 public:
  explicit BootstrapperLifetimeScope(Bootstrapper& bootstrapper);

 private:
  Bootstrapper& _bootstrapper;
};

}  // namespace Quorvane
