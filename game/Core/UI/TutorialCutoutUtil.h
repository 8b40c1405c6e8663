#pragma once

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace Quorvane {

class SoftCutoutDriver;

// Centres and sizes a soft cut-out on a 3D object seen by a camera.
class TutorialCutoutUtil {
 public:
  // The hole goes over the object's screen point (moved down by yDownPx) and is made large enough
  // to show every corner of its model's box plus extraPaddingPx, and never smaller than
  // minRadiusPx. Lengths are in the dimmer rectangle's units. A target behind the camera leaves
  // the hole as it was.
  static void ApplyCutoutOnce(SoftCutoutDriver* driver, engine::Transform* target3D, const engine::Camera* worldCam,
                              float extraPaddingPx, float yDownPx, float minRadiusPx);
};

}  // namespace Quorvane
