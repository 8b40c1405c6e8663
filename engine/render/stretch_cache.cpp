/*
 * Keeps stretched copies of textures as both an SDL texture and CPU pixels, so that repeated
 * blended or tinted draws skip the scaling. Draw turns away cases that gain nothing or would be
 * clipped, asks Get for the copy, then blends it into the frame itself or lets SDL copy it
 * unscaled. Get reuses an entry while its owner is alive, otherwise renders a new one through a
 * temporary render target and puts the renderer's and source's state back. pixels_ must match the
 * sum over entries_, since the budget check relies on it.
 */
#include "engine/render/stretch_cache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// SDL's generated ARGB8888 blitter for a blend with colour or alpha modulation, step for step.
void BlendTinted(const uint32_t* src, int w, int h, SDL_Surface* frame, int x, int y, const SDL_Color& mod) {
  // Does no clipping: the caller must have checked that the w by h block lies inside the frame.
  // The pitch is in bytes, so the row is found before the cast to pixels.
  for (int row = 0; row < h; ++row) {
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) + (y + row) * frame->pitch) + x;
    const uint32_t* in = src + static_cast<size_t>(row) * w;
    for (int i = 0; i < w; ++i) {
      const uint32_t s = in[i];
      const uint32_t sA = (s >> 24) * mod.a / 255;
      if (sA == 0) continue;  // leaves the pixel as it was, as the full sum would
      uint32_t sR = ((s >> 16) & 255) * mod.r / 255, sG = ((s >> 8) & 255) * mod.g / 255, sB = (s & 255) * mod.b / 255;
      if (sA < 255) {
        // Colour is straight until here and is multiplied by alpha now. With sR = 200, sA = 64 and
        // 100 in the frame, this gives 50, and the sum below 50 + 191 * 100 / 255 = 124; each
        // division truncates.
        sR = sR * sA / 255;
        sG = sG * sA / 255;
        sB = sB * sA / 255;
      }
      const uint32_t d = out[i], k = 255 - sA;
      // No channel can spill into its neighbour: the source part is at most sA and the frame's
      // part at most 255 - sA.
      const uint32_t dA = sA + k * (d >> 24) / 255, dR = sR + k * ((d >> 16) & 255) / 255;
      const uint32_t dG = sG + k * ((d >> 8) & 255) / 255, dB = sB + k * (d & 255) / 255;
      out[i] = dA << 24 | dR << 16 | dG << 8 | dB;
    }
  }
}

}  // namespace

// The renderer must still exist here, because SDL frees a renderer's textures along with it.
StretchCache::~StretchCache() { Clear(); }

bool StretchCache::Draw(SDL_Texture* source, const std::shared_ptr<const void>& owner, const SDL_Rect& src,
                        const SDL_FRect& rect, const SDL_Rect& bounds, const SDL_Color& mod, bool blend,
                        SDL_Surface* frame) {
  // Where the software renderer puts a copy: corners rounded toward zero, at least a pixel.
  const float big = 1e8f;
  // Written as a negated test so that a NaN coordinate is refused too, before the casts to int.
  if (!(std::abs(rect.x) < big && std::abs(rect.y) < big && rect.w < big && rect.h < big)) return false;
  const SDL_Rect dst{static_cast<int>(rect.x), static_cast<int>(rect.y), std::max(static_cast<int>(rect.w), 1),
                     std::max(static_cast<int>(rect.h), 1)};
  // Unscaled, or scaled straight into the frame (neither blended nor tinted): no scratch stretch.
  const bool tinted = mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255;
  if ((dst.w == src.w && dst.h == src.h) || !(blend || tinted)) return false;
  if (dst.x < bounds.x || dst.y < bounds.y || dst.x + dst.w > bounds.x + bounds.w || dst.y + dst.h > bounds.y + bounds.h)
    return false;
  const int part[4] = {src.x, src.y, src.w, src.h};
  const Entry* entry = Get(source, owner, part, dst.w, dst.h);
  if (!entry) return false;
  if (frame && blend && tinted && frame->format->format == SDL_PIXELFORMAT_ARGB8888 && !entry->argb.empty()) {
    SDL_RenderFlush(renderer_);  // what was queued lands first
    BlendTinted(entry->argb.data(), dst.w, dst.h, frame, dst.x, dst.y, mod);
    return true;
  }
  SDL_Texture* stretched = entry->texture;
  // The copy is shared by draws with different tints and modes, so these are set afresh each time.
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

const StretchCache::Entry* StretchCache::Get(SDL_Texture* source, const std::shared_ptr<const void>& owner, const int part[4],
                               int width, int height) {
  const Key key{source, part[0], part[1], part[2], part[3], width, height};
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    // A dead owner locks to null and so cannot match a live one.
    if (it->second.owner.lock() == owner) return &it->second;
    // A texture that died, its SDL texture's address taken by a new one.
    pixels_ -= it->second.pixels;
    SDL_DestroyTexture(it->second.texture);
    entries_.erase(it);
  }
  const size_t pixels = static_cast<size_t>(width) * height;
  // One copy may take up to a quarter of the budget, 1,048,576 pixels: 1024 x 1024 just fits.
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
  // With blending off, the copy overwrites the new target's undefined contents; with neutral
  // modulation it holds the source's plain colours, and each draw adds its own tint.
  SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(source, 255, 255, 255);
  SDL_SetTextureAlphaMod(source, 255);
  const SDL_Rect src{part[0], part[1], part[2], part[3]};
  std::vector<uint32_t> argb(pixels);
  // The pixels must be read while t is still the render target.
  const bool ok = SDL_SetRenderTarget(renderer_, t) == 0 && SDL_RenderCopy(renderer_, source, &src, nullptr) == 0 &&
                  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4) == 0;
  // Restored before ok is checked, so a failure leaves no trace. The target goes first because the
  // clip applies to the current target.
  SDL_SetRenderTarget(renderer_, target);
  SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
  SDL_SetTextureBlendMode(source, mode);
  SDL_SetTextureColorMod(source, r, g, b);
  SDL_SetTextureAlphaMod(source, a);
  if (!ok) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  // Stored only on success, so a failed stretch is tried again next time. The returned pointer
  // holds until this entry is erased or Clear runs.
  Entry& e = entries_[key];
  e = Entry{owner, t, pixels, std::move(argb)};
  pixels_ += pixels;
  return &e;
}

}  // namespace engine
