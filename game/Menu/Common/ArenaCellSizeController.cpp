/*
 * Derives a grid's cell width, horizontal spacing and, if asked, side padding from a viewport's
 * width. ApplyNow returns early unless the viewport's size has changed or the caller forces it,
 * then either interpolates between a narrow and a wide setting or divides the width among a wanted
 * number of items. The result goes straight into the grid, followed by an optional layout rebuild.
 */
#include "Menu/Common/ArenaCellSizeController.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

namespace {

// Clamp with the lower bound winning when the bounds cross.
float ClampLowWins(float v, float lo, float hi) { return std::max(std::min(v, hi), lo); }

}  // namespace

void ArenaCellSizeController::Update() {
  if (updateEveryFrame) {
    ApplyNow(false);
    return;
  }
  if (viewport) ApplyNow(false);
}

// Maps a width to 0..1: with bounds 720 and 2560, a width of 1640 gives 920 / 1840 = 0.5. Equal
// bounds return 0, which avoids a division by zero.
float ArenaCellSizeController::T(float w) const {
  if (minViewportWidth == maxViewportWidth) return 0;
  return std::clamp((w - minViewportWidth) / (maxViewportWidth - minViewportWidth), 0.0f, 1.0f);
}

void ArenaCellSizeController::ApplyNow(bool force) {
  engine::GridLayoutGroup* g = grid.Get();
  engine::RectTransform* v = viewport.Get();
  if (!g || !v) return;
  engine::Vector2 s = v->rect().size();
  engine::Vector2 d = s - _lastViewportSize;
  // An infinite last size (never applied) always counts as changed.
  const bool changed = !std::isfinite(d.x) || !std::isfinite(d.y) || d.x * d.x + d.y * d.y >= 1e-10f;
  if (!force && !changed) return;
  _lastViewportSize = s;
  // The floor of 1 keeps a viewport with no width yet from feeding 0 into the sums below.
  const float w = std::max(s.x, 1.0f);
  float cell = 0, spacing = 0;
  if (mode == Mode::LinearRange) {
    float t = T(w);
    cell = minCellX + t * (maxCellX - minCellX);
    spacing = minSpacingX + t * (maxSpacingX - minSpacingX);
  } else {
    // Spacing is settled first because the cells share what it leaves. At width 1000, ratio 0.035,
    // two items and no padding, spacing is 35 and each cell (1000 - 35) / 2 = 482.5.
    spacing = ClampLowWins(w * spacingRatioOfViewport, minSpacingX_Items, maxSpacingX_Items);
    const int k = std::max(targetVisibleItems, 1);
    const float left = static_cast<float>(g->padding.left), right = static_cast<float>(g->padding.right);
    cell = ClampLowWins((w - left - right - spacing * static_cast<float>(k - 1)) / static_cast<float>(k),
                        minCellX_Items, maxCellX_Items);
  }
  if (scalePadding) {
    float t = T(w);
    g->padding.left = static_cast<int>(std::nearbyint(static_cast<float>(minLeftPad) +
                                                      t * static_cast<float>(maxLeftPad - minLeftPad)));
    g->padding.right = static_cast<int>(std::nearbyint(static_cast<float>(minRightPad) +
                                                       t * static_cast<float>(maxRightPad - minRightPad)));
  }
  // The height is carried over; with keepCellY off, a height of 0 or less becomes 1.
  float h = g->cellSize.y;
  if (!keepCellY && h <= 0) h = 1;
  g->cellSize = {cell, h};
  g->spacing = {spacing, g->spacing.y};
  if (rebuildLayoutOnUpdate) {
    auto& rt = g->rectTransform();
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    if (auto* parent = rt.parentRect()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*parent);
  }
}

}  // namespace Quorvane
