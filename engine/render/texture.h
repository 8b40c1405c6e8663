#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/color.h"

struct SDL_Texture;

namespace engine {

// Pixels are packed 0xRRGGBBAA, rows top-down like an image file; alpha is straight (not premultiplied).
constexpr uint32_t PackRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | uint32_t(a);
}
inline uint32_t PackRGBA(Color c) { return PackRGBA(c.R8(), c.G8(), c.B8(), c.A8()); }
constexpr Color UnpackRGBA(uint32_t p) {
  return Color::FromBytes(uint8_t(p >> 24), uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
}

class RenderDevice;

// A cheap-copy shared handle to a texture, or null. Two kinds:
// - made by RenderDevice::CreateTexture: uploaded at once, lives on that device only;
// - made by Texture::FromPixels: keeps its pixels and is uploaded by the first device that draws it
//   (again if another device draws it later), so sprites and text can be made before any device exists.
// A texture whose device was destroyed reads as null unless it still has its pixels.
class Texture {
 public:
  Texture() = default;
  static Texture FromPixels(int width, int height, std::vector<uint32_t> rgbaPixels);

  int width() const;
  int height() const;
  explicit operator bool() const;
  // The CPU pixels of a FromPixels texture, else null.
  const std::vector<uint32_t>* pixels() const;
  // Same underlying texture.
  bool operator==(const Texture& o) const { return data_ == o.data_; }

 private:
  friend class RenderDevice;
  struct Data;
  explicit Texture(std::shared_ptr<Data> d) : data_(std::move(d)) {}
  std::shared_ptr<Data> data_;
};

}  // namespace engine
