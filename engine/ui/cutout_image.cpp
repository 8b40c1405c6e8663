/*
 * Draws the cut-out texture stretched over the whole rectangle, and does not ask for the texture
 * when the result would be fully transparent.
 */
#include "engine/ui/cutout_image.h"

#include "engine/ui/rect_transform.h"

namespace engine {

bool CutoutImage::DrawnBounds(const UiDrawContext&, Rect& local) const {
  local = rectTransform().rect();
  return true;
}

void CutoutImage::Draw(UiDrawContext& ctx) {
  Color c = DrawColor(ctx);
  if (c.a <= 0 || params.alpha * params.color.a <= 0) return;
  ctx.DrawQuad(rectTransform().rect(), c, &mask_.Get(params));
}

}  // namespace engine
