#pragma once
#include "engine/core/life.h"
#include "engine/math/vector.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class Camera;
class World;

// Turns canvas units into screen pixels for a root canvas.
class CanvasScaler : public UIBehaviour {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{1080, 1920};
  // 0 follows the width, 1 the height, between blends them logarithmically.
  float matchWidthOrHeight = 0;
  // Used in constant pixel size mode.
  float scaleFactor = 1;

  float ComputeScale(Vector2 screenSize) const;
  void OnEnable() override;
};

// The root of a UI tree drawn over the world. A root canvas covers the screen: its rectangle is the
// screen divided by the scale, and its world space is screen pixels. A nested canvas with
// overrideSorting draws (and takes pointer hits) at its own sorting order; otherwise it is part of
// its parent canvas.
class Canvas : public UIBehaviour {
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // Kept for camera-mode canvases; they are laid out on the screen like overlays.
  Handle<Camera> worldCamera;
  bool overrideSorting = false;

  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int order) { sortingOrder_ = order; }

  bool isRootCanvas() const;
  Canvas& rootCanvas();
  // Whether it draws on its own (a root, or a nested canvas with overrideSorting).
  bool drawsItself() const;
  // Screen pixels per canvas unit.
  float scaleFactor() const;

  // Places the root rectangles and runs the layouts of every canvas now.
  static void ForceUpdateCanvases();
  static void ForceUpdateCanvases(World& world);

  void OnEnable() override;
  void OnDisable() override;

 private:
  int sortingOrder_ = 0;
};

}  // namespace engine
