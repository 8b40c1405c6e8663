#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/vector.h"
#include "engine/nav/nav_graph.h"

namespace engine {

// A walkable route: straight legs between corners, corners[0] at the start.
struct NavPath {
  int graph = -1;
  std::vector<Vector3> corners;
  float Length() const;
};

// A* over a graph's cells (8 neighbours, no corner cutting, octile heuristic). Keeps its scratch
// arrays between searches, so a search allocates nothing once the arrays are grown.
class PathSearch {
 public:
  // Cells from start to goal, both included; false when goal cannot be reached.
  bool Run(const NavGraph& graph, int start, int goal, std::vector<int>& cells);
  // Cells taken off the open list by the last search.
  int expanded() const { return expanded_; }

 private:
  std::vector<float> g_;
  std::vector<int> parent_;
  std::vector<uint32_t> seen_;    // search id that reached the cell
  std::vector<uint32_t> closed_;  // search id that closed it
  std::vector<uint64_t> heap_;    // f's bits over the cell: integer order is f order
  uint32_t search_ = 0;
  int expanded_ = 0;
};

// Pulls the cell chain tight: from each corner, the farthest point of the chain in straight sight
// becomes the next corner. start lies in cells.front(), end in cells.back(); y is start's.
std::vector<Vector3> SmoothPath(const NavGraph& graph, Vector3 start, const std::vector<int>& cells, Vector3 end);

}  // namespace engine
