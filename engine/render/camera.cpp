/*
 * Maps points between world, screen and viewport for an orthographic view, and decides which
 * camera is the main one. The mappings rest on the target's pixel size and the pixels per unit,
 * both worked out anew on each call, so a resized target or a changed zoom leaves nothing stale.
 * Enabled cameras sit in a registry, a world service that also passes the main camera's background
 * to the renderer.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {
constexpr int kReferenceWidth = 1080;
constexpr int kReferenceHeight = 1920;
}  // namespace

Camera* Camera::main() {
  World* w = World::Current();
  return w ? main(*w) : nullptr;
}

Camera* Camera::main(World& world) {
  auto* registry = world.FindService<CameraRegistry>();
  return registry ? registry->main() : nullptr;
}

void Camera::SetMain(World& world, Camera* camera) { world.Service<CameraRegistry>().SetMain(camera); }

int Camera::pixelWidth() const {
  if (fixedWidth_ > 0) return fixedWidth_;
  if (auto* r = world().FindService<Renderer>(); r && r->device()) return r->device()->width();
  return kReferenceWidth;
}

int Camera::pixelHeight() const {
  if (fixedHeight_ > 0) return fixedHeight_;
  if (auto* r = world().FindService<Renderer>(); r && r->device()) return r->device()->height();
  return kReferenceHeight;
}

float Camera::aspect() const {
  int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / h : 1.0f;
}

void Camera::SetPixelSize(int width, int height) {
  fixedWidth_ = std::max(0, width);
  fixedHeight_ = std::max(0, height);
}

// At the default size of 5, a target 1920 pixels high gives 1920 / 10 = 192. A size of zero or
// less gives 0, which ScreenToWorldPoint checks before dividing.
float Camera::pixelsPerUnit() const {
  return orthographicSize > 0 ? pixelHeight() / (2 * orthographicSize) : 0.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // The right-hand factor acts first: the point is moved relative to the camera, then turned into
  // its axes. Swapping the two would rotate about the world's origin.
  return Matrix4x4::Rotate(Quaternion::Inverse(t.rotation())) * Matrix4x4::Translate(-t.position());
}

Matrix4x4 Camera::worldToScreenMatrix() const {
  float ppu = pixelsPerUnit();
  // Depth keeps a scale of 1, so z stays in world units and can be compared with the clip planes.
  Matrix4x4 s = Matrix4x4::Scale({ppu, ppu, 1});
  s.m[0][3] = pixelWidth() * 0.5f;
  s.m[1][3] = pixelHeight() * 0.5f;
  return s * worldToCameraMatrix();
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return worldToScreenMatrix().MultiplyPoint3x4(world); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  float ppu = pixelsPerUnit();
  // With no usable scale the division below is impossible, so the camera's own position stands in.
  if (ppu <= 0) return transform().position();
  Vector3 local{(screen.x - pixelWidth() * 0.5f) / ppu, (screen.y - pixelHeight() * 0.5f) / ppu, screen.z};
  return transform().position() + transform().rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 s = WorldToScreenPoint(world);
  // A target of zero pixels is treated as one pixel here to avoid dividing by zero.
  return {s.x / std::max(1, pixelWidth()), s.y / std::max(1, pixelHeight()), s.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  return ScreenToWorldPoint({viewport.x * pixelWidth(), viewport.y * pixelHeight(), viewport.z});
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  return Ray(ScreenToWorldPoint({screen.x, screen.y, nearClipPlane}), transform().forward());
}

void Camera::OnEnable() { world().Service<CameraRegistry>().Add(*this); }
void Camera::OnDisable() { world().Service<CameraRegistry>().Remove(*this); }

CameraRegistry::CameraRegistry(World& world) : world_(world) {
  // The frame is cleared to the main camera's background (the renderer clears in its Render hook at 0).
  hook_ = world_.AddPhaseHook(
      Phase::Render,
      [this] {
        // Looked up on each run, so a change of main camera shows in the next frame; with none,
        // the renderer keeps its last background.
        if (Camera* c = main())
          if (auto* r = world_.FindService<Renderer>()) r->background = c->backgroundColor;
      },
      -1);
}

CameraRegistry::~CameraRegistry() { world_.RemovePhaseHook(hook_); }

void CameraRegistry::Add(Camera& camera) {
  if (std::find(live_.begin(), live_.end(), &camera) != live_.end()) return;
  int id = camera.gameObject().GetInstanceID();
  // Sorting by instance ID puts a camera that is disabled and enabled again back in its old place,
  // so the tag search in main() does not depend on the order of enabling.
  auto at = std::upper_bound(live_.begin(), live_.end(), id,
                             [](int v, const Camera* c) { return v < c->gameObject().GetInstanceID(); });
  live_.insert(at, &camera);
}

void CameraRegistry::Remove(Camera& camera) { std::erase(live_, &camera); }

Camera* CameraRegistry::main() const {
  // A chosen camera that is disabled is passed over but not forgotten: main_ keeps it, and it
  // takes over again once enabled.
  if (Camera* m = main_.Get(); m && m->isActiveAndEnabled()) return m;
  for (Camera* c : live_)
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

}  // namespace engine
