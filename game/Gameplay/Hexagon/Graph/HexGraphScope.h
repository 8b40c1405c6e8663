#pragma once
#include "engine/core/component.h"
#include "engine/core/life.h"

namespace engine {
class Pathfinding;
class Scope;
}  // namespace engine

namespace Quorvane {

class HexGraph;

// The map scene's composition root, a child of the battle scene's scope: registers the map's
// HexGraph and its path-finding, so the map's objects resolve the battle's services through it.
// Sits on the graph's object; the map scene's builder installs the scope and configures it.
class HexGraphScope : public engine::Component {
 public:
  engine::Handle<HexGraph> _hexGraph;
  engine::Pathfinding* _pathFinder = nullptr;

  // Registers the graph and the path-finding in scope and keeps it as this map's scope.
  void Configure(engine::Scope& scope);
  // The scope built for this map scene, or null before Configure.
  engine::Scope* Scope() const { return _scope; }

 private:
  engine::Scope* _scope = nullptr;  // owned by the map scene, which outlives this component
};

}  // namespace Quorvane
