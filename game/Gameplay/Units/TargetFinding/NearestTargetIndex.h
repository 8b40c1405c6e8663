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
  void NearerInTurn(engine::Vector3 from, std::vector<uint32_t>& out);
  const UnitHandle& Unit(uint32_t rank) const { return _candidates[rank]; }
  // Whether the scan's first candidate is not among them (its distance is not a number, or too far for
  // a float): the scan then hands over "no target" before the first one that is.
  bool StartsWithNone(const std::vector<uint32_t>& nearerInTurn) const {
    return !_candidates.empty() && (nearerInTurn.empty() || nearerInTurn.front() != 0);
  }

 private:
  // Eight candidates side by side in two groups of four, so their distances are taken at once.
  static constexpr size_t kLanes = 8;
  using Float4 = float __attribute__((vector_size(16)));
  struct Lanes {
    Float4 x[2], y[2], z[2];
  };
  struct Point {
    float x, y, z;
    uint32_t rank;
  };
  // A uniform grid over a span of the candidates' ranks; cells run along x in rows, and each cell
  // lists its own by rank. The places are kept column by column, with room past the end, so a run of
  // cells is read a few at a time.
  struct Window {
    double cell = 1, perCell = 1;
    int cols = 0, rows = 0;
    std::vector<uint32_t> cellStart;
    std::vector<float> x, y, z;
    std::vector<uint32_t> rank;
  };
  struct Hit {
    uint32_t rank;
    float distance;
  };

  void MakeWindow(Window& window, uint32_t first, uint32_t end);
  // Adds to `kept`, past the `found` already there, those of the window that become nearest so far
  // after the candidates before it, the nearest of which lies `best` away.
  void Search(const Window& window, engine::Vector3 from, float& best, uint32_t* kept, size_t& found);
  // Notes in _hits those of window places [begin, end) nearer than `best`.
  void Scan(const Window& window, uint32_t begin, uint32_t end, engine::Vector3 from, float best, size_t& hits);
  static int CellOf(double offset, const Window& window, int cells);

  std::vector<UnitHandle> _candidates;  // in list order
  std::vector<Point> _points;           // theirs, in the same order
  std::vector<Lanes> _head;             // the first few, scanned straight through
  std::vector<Window> _windows;         // the candidates after the first few, in growing spans
  size_t _windowCount = 0;
  std::vector<Hit> _hits;
  std::vector<uint32_t> _kept;  // a search's nearer in turn, as it goes
  std::vector<uint32_t> _cellOf;
  double _minX = 0, _minZ = 0, _maxX = 0, _maxZ = 0;
  double _margin = 0;  // slack for rounding in the cell bounds
  size_t _listSize = 0;
  bool _built = false;
};

}  // namespace Quorvane
