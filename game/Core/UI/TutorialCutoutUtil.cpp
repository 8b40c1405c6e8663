/*
 * Places a dimmer's round hole over a 3D object and sizes it to the object's model. The object's
 * position is projected to the screen and becomes the centre, then the eight corners of the
 * model's bounds are projected too, and the farthest one sets the radius. The result is applied
 * once, so a caller following a moving target has to call again.
 */
#include "Core/UI/TutorialCutoutUtil.h"

#include <algorithm>

#include "Core/UI/SoftCutoutDriver.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace Quorvane {

void TutorialCutoutUtil::ApplyCutoutOnce(SoftCutoutDriver* driver, engine::Transform* target3D,
                                         const engine::Camera* worldCam, float extraPaddingPx, float yDownPx,
                                         float minRadiusPx) {
  if (!driver || !target3D || !worldCam) return;
  engine::Vector3 p = worldCam->WorldToScreenPoint(target3D->position());
  if (p.z <= 0) return;
  engine::Vector2 centre{p.x, p.y - yDownPx};
  driver->SetCenterByScreenPoint(centre);

  // This minimum stands when there is no model or the centre can't be converted.
  float r = minRadiusPx;
  engine::MeshRenderer* model = target3D->gameObject().GetComponentInChildren<engine::MeshRenderer>();
  engine::RectTransform* rect = driver->Rect();
  engine::Vector2 localCentre;
  // Corners are measured in the dimmer's own units, like the padding and the minimum: screen
  // pixels alone would shrink the hole on any screen smaller than the canvas's reference.
  if (model && rect &&
      engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, centre, nullptr, localCentre)) {
    engine::Bounds box = model->bounds();
    float farthest = 0;
    for (int i = 0; i < 8; ++i) {
      engine::Vector3 s = worldCam->WorldToScreenPoint(box.Corner(i));
      engine::Vector2 local;
      if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {s.x, s.y}, nullptr, local))
        continue;
      farthest = std::max(farthest, (local - localCentre).Magnitude());
    }
    // With a farthest corner at 180, padding 20 and minimum 150, the radius is 200.
    r = std::max(minRadiusPx, farthest + extraPaddingPx);
  }
  driver->SetRadiusPixels(r);
  driver->ApplyAll();
}

}  // namespace Quorvane
