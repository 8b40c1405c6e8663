/*
 * Paints a dimmer with a soft hole into a texture, pixel by pixel from a distance function, and
 * keeps it until the parameters change.
 */
#include "engine/render/cutout_mask.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/sdf.h"

namespace engine {

float CutoutMask::AlphaAt(const CutoutParams& params, Vector2 uv) {
  Vector2 p{(uv.x - params.holeCenter.x) * params.aspect, uv.y - params.holeCenter.y};
  // The distance is negative inside the hole, so the clamp below gives zero opacity there.
  float d = params.round ? p.Magnitude() - params.holeRadius
                         : sdf::Box(p, {}, params.halfSize, params.cornerRadius);
  float t = params.feather > 0 ? std::clamp(d / params.feather, 0.0f, 1.0f) : (d > 0 ? 1.0f : 0.0f);
  // Eases both ends of the edge: a quarter of the way out gives about 0.16, halfway gives 0.5.
  float smooth = t * t * (3 - 2 * t);
  return std::clamp(params.alpha * params.color.a, 0.0f, 1.0f) * smooth;
}

const Texture& CutoutMask::Get(const CutoutParams& params) {
  if (texture_ && params == params_) return texture_;
  int h = std::max(1, resolution_);
  int w = std::max(1, static_cast<int>(std::lround(h * std::max(params.aspect, 0.01f))));
  // A hard edge still gets a pixel of softness, or it would stair-step when stretched.
  CutoutParams soft = params;
  soft.feather = std::max(params.feather, 1.0f / h);
  uint32_t rgb = PackRGBA(params.color.WithAlpha(0));
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      // Samples at pixel centres; row 0 is the top of the texture, while v grows upwards.
      Vector2 uv{(col + 0.5f) / w, 1 - (row + 0.5f) / h};
      px[static_cast<size_t>(row) * w + col] = rgb | static_cast<uint32_t>(AlphaAt(soft, uv) * 255.0f + 0.5f);
    }
  // Stores the caller's values, not the softened ones, since the next call is compared with these.
  params_ = params;
  texture_ = Texture::FromPixels(w, h, std::move(px));
  ++rebuilds_;
  return texture_;
}

}  // namespace engine
