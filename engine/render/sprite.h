#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"

namespace engine {

class RenderDevice;
class World;

// A part of a texture to draw, tinted by the drawing colour. border is the nine-slice margin in
// texture pixels (x left, y bottom, z right, w top); all zero for a sprite that stretches whole.
struct Sprite {
  Texture texture;
  Rect uv{0, 0, 1, 1};
  Vector2 pixelSize;
  std::string name;
  Vector4 border;

  explicit operator bool() const { return static_cast<bool>(texture); }
  bool sliced() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

// Draws a sprite into dst: whole, or nine-sliced when it has borders, whose corners then keep
// borderScale screen pixels per texture pixel (shrunk to fit a dst smaller than the corners).
void DrawSprite(RenderDevice& device, const Sprite& sprite, Rect dst, Color tint = Color::White(),
                float borderScale = 1);

// Procedural white sprites standing in for art, a World service (world.Service<SpriteLibrary>()).
// Each is generated once into pixels (anti-aliased, from signed distances) and cached; the texture
// is uploaded by the first device that draws it, so the library works before any device exists.
class SpriteLibrary {
 public:
  explicit SpriteLibrary(World& world);

  // A nine-sliced rounded rectangle with corners of radiusPx texture pixels.
  Sprite RoundedRect(float radiusPx);
  // The same shape filled with a colour of its own, for art whose look is its colour (a button that
  // cannot be afforded, say); draw it with a white tint.
  Sprite RoundedRect(float radiusPx, Color fill);
  Sprite Circle();
  // A ring whose thickness is a fraction of its radius.
  Sprite Ring(float thickness = 0.2f);
  // A plain white square.
  Sprite Square();

  // An icon or shape by name (see Names()); an empty sprite, with a warning, for an unknown name.
  Sprite Get(const std::string& name);
  bool Has(const std::string& name) const;
  static const std::vector<std::string>& Names();

  // Sprites generated so far, for tests of the cache.
  int generatedCount() const { return generated_; }

 private:
  std::map<std::string, Sprite> cache_;
  int generated_ = 0;
};

}  // namespace engine
