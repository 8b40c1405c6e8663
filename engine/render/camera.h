#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/ray.h"
#include "engine/math/vector.h"

namespace engine {

class World;

// An orthographic view of the world from its object's position and rotation (scale plays no part).
// Camera space is left-handed: x right, y up, z forward (depth). Screen points are in pixels of the
// render target with the origin at the bottom left, y up; their z is the depth along the view.
class Camera : public Component {
 public:
  // Half the view's height in world units.
  float orthographicSize = 5;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  // The frame is cleared to the main camera's background.
  Color backgroundColor = Color::FromBytes(49, 77, 121);

  // The registered main camera if it is active and enabled, else the first active enabled camera
  // tagged "MainCamera" (in creation order), else null.
  static Camera* main();
  static Camera* main(World& world);
  // Makes camera the main one whatever its tag; null goes back to the tag rule.
  static void SetMain(World& world, Camera* camera);

  // The render target's size: the fixed size when set, else the device's drawable size, else the
  // 1080 x 1920 reference of a portrait phone.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  // Fixes the target size (tests, off-screen views); 0 x 0 follows the device again.
  void SetPixelSize(int width, int height);
  // Screen pixels per world unit.
  float pixelsPerUnit() const;

  Matrix4x4 worldToCameraMatrix() const;
  // World to screen in one affine map: rows give pixel x, pixel y and depth.
  Matrix4x4 worldToScreenMatrix() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  // z of the screen point is the depth along the view.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // Viewport: 0..1 over the target from the bottom left, z the depth.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  // From the near plane along the view direction (parallel rays: the view is orthographic).
  Ray ScreenPointToRay(Vector3 screen) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  int fixedWidth_ = 0;
  int fixedHeight_ = 0;
};

// The cameras that are live, for Camera::main. A World service.
class CameraRegistry {
 public:
  explicit CameraRegistry(World& world);
  ~CameraRegistry();
  CameraRegistry(const CameraRegistry&) = delete;
  CameraRegistry& operator=(const CameraRegistry&) = delete;

  void Add(Camera& camera);
  void Remove(Camera& camera);
  Camera* main() const;
  void SetMain(Camera* camera) { main_ = camera; }

 private:
  World& world_;
  std::vector<Camera*> live_;  // in creation order
  Handle<Camera> main_;
  int hook_ = 0;
};

}  // namespace engine
