/*
 * Opens font faces through SDL_ttf, measures text and turns runs of text into cached textures. A
 * text request goes through FontAt, which opens each size and weight once and remembers failures
 * too. Rendered runs live in a list ordered by last use, with an index from key to list position;
 * the two must change together. When a face is unavailable, measuring falls back to estimates and
 * rendering returns an empty texture.
 */
#include "engine/render/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

std::unique_ptr<Font> Font::Open(const std::filesystem::path& file, int pixelSize) {
  TTF_Font* f = TTF_OpenFont(file.string().c_str(), pixelSize);
  if (!f) {
    Log::Error("Could not open the font {0}: {1}", file.string(), TTF_GetError());
    return nullptr;
  }
  return std::unique_ptr<Font>(new Font(f, pixelSize));
}

Font::~Font() { TTF_CloseFont(font_); }

int Font::lineHeight() const { return TTF_FontLineSkip(font_); }
int Font::ascent() const { return TTF_FontAscent(font_); }
int Font::descent() const { return TTF_FontDescent(font_); }

Vector2 Font::Measure(const std::string& utf8) const {
  int w = 0, h = 0;
  // Empty text has no width but still gets the face's height, so an empty line keeps its place in
  // a layout.
  if (!utf8.empty()) TTF_SizeUTF8(font_, utf8.c_str(), &w, &h);
  return {static_cast<float>(w), static_cast<float>(std::max(h, TTF_FontHeight(font_)))};
}

Texture Font::Render(const std::string& utf8) const {
  if (utf8.empty()) return {};
  // Glyphs are drawn white so that a tint can give them their colour later.
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font_, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!glyphs) {
    Log::Warning("Could not render text '{0}': {1}", utf8, TTF_GetError());
    return {};
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA8888, 0);
  SDL_FreeSurface(glyphs);
  if (!rgba) {
    Log::Warning("Could not convert text '{0}': {1}", utf8, SDL_GetError());
    return {};
  }
  std::vector<uint32_t> px(static_cast<size_t>(rgba->w) * rgba->h);
  SDL_LockSurface(rgba);
  // Copied row by row because the surface's pitch may be wider than its pixels, while the
  // texture's rows are packed tightly.
  for (int row = 0; row < rgba->h; ++row)
    std::memcpy(px.data() + static_cast<size_t>(row) * rgba->w, static_cast<const uint8_t*>(rgba->pixels) + row * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  Texture t = Texture::FromPixels(rgba->w, rgba->h, std::move(px));
  SDL_FreeSurface(rgba);
  return t;
}

TextRenderer::TextRenderer(World& world) {
  if (TTF_Init() != 0) Log::Error("Could not start SDL_ttf: {0}", TTF_GetError());
  auto fonts = world.application().assetsPath() / "fonts";
  regular_ = fonts / "DejaVuSans.ttf";
  bold_ = fonts / "DejaVuSans-Bold.ttf";
}

TextRenderer::~TextRenderer() {
  // Runs are plain pixels; the faces must close before the library does.
  fonts_.clear();
  TTF_Quit();
}

int TextRenderer::ClampSize(int pixelSize) { return std::clamp(pixelSize, 1, 512); }

Font* TextRenderer::FontAt(int pixelSize, bool bold) {
  // Clamped before the key is made, so sizes 600 and 512 share one face.
  pixelSize = ClampSize(pixelSize);
  auto key = std::make_pair(pixelSize, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second.get();
  const auto& file = bold ? bold_ : regular_;
  std::unique_ptr<Font> font;
  if (std::filesystem::exists(file)) {
    // A file that exists but does not open also ends up stored as null, so the failure is logged
    // once for each size and weight, not on each request.
    font = Font::Open(file, pixelSize);
  } else if (!missingLogged_) {
    missingLogged_ = true;
    Log::Error("The font {0} is missing; text is measured roughly and not drawn", file.string());
  }
  // A missing face is remembered as null, so it is looked for once.
  return (fonts_[key] = std::move(font)).get();
}

Vector2 TextRenderer::Measure(const std::string& utf8, int pixelSize, bool bold) {
  if (Font* f = FontAt(pixelSize, bold)) return f->Measure(utf8);
  // Without the face: a fair guess at DejaVu's proportions, counting code points.
  size_t points = std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; });
  // Five ASCII letters at size 20 come out 5 * 20 * 0.6 = 60 wide and 23.4 high. Continuation
  // bytes were skipped above, so a two-byte letter counts once.
  int size = ClampSize(pixelSize);
  return {static_cast<float>(points) * size * 0.6f, static_cast<float>(size) * 1.17f};
}

int TextRenderer::LineHeight(int pixelSize, bool bold) {
  if (Font* f = FontAt(pixelSize, bold)) return f->lineHeight();
  return static_cast<int>(ClampSize(pixelSize) * 1.17f);
}

int TextRenderer::Ascent(int pixelSize, bool bold) {
  if (Font* f = FontAt(pixelSize, bold)) return f->ascent();
  return static_cast<int>(ClampSize(pixelSize) * 0.93f);
}

// Bold "Hi" at size 20 becomes "20b:Hi". The size, weight and colon come first, so whatever the
// text holds, two different requests cannot share a key.
std::string TextRenderer::Key(const std::string& utf8, int pixelSize, bool bold) {
  std::string key = std::to_string(pixelSize);
  key += bold ? 'b' : 'r';
  key += ':';
  key += utf8;
  return key;
}

Texture TextRenderer::RenderRun(const std::string& utf8, int pixelSize, bool bold) {
  if (utf8.empty()) return {};
  pixelSize = ClampSize(pixelSize);
  std::string key = Key(utf8, pixelSize, bold);
  if (auto it = index_.find(key); it != index_.end()) {
    // Moves the run to the front as the latest used. Splicing relinks the node without moving it,
    // so the iterator held in index_ stays valid.
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->texture;
  }
  Font* f = FontAt(pixelSize, bold);
  // Nothing is cached without a face, so the run cache holds only results of Font::Render,
  // including empty ones from a failed render.
  if (!f) return {};
  Texture t = f->Render(utf8);
  ++renders_;
  lru_.push_front(Run{key, t});
  index_[key] = lru_.begin();
  // Trimming drops runs from the back and the capacity is at least 1, so the run just added
  // survives.
  Trim();
  return t;
}

void TextRenderer::SetCacheCapacity(std::size_t runs) {
  capacity_ = std::max<std::size_t>(1, runs);
  Trim();
}

void TextRenderer::Trim() {
  while (lru_.size() > capacity_) {
    // The index entry goes first, because its key is read from the list node that the next line
    // destroys.
    index_.erase(lru_.back().key);
    lru_.pop_back();
  }
}

}  // namespace engine
