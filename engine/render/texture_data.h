#pragma once
// Internal to engine/render: what a Texture handle shares.
#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/render/render_device.h"
#include "engine/render/texture.h"

namespace engine {

// Alive while its device is; textures check it because SDL frees a renderer's textures with it.
struct RenderDevice::Life {
  SDL_Renderer* renderer = nullptr;
};

struct Texture::Data {
  int width = 0;
  int height = 0;
  bool keepsPixels = false;
  // Every pixel fully opaque: drawn unturned at full alpha it needs no blending.
  bool opaque = false;
  bool blended = true;  // the SDL texture's blend mode now
  std::vector<uint32_t> pixels;
  SDL_Texture* native = nullptr;
  std::weak_ptr<RenderDevice::Life> owner;

  Data() = default;
  Data(const Data&) = delete;
  Data& operator=(const Data&) = delete;
  ~Data() {
    if (native && !owner.expired()) SDL_DestroyTexture(native);
  }
};

}  // namespace engine
