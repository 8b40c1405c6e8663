#pragma once
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/ui/ui_behaviour.h"

namespace engine {

class Canvas;
class RenderDevice;
class Texture;
class World;

// What a graphic needs to draw itself: the device, its local-to-screen matrix, the canvas-group alpha
// above it and the canvas scale (screen pixels per canvas unit).
struct UiDrawContext {
  RenderDevice& device;
  World& world;
  Matrix4x4 toScreen;
  float alpha = 1;
  float canvasScale = 1;

  // A rectangle in the element's local space; screen-aligned ones go as rects, turned ones as two
  // triangles.
  void DrawQuad(Rect local, Color color, const Texture* texture = nullptr, Rect uv = {0, 0, 1, 1}) const;
  bool axisAligned() const;
  // The screen-aligned bounds of a local rectangle.
  Rect ScreenBounds(Rect local) const;
};

// Something drawn on a canvas and hit by pointer rays.
class Graphic : public UIBehaviour {
 public:
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  float alpha() const { return color_.a; }
  void setAlpha(float a) { color_.a = a; }
  // Multiplied into the colour by button transitions, apart from the colour code sets.
  Color tint() const { return tint_; }
  void setTint(Color c) { tint_ = c; }

  bool raycastTarget = true;
  // Drawn only outside the rectangle of the nearest mask above it (a dimmer with a hole where the
  // mask is); with no mask above it, drawn whole. Pointer hits are not inverted.
  bool maskInverted = false;

  virtual void Draw(UiDrawContext& ctx) = 0;
  // A local rectangle holding everything Draw would put on the screen, so a graphic that cannot be
  // seen is left out; false when it may draw anywhere.
  virtual bool DrawnBounds(const UiDrawContext& /*ctx*/, Rect& /*local*/) const { return false; }
  // A point in the local rectangle: whether it hits this graphic.
  virtual bool HitTest(Vector2 /*local*/) const { return true; }

  // The nearest canvas above (or on) the object.
  Canvas* canvas() const;

 protected:
  // Colour times tint, with the canvas-group alpha.
  Color DrawColor(const UiDrawContext& ctx) const;

 private:
  Color color_ = Color::White();
  Color tint_ = Color::White();
};

}  // namespace engine
