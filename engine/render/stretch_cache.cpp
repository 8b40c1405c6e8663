#include "engine/render/stretch_cache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

StretchCache::~StretchCache() { Clear(); }

bool StretchCache::Draw(SDL_Texture* source, const std::shared_ptr<const void>& owner, const SDL_Rect& src,
                        const SDL_FRect& rect, const SDL_Rect& bounds, const SDL_Color& mod, bool blend) {
  // Where the software renderer puts a copy: corners rounded toward zero, at least a pixel.
  const float big = 1e8f;
  if (!(std::abs(rect.x) < big && std::abs(rect.y) < big && rect.w < big && rect.h < big)) return false;
  const SDL_Rect dst{static_cast<int>(rect.x), static_cast<int>(rect.y), std::max(static_cast<int>(rect.w), 1),
                     std::max(static_cast<int>(rect.h), 1)};
  // Unscaled, or scaled straight into the frame (neither blended nor tinted): no scratch stretch.
  const bool tinted = mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255;
  if ((dst.w == src.w && dst.h == src.h) || !(blend || tinted)) return false;
  if (dst.x < bounds.x || dst.y < bounds.y || dst.x + dst.w > bounds.x + bounds.w || dst.y + dst.h > bounds.y + bounds.h)
    return false;
  const int part[4] = {src.x, src.y, src.w, src.h};
  SDL_Texture* stretched = Get(source, owner, part, dst.w, dst.h);
  if (!stretched) return false;
  SDL_SetTextureBlendMode(stretched, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(stretched, mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(stretched, mod.a);
  return SDL_RenderCopy(renderer_, stretched, nullptr, &dst) == 0;
}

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
  SDL_Rect clip{};
  const bool clipped = SDL_RenderIsClipEnabled(renderer_);
  SDL_RenderGetClipRect(renderer_, &clip);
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
  SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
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
