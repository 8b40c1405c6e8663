#pragma once
#include <limits>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/math/vector.h"

namespace engine {
class GridLayoutGroup;
class RectTransform;
}  // namespace engine

namespace Quorvane {

// Sizes the carousel's grid from the viewport's width, so one card fills a phone screen and the
// neighbours peek in on wider ones. Recomputes only when the viewport's size changed.
class ArenaCellSizeController : public engine::Component {
 public:
  enum class Mode { LinearRange = 0, ItemsPerPage = 1 };

  engine::Handle<engine::GridLayoutGroup> grid;
  engine::Handle<engine::RectTransform> viewport;
  Mode mode = Mode::LinearRange;
  bool updateEveryFrame = true;
  bool rebuildLayoutOnUpdate = true;
  bool keepCellY = true;
  float minViewportWidth = 720, maxViewportWidth = 2560;
  float minCellX = 700, maxCellX = 1100;
  float minSpacingX = 60, maxSpacingX = 140;
  int targetVisibleItems = 1;
  float spacingRatioOfViewport = 0.035f;
  float minCellX_Items = 400, maxCellX_Items = 1400;
  float minSpacingX_Items = 20, maxSpacingX_Items = 180;
  bool scalePadding = false;
  int minLeftPad = 0, maxLeftPad = 120, minRightPad = 0, maxRightPad = 120;

  void OnEnable() override { ApplyNow(true); }
  void Update() override;
  void ForceRefresh() { ApplyNow(true); }
  void ApplyNow(bool force);

 private:
  float T(float w) const;

  engine::Vector2 _lastViewportSize{-std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity()};
};

}  // namespace Quorvane
