/*
 * Paints simple shapes into CPU pixels from signed distances, caches them by string key, and draws
 * sprites whole or as a nine-slice grid. A generator rounds its parameters, builds a key and
 * returns the cached sprite if there is one; otherwise it rasterizes, counts the work in
 * generated_, wraps the pixels through Make and stores the result. Get sends the fixed names to
 * those generators and tries other names as cache keys, then as icons. DrawSprite needs nothing
 * from the library.
 */
#include "engine/render/sprite.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/render/render_device.h"
#include "engine/render/sdf.h"
#include "engine/render/sprite_shapes.h"

namespace engine {

namespace {

constexpr int kIconSize = 128;

Sprite Make(std::string name, int w, int h, std::vector<uint32_t> pixels, Vector4 border = {}) {
  Sprite s;
  s.texture = Texture::FromPixels(w, h, std::move(pixels));
  s.pixelSize = {static_cast<float>(w), static_cast<float>(h)};
  s.name = std::move(name);
  s.border = border;
  return s;
}

}  // namespace

SpriteLibrary::SpriteLibrary(World&) {}

Sprite SpriteLibrary::RoundedRect(float radiusPx) { return RoundedRect(radiusPx, Color::White()); }

Sprite SpriteLibrary::RoundedRect(float radiusPx, Color fill) {
  // Snapping to half pixels lets close radii share one texture: 7.3 becomes 7.5. A negative radius
  // becomes 0.
  float r = std::max(0.0f, std::round(radiusPx * 2) / 2);
  auto channel = [](float c) { return static_cast<uint32_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
  // The low byte stays zero to take each pixel's coverage, so fill's own alpha has no effect.
  const uint32_t rgb = channel(fill.r) << 24 | channel(fill.g) << 16 | channel(fill.b) << 8;
  // White leaves the colour out of the key, so both overloads share one entry.
  std::string key = rgb == 0xFFFFFF00u ? fmt::format("rounded:{}", r) : fmt::format("rounded:{}:{:06x}", r, rgb >> 8);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  // Corners plus a little straight edge to stretch; the edges run to the texture's border, so a
  // stretched rounded rect is as crisp as a filled one along its sides.
  int border = static_cast<int>(std::ceil(r)) + 2;
  // The borders use up the whole texture, so the middle slice has no texels of its own and
  // stretches the seam. For r = 7.5, border is 10 and n is 20.
  int n = border * 2;
  std::vector<uint32_t> px(static_cast<size_t>(n) * n);
  float half = n * 0.5f;
  for (int row = 0; row < n; ++row)
    for (int col = 0; col < n; ++col) {
      Vector2 p{col + 0.5f, n - row - 0.5f};
      float a = sdf::Coverage(sdf::Box(p, {half, half}, {half, half}, r));
      // Colour stays full even at zero coverage, so filtering brings no dark fringe to the edge.
      px[static_cast<size_t>(row) * n + col] = rgb | static_cast<uint32_t>(a * 255.0f + 0.5f);
    }
  ++generated_;
  float b = static_cast<float>(border);
  return cache_[key] = Make(key, n, n, std::move(px), Vector4(b, b, b, b));
}

Sprite SpriteLibrary::Circle() {
  if (auto it = cache_.find("circle"); it != cache_.end()) return it->second;
  ++generated_;
  return cache_["circle"] =
             Make("circle", kIconSize, kIconSize, sdf::RasterizeUnit(kIconSize, [](Vector2 p) {
                    // The unit square is 2 wide over 128 pixels, so 1/128 is half a pixel, left
                    // free for the soft edge.
                    return sdf::Circle(p, {}, 1.0f - 1.0f / kIconSize);
                  }));
}

Sprite SpriteLibrary::Ring(float thickness) {
  float t = std::clamp(std::round(thickness * 100) / 100, 0.01f, 1.0f);
  std::string key = fmt::format("ring:{}", t);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  float outer = 1.0f - 1.0f / kIconSize;
  float halfWidth = outer * t / 2;
  ++generated_;
  return cache_[key] = Make(key, kIconSize, kIconSize, sdf::RasterizeUnit(kIconSize, [=](Vector2 p) {
                              // Distance from the middle circle less half the width makes a band:
                              // t = 0.2 spans radii of about 0.79 to 0.99, and t = 1 closes the
                              // hole.
                              return std::abs(sdf::Circle(p, {}, outer - halfWidth)) - halfWidth;
                            }));
}

Sprite SpriteLibrary::Square() {
  if (auto it = cache_.find("square"); it != cache_.end()) return it->second;
  ++generated_;
  return cache_["square"] = Make("square", 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu));
}

Sprite SpriteLibrary::Get(const std::string& name) {
  if (name == "circle") return Circle();
  if (name == "ring") return Ring();
  if (name == "square") return Square();
  if (name == "rounded") return RoundedRect(16);
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  auto shape = icons::Find(name);
  // A miss is not cached, so each call with an unknown name warns again.
  if (!shape) {
    Log::Warning("No sprite named '{0}'", name);
    Sprite empty;
    empty.name = name;
    return empty;
  }
  ++generated_;
  return cache_[name] = Make(name, kIconSize, kIconSize, sdf::RasterizeUnit(kIconSize, shape));
}

bool SpriteLibrary::Has(const std::string& name) const {
  return name == "circle" || name == "ring" || name == "square" || name == "rounded" ||
         static_cast<bool>(icons::Find(name));
}

const std::vector<std::string>& SpriteLibrary::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n{"circle", "ring", "square", "rounded"};
    for (auto& icon : icons::Names()) n.push_back(icon);
    return n;
  }();
  return names;
}

}  // namespace engine

namespace engine {

void DrawSprite(RenderDevice& device, const Sprite& sprite, Rect dst, Color tint, float borderScale) {
  if (!sprite || dst.width <= 0 || dst.height <= 0) return;
  if (!sprite.sliced()) {
    device.DrawTexture(sprite.texture, dst, sprite.uv, tint);
    return;
  }
  const Vector4& b = sprite.border;
  float left = b.x * borderScale, right = b.z * borderScale, bottom = b.y * borderScale, top = b.w * borderScale;
  // Borders of 10 and 10 in a dst 12 wide give 12 / 20 = 0.6, so each shrinks to 6 and the middle
  // column vanishes. The tiny floor avoids dividing by zero when this axis has no border.
  float fitX = std::min(1.0f, dst.width / std::max(left + right, 1e-6f));
  float fitY = std::min(1.0f, dst.height / std::max(bottom + top, 1e-6f));
  float xs[4] = {dst.xMin(), dst.xMin() + left * fitX, dst.xMax() - right * fitX, dst.xMax()};
  float ys[4] = {dst.yMin(), dst.yMin() + bottom * fitY, dst.yMax() - top * fitY, dst.yMax()};
  float tw = static_cast<float>(sprite.texture.width()), th = static_cast<float>(sprite.texture.height());
  const Rect& uv = sprite.uv;
  float us[4] = {uv.xMin(), uv.xMin() + b.x / tw, uv.xMax() - b.z / tw, uv.xMax()};
  float vs[4] = {uv.yMin(), uv.yMin() + b.y / th, uv.yMax() - b.w / th, uv.yMax()};
  Vertex2D v[16];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) v[j * 4 + i] = Vertex2D{{xs[i], ys[j]}, tint, {us[i], vs[j]}};
  int idx[54];
  int n = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      int a = j * 4 + i;
      // Two triangles per cell, where a + 4 is the vertex one row up: the middle cell has a = 5
      // and gives 5, 6, 10 and 5, 10, 9.
      for (int k : {a, a + 1, a + 5, a, a + 5, a + 4}) idx[n++] = k;
    }
  device.DrawGeometry(v, idx, &sprite.texture);
}

}  // namespace engine
