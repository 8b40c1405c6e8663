#pragma once
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"

namespace engine {

// What the dimmer looks like. Positions are in uv (0..1 over the dimmed rect, origin bottom left);
// lengths (half size, feather, radii) are in units of the rect's height, with x distances measured as
// u * aspect so that a round hole stays round on a rect that is not square.
struct CutoutParams {
  Vector2 holeCenter{0.5f, 0.5f};
  Vector2 halfSize{0.1f, 0.1f};  // the rounded rectangle's half extents
  float feather = 0.02f;         // width of the soft edge outside the hole
  float cornerRadius = 0.02f;
  bool round = false;            // a circle of holeRadius instead of the rounded rectangle
  float holeRadius = 0.1f;
  Color color = Color::Black();
  float alpha = 0.7f;            // dimmer opacity away from the hole (times color.a)
  float aspect = 1.0f;           // width / height of the dimmed rect

  bool operator==(const CutoutParams&) const = default;
};

// The dimmer texture with a soft hole, computed on the CPU and rebuilt only when its parameters change.
// Draw it over the whole dimmed rect with a white tint.
class CutoutMask {
 public:
  // The texture's height in pixels; its width follows the aspect.
  explicit CutoutMask(int resolution = 256) : resolution_(resolution) {}

  const Texture& Get(const CutoutParams& params);
  // The dimmer's opacity at a uv point (0 in the hole); the texture samples it per pixel.
  static float AlphaAt(const CutoutParams& params, Vector2 uv);

  int rebuildCount() const { return rebuilds_; }

 private:
  int resolution_;
  CutoutParams params_;
  Texture texture_;
  int rebuilds_ = 0;
};

}  // namespace engine
