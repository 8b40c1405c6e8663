#pragma once
#include <vector>

#include "engine/math/vector.h"

namespace engine {

// A Catmull-Rom curve through points, walked at even speed: each segment is measured in
// `resolution` pieces and a fraction of the way maps to a fraction of the measured length.
class CatmullRomPath {
 public:
  CatmullRomPath() = default;
  explicit CatmullRomPath(std::vector<Vector3> points, int resolution = 10);

  // fraction 0 is the first point and 1 exactly the last.
  Vector3 Evaluate(float fraction) const;
  float Length() const { return lengths_.empty() ? 0 : lengths_.back(); }
  const std::vector<Vector3>& points() const { return points_; }

 private:
  // Point at parameter u in [0, 1] of segment i (from points_[i] to points_[i + 1]).
  Vector3 Segment(int i, float u) const;

  std::vector<Vector3> points_;
  std::vector<float> lengths_;  // length from the start to each measured piece end
  int resolution_ = 10;
};

}  // namespace engine
