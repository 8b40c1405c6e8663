#include "engine/render/stretch_cache.h"

#include <SDL.h>

namespace engine {

StretchCache::~StretchCache() { Clear(); }

void StretchCache::Clear() {
  for (auto& [key, e] : entries_) SDL_DestroyTexture(e.texture);
  entries_.clear();
  pixels_ = 0;
}

SDL_Texture* StretchCache::Get(SDL_Texture* source, const std::shared_ptr<const void>& owner, const int part[4],
                               int width, int height) {
  const Key key{source, part[0], part[1], part[2], part[3], width, height};
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    if (it->second.owner.lock() == owner) return it->second.texture;
    // A texture that died, its SDL texture's address taken by a new one.
    pixels_ -= it->second.pixels;
    SDL_DestroyTexture(it->second.texture);
    entries_.erase(it);
  }
  const size_t pixels = static_cast<size_t>(width) * height;
  if (pixels > kBudget / 4) return nullptr;
  if (pixels_ + pixels > kBudget) Clear();
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!t) return nullptr;
  // Stretched as SDL stretches before it blends: straight, untinted, over the whole copy.
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_GetTextureBlendMode(source, &mode);
  SDL_GetTextureColorMod(source, &r, &g, &b);
  SDL_GetTextureAlphaMod(source, &a);
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(source, 255, 255, 255);
  SDL_SetTextureAlphaMod(source, 255);
  const SDL_Rect src{part[0], part[1], part[2], part[3]};
  const bool ok = SDL_SetRenderTarget(renderer_, t) == 0 && SDL_RenderCopy(renderer_, source, &src, nullptr) == 0;
  SDL_SetRenderTarget(renderer_, target);
  SDL_SetTextureBlendMode(source, mode);
  SDL_SetTextureColorMod(source, r, g, b);
  SDL_SetTextureAlphaMod(source, a);
  if (!ok) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  entries_[key] = Entry{owner, t, pixels};
  pixels_ += pixels;
  return t;
}

}  // namespace engine
