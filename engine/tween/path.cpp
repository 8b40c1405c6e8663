/*
 * Builds a table of distances along the curve once, in the constructor, and uses it to turn a
 * fraction of the way into a curve parameter. Evaluate looks up the measured piece that holds the
 * wanted distance, then hands its segment and local parameter to Segment.
 */
#include "engine/tween/path.h"

#include <algorithm>

namespace engine {

CatmullRomPath::CatmullRomPath(std::vector<Vector3> points, int resolution)
    : points_(std::move(points)), resolution_(std::max(1, resolution)) {
  int segments = static_cast<int>(points_.size()) - 1;
  // Fewer than two points leave the table empty and Length at 0; Evaluate answers those cases
  // before reading it.
  if (segments < 1) return;
  lengths_.reserve(segments * resolution_ + 1);
  lengths_.push_back(0);
  Vector3 prev = points_[0];
  for (int i = 0; i < segments; ++i)
    for (int k = 1; k <= resolution_; ++k) {
      Vector3 p = Segment(i, static_cast<float>(k) / resolution_);
      lengths_.push_back(lengths_.back() + Vector3::Distance(prev, p));
      prev = p;
    }
}

Vector3 CatmullRomPath::Segment(int i, float u) const {
  int last = static_cast<int>(points_.size()) - 1;
  Vector3 p1 = points_[i], p2 = points_[i + 1];
  // The ends continue the curve by mirroring their neighbour.
  Vector3 p0 = i > 0 ? points_[i - 1] : p1 * 2 - p2;
  Vector3 p3 = i + 2 <= last ? points_[i + 2] : p2 * 2 - p1;
  float u2 = u * u, u3 = u2 * u;
  return (p1 * 2 + (p2 - p0) * u + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * u2 + (p1 * 3 - p0 - p2 * 3 + p3) * u3) * 0.5f;
}

Vector3 CatmullRomPath::Evaluate(float fraction) const {
  if (points_.empty()) return {};
  if (fraction <= 0 || points_.size() == 1) return points_.front();
  if (fraction >= 1) return points_.back();
  float total = Length();
  // Points that all coincide have no length to divide up.
  if (total <= 0) return points_.back();
  float want = fraction * total;
  auto it = std::upper_bound(lengths_.begin(), lengths_.end(), want);
  // upper_bound finds the first end beyond the wanted distance, so the piece starts one entry
  // earlier. The clamp keeps piece + 1 inside the table when rounding puts the distance at the
  // very end.
  int piece = std::clamp(static_cast<int>(it - lengths_.begin()) - 1, 0, static_cast<int>(lengths_.size()) - 2);
  float span = lengths_[piece + 1] - lengths_[piece];
  float within = span > 0 ? (want - lengths_[piece]) / span : 0;
  // With resolution 10, piece 13 lies in segment 1, and halfway through it u is (3 + 0.5) / 10 =
  // 0.35.
  int segment = piece / resolution_;
  float u = (static_cast<float>(piece % resolution_) + within) / resolution_;
  return Segment(segment, u);
}

}  // namespace engine
