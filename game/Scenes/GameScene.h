#pragma once
#include <string>
#include <vector>

namespace engine {
class Scene;
class World;
}  // namespace engine

namespace Quorvane {

// The battle scene "GameScene": the battle camera, the map manager and highlighter, the battle
// bars and effects, the territory panel and its composition root; the map scenes load under it.
class GameScene {
 public:
  // Registers "GameScene" and one scene per map file.
  static void Register(engine::World& world);
  static void Build(engine::Scene& scene);

  // Every map reference the arena list names, in arena order, without repeats.
  static std::vector<std::string> ArenaMapReferences();
};

}  // namespace Quorvane
