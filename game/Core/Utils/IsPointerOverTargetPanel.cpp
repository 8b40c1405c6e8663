/*
 * Tests the mouse position against a panel by converting it into the panel's local space and
 * comparing it with the panel's own rectangle.
 */
#include "Core/Utils/IsPointerOverTargetPanel.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace Quorvane {

bool IsPointerOverTargetPanel::Check(const engine::RectTransform& panel, const engine::Canvas& canvas) {
  engine::Vector2 pointer = panel.world().Service<engine::Input>().mousePosition();
  const engine::Camera* camera =
      canvas.renderMode == engine::Canvas::RenderMode::ScreenSpaceOverlay ? nullptr : canvas.worldCamera.Get();
  engine::Vector2 local;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, pointer, camera, local)) return false;
  engine::Rect r = panel.rect();
  // With the upper edges left out, a rectangle from 0 to 100 accepts 0 but not 100, so two panels
  // that touch don't both claim the shared edge.
  return local.x >= r.xMin() && local.x < r.xMax() && local.y >= r.yMin() && local.y < r.yMax();
}

}  // namespace Quorvane
