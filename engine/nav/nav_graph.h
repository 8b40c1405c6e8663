#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/nav/nav_shape.h"

namespace engine {

// One bit per graph slot of the path-finding service.
using GraphMask = uint32_t;
inline constexpr GraphMask kAllGraphs = 0xFFFFFFFFu;
inline constexpr int kMaxGraphs = 32;

// A tile of walkable ground: a regular hexagon on the ground plane. centre is (x, z); corner j lies
// at cornerAngle − 60·j degrees from +X, measured toward +Z (x = cos, z = sin).
struct WalkableHex {
  Vector2 centre;
  float circumradius = 1;
  float cornerAngle = 0;
};

// Walkable ground outlined on the ground plane as (x, z) points; any simple polygon.
using GroundPolygon = std::vector<Vector2>;

// What a nearest-node query may return. The default takes any ground cell, cut or not.
struct NearestConstraint {
  bool walkableOnly = false;
  float maxDistance = 100;
  static NearestConstraint Walkable(float maxDistance = 100) { return {true, maxDistance}; }
};

// A uniform grid of square cells over the walkable ground, in the XZ plane. Ground comes from the
// bake; the path-finding service blocks the cells under active cuts and labels the connected parts
// of what stays walkable (8 neighbours, no diagonal step past a blocked corner).
class NavGraph {
 public:
  NavGraph() = default;
  // A named graph with no cells yet (a placeholder that a cache load fills).
  explicit NavGraph(std::string name) : name_(std::move(name)) {}

  // A cell is ground when its centre lies inside one of the shapes. Without bounds the grid covers
  // the shapes, its origin snapped to whole cells.
  static NavGraph Bake(std::string name, std::span<const WalkableHex> hexes, float cellSize);
  static NavGraph Bake(std::string name, std::span<const WalkableHex> hexes, float cellSize, Rect bounds);
  static NavGraph Bake(std::string name, std::span<const GroundPolygon> polygons, float cellSize);
  static NavGraph Bake(std::string name, std::span<const GroundPolygon> polygons, float cellSize, Rect bounds);
  // From raw cells; ground[z * width + x] is 1 for ground. origin is the (x, z) corner of cell 0.
  static NavGraph FromCells(std::string name, float cellSize, Vector2 origin, int width, int height,
                            std::vector<uint8_t> ground);

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  float cellSize() const { return cellSize_; }
  Vector2 origin() const { return origin_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int cellCount() const { return width_ * height_; }
  bool empty() const { return cellCount() == 0; }
  Rect bounds() const { return {origin_.x, origin_.y, width_ * cellSize_, height_ * cellSize_}; }
  const std::vector<uint8_t>& groundCells() const { return ground_; }

  // The cached bytes of this graph alone (format in nav_cache.h).
  std::vector<uint8_t> Serialize() const;
  // A cache holding exactly one graph; nothing, with error saying what is wrong, otherwise.
  static std::optional<NavGraph> Load(std::span<const uint8_t> bytes, std::string& error);

  // Cells. Indices run x first: cell = z * width + x.
  int CellAt(Vector3 p) const;  // -1 off the grid
  int CellAt(int x, int z) const { return x >= 0 && z >= 0 && x < width_ && z < height_ ? z * width_ + x : -1; }
  int CellX(int cell) const { return cell % width_; }
  int CellZ(int cell) const { return cell / width_; }
  Vector3 CellCentre(int cell, float y = 0) const;
  // The point of a cell nearest to p, kept a hair inside the cell; y is p's.
  Vector3 ClosestPointInCell(int cell, Vector3 p) const;
  bool IsGround(int cell) const { return ground_[cell] != 0; }
  bool IsBlocked(int cell) const { return cover_[cell] != 0; }
  bool IsWalkable(int cell) const { return ground_[cell] && !cover_[cell]; }
  bool IsWalkable(int x, int z) const {
    int c = CellAt(x, z);
    return c >= 0 && IsWalkable(c);
  }
  // Connected-part label of a walkable cell; 0 for a cell that is not walkable.
  uint32_t Area(int cell) const { return area_[cell]; }

  // The cell nearest to p by cell centre in the ground plane, or -1. A non-zero area keeps the search
  // to walkable cells of that part.
  int Nearest(Vector3 p, NearestConstraint constraint = {}, uint32_t area = 0) const;
  bool IsPathPossible(int a, int b) const;
  // Whether the segment a→b (ground plane) crosses only walkable cells; passing exactly over a
  // corner needs both cells beside it.
  bool LineOfSight(Vector3 a, Vector3 b) const;

  // Cut state, kept by the path-finding service at its step. Block adds one layer of cover over
  // every cell the shape covers by more than a hair (touching its border is not covering); Unblock
  // takes the same layer off again. Labels follow at Relabel.
  void Block(const NavFootprint& shape);
  void Unblock(const NavFootprint& shape);
  void ClearBlocked();
  void Relabel();
  // Moves on whenever the walkable cells may have changed.
  uint64_t version() const { return version_; }

 private:
  void Allocate();
  template <class F>
  void ForEachCovered(const NavFootprint& shape, F&& fn) const;

  std::string name_;
  float cellSize_ = 0.5f;
  Vector2 origin_;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> ground_;
  std::vector<uint16_t> cover_;  // how many cuts cover each cell
  std::vector<uint32_t> area_;
  std::vector<uint32_t> joins_;  // scratch of Relabel
  uint64_t version_ = 0;
};

}  // namespace engine
