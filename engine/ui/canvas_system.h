#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/life.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

class Canvas;
class Graphic;
struct UiDrawContext;
class Object;
class RectTransform;
class RenderDevice;
class Transform;
class World;

// The live canvases of a world, a World service: places root canvases on the screen, runs the
// layouts once a frame (Phase::LateUpdate, after the late updates), registers a drawer with the
// Renderer for each canvas that draws itself (order 1000 + sorting order) and hit-tests them.
class CanvasSystem {
 public:
  explicit CanvasSystem(World& world);
  ~CanvasSystem();
  CanvasSystem(const CanvasSystem&) = delete;
  CanvasSystem& operator=(const CanvasSystem&) = delete;

  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);

  // The screen in pixels: the size set here, else the render device's, else 1080 x 1920.
  Vector2 screenSize() const;
  void SetScreenSize(std::optional<Vector2> size) { screenOverride_ = size; }
  // The screen's density in pixels per inch: the value set here, else the render device's; 0 when
  // nothing reports one (headless runs), so callers pick their own fallback.
  float screenDpi() const;
  void SetScreenDpi(std::optional<float> dpi) { dpiOverride_ = dpi; }

  // Root placement, rectangles and layouts of every canvas, and the UI notifications.
  void UpdateCanvases();
  // Puts a root canvas's rectangle over the screen.
  void PlaceRoot(Canvas& root);
  // The topmost object with a graphic that takes rays at a screen point.
  Object* Raycast(Vector2 screen);
  // Canvases that draw themselves, topmost first.
  std::vector<Canvas*> SortedCanvases() const;

  void DrawCanvas(Canvas& canvas, RenderDevice& device);
  // Graphics drawn so far (those left out as unseen are not counted), for tests.
  int graphicsDrawn() const { return drawn_; }

 private:
  struct Entry {
    Handle<Canvas> canvas;
    int drawer = 0;
    int order = 0;
    int sequence = 0;  // drawers with equal orders draw in the order added
  };
  void SyncDrawers();
  void UpdateTree(Canvas& root);
  Object* HitCanvas(Canvas& canvas, Vector2 screen);
  void DrawNode(Transform& t, const Matrix4x4& parent, float alpha, float scale, RenderDevice& device, bool isRoot);
  void DrawGraphic(Graphic& g, UiDrawContext& ctx, RenderDevice& device);
  void PushMask(Rect bounds, RenderDevice& device);
  void PopMask(RenderDevice& device);
  // What the screen shows through the masks around what is being drawn, all of them or all but the
  // innermost.
  Rect Shown(RenderDevice& device, bool outerOnly = false) const;
  Object* HitNode(Transform& t, const Matrix4x4& parent, bool blocks, Vector2 screen, bool isRoot);

  World& world_;
  // Drawers hold it weakly, so one called after this service went does nothing.
  std::shared_ptr<CanvasSystem*> self_;
  int hook_ = 0;
  std::vector<Entry> entries_;
  int sequence_ = 0;
  std::optional<Vector2> screenOverride_;
  std::optional<float> dpiOverride_;
  std::vector<RectTransform*> scratch_;
  // The screen bounds of the masks around what is being drawn, innermost last, and beside each what
  // is left of the screen inside it and every mask around it.
  std::vector<Rect> masks_;
  std::vector<Rect> shown_;
  bool updating_ = false;
  int drawn_ = 0;
};

// Local point of a screen point on the plane of a matrix (false when the plane is edge-on).
bool ScreenToLocal(const Matrix4x4& localToScreen, Vector2 screen, Vector2& local);

}  // namespace engine
