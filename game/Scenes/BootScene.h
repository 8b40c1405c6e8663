#pragma once

namespace engine {
class Scene;
}

namespace Quorvane {

class CurrencyManager;
class LocalDB;

// The boot scene: the process-wide services, the loading screen and the bootstrapper.
class BootScene {
 public:
  static void Build(engine::Scene& scene);

  struct Services {
    LocalDB* localDB = nullptr;
    CurrencyManager* currency = nullptr;
  };
  // The process-wide services alone, for a run that starts past the boot scene as well.
  static Services BuildServices(engine::Scene& scene);
};

}  // namespace Quorvane
