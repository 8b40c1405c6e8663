#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"
#include "engine/nav/nav_graph.h"
#include "engine/nav/nav_search.h"

namespace engine {

class NavAgent;
class NavCut;
class World;

// A cell of one of the service's graphs.
struct NavNode {
  int graph = -1;
  int cell = -1;
  bool valid() const { return graph >= 0 && cell >= 0; }
  explicit operator bool() const { return valid(); }
  bool operator==(const NavNode&) const = default;
};

// The world's path-finding: named graphs in slots (slot i answers to mask bit i), the cuts and the
// agents. At Phase::Navigation it applies changed cuts and relabels the graphs they touch, serves
// queued agent searches within the per-frame budget, then walks the agents.
class Pathfinding {
 public:
  explicit Pathfinding(World& world);
  ~Pathfinding();
  Pathfinding(const Pathfinding&) = delete;
  Pathfinding& operator=(const Pathfinding&) = delete;

  // Graphs. A graph takes the slot of a graph with the same name, else the first free one; -1 when
  // all 32 slots are taken.
  int AddGraph(NavGraph graph);
  bool RemoveGraph(std::string_view name);
  void ClearGraphs();
  const NavGraph* FindGraph(std::string_view name) const;
  int GraphIndex(std::string_view name) const;  // -1 when missing
  GraphMask MaskOf(std::string_view name) const;  // 0 when missing
  const NavGraph* graph(int index) const;
  int graphSlots() const { return static_cast<int>(slots_.size()); }
  // Replaces every graph with the cache's; same-named graphs keep their slots (and masks). A bad
  // cache changes nothing and says why in error.
  bool LoadGraphs(std::span<const uint8_t> bytes, std::string& error);
  std::vector<uint8_t> SerializeGraphs() const;

  // Queries, on the cuts applied at the last step.
  NavNode GetNearest(Vector3 p, GraphMask mask = kAllGraphs, NearestConstraint constraint = {}) const;
  bool IsPathPossible(NavNode a, NavNode b) const;
  Vector3 NodePosition(NavNode node) const;
  // A path at once (agents go through the budget instead). A destination off the walkable cells is
  // served by the nearest reachable walkable cell within endSnapDistance.
  std::optional<NavPath> FindPath(Vector3 from, Vector3 to, GraphMask mask = kAllGraphs, float endSnapDistance = 2);

  // Agent path searches served per step; the rest wait in order.
  int maxPathsPerFrame() const { return maxPathsPerFrame_; }
  void setMaxPathsPerFrame(int n) { maxPathsPerFrame_ = n < 1 ? 1 : n; }
  int queuedPaths() const { return static_cast<int>(queue_.size()); }
  int searchesLastStep() const { return searchesLastStep_; }

  // Applies cut changes now; the step does it first thing.
  void UpdateGraphs();
  void Step();

  // Called by the components as they are enabled and disabled.
  void Register(NavCut& cut);
  void Unregister(NavCut& cut);
  void Register(NavAgent& agent);
  void Unregister(NavAgent& agent);

 private:
  struct Slot {
    std::optional<NavGraph> graph;
    uint64_t version = 0;  // the service's change count when this graph last changed
  };

  NavGraph* Graph(int index);
  void MarkChanged(int index);
  GraphMask Apply(GraphMask mask, GraphMask skip, const NavFootprint& shape, bool add);
  bool ChangedSince(GraphMask mask, uint64_t version) const;
  void Prepare(NavAgent& agent);
  void Serve(NavAgent& agent);
  bool PathBlocked(const NavAgent& agent) const;
  bool MoveEnd(NavAgent& agent, Vector3 destination) const;

  World& world_;
  int hook_ = 0;
  std::vector<Slot> slots_;
  GraphMask rebuild_ = 0;  // graphs to cut afresh from every standing cut
  struct Withdrawn {
    GraphMask mask;
    NavFootprint shape;
  };
  std::vector<Withdrawn> withdrawn_;  // cuts gone since the last step, still on the graphs
  uint64_t changes_ = 0;
  std::vector<NavCut*> cuts_;
  std::vector<NavAgent*> agents_;
  std::deque<NavAgent*> queue_;
  int maxPathsPerFrame_ = 8;
  int searchesLastStep_ = 0;
  PathSearch search_;
  std::vector<int> cells_;
};

}  // namespace engine
