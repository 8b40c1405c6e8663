#pragma once
#include <cstdint>
#include <vector>

#include "Gameplay/Interfaces/IMapUnit.h"
#include "engine/math/vector.h"

namespace Quorvane {

// One side's candidates for the nearest-enemy search, bucketed by place so that a search looks at the
// few nearby candidates instead of all of them. It answers exactly what a scan of the list in order
// does: which candidates become "nearest so far" (strictly nearer than every one listed before them),
// in list order; the last of them is the nearest, the first listed among equals.
//
// The candidates and their positions are taken when it is built; units do not move while target
// finding runs, and the list only changes when a unit leaves it, which changes its length.
class NearestTargetIndex {
 public:
  // The live units of the list, only the buildings among them when onlyStructures.
  void Build(const std::vector<UnitHandle>& targets, bool onlyStructures);
  bool IsBuiltFor(const std::vector<UnitHandle>& targets) const { return _built && targets.size() == _listSize; }
  void Clear() { _built = false; }

  // The ranks (places among the candidates) of those that in turn become nearest so far, seen from
  // `from`, in list order.
  void NearerInTurn(engine::Vector3 from, std::vector<uint32_t>& out) const;
  const UnitHandle& Unit(uint32_t rank) const { return _candidates[rank]; }
  // Whether the scan's first candidate is not among them (its distance is not a number, or too far for
  // a float): the scan then hands over "no target" before the first one that is.
  bool StartsWithNone(const std::vector<uint32_t>& nearerInTurn) const {
    return !_candidates.empty() && (nearerInTurn.empty() || nearerInTurn.front() != 0);
  }

 private:
  struct Point {
    engine::Vector3 position;
    uint32_t rank;
  };
  // A uniform grid over the candidates ranked below `limit`; each cell lists its own by rank.
  struct Level {
    uint32_t limit = 0;
    double cell = 1;
    int cols = 0, rows = 0;
    std::vector<uint32_t> cellStart;
    std::vector<Point> points;
  };
  struct Best {
    float distance;
    int rank;
  };

  // The nearest of the candidates ranked below `bound`, the lowest rank among equals; -1 for none.
  int NearestBefore(engine::Vector3 from, uint32_t bound) const;
  static void Consider(const Point& p, engine::Vector3 from, Best& best);
  void SearchLevel(const Level& level, engine::Vector3 from, uint32_t bound, Best& best) const;
  Level MakeLevel(uint32_t limit) const;
  static int CellOf(double offset, double cell, int cells);

  std::vector<UnitHandle> _candidates;     // in list order
  std::vector<engine::Vector3> _positions;  // theirs, apart, for the scan of the first few
  std::vector<uint32_t> _placed;       // ranks of the candidates with a usable position
  std::vector<Level> _levels;          // growing prefixes of the candidates; the last holds them all
  double _minX = 0, _minZ = 0, _maxX = 0, _maxZ = 0;
  double _margin = 0;  // slack for rounding in the cell bounds
  size_t _listSize = 0;
  bool _built = false;
};

}  // namespace Quorvane
