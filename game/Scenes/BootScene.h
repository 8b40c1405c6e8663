#pragma once

namespace engine {
class Scene;
}

namespace Quorvane {

// The boot scene: the process-wide services, the loading screen and the bootstrapper.
class BootScene {
 public:
  static void Build(engine::Scene& scene);
};

}  // namespace Quorvane
