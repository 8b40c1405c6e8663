#pragma once
#include "engine/render/cutout_mask.h"
#include "engine/ui/graphic.h"

namespace engine {

// A dimmer over its rectangle with a soft hole, drawn from the CPU-made cut-out texture; the
// texture is made again only when the parameters change. The colour tints it (white by default).
class CutoutImage : public Graphic {
 public:
  CutoutParams params;

  void Draw(UiDrawContext& ctx) override;
  bool DrawnBounds(const UiDrawContext& ctx, Rect& local) const override;
  // The dimmer's opacity at a point of the rectangle given in uv (0..1 from its lower left).
  float AlphaAt(Vector2 uv) const { return CutoutMask::AlphaAt(params, uv); }
  int rebuildCount() const { return mask_.rebuildCount(); }

 private:
  CutoutMask mask_;
};

}  // namespace engine
