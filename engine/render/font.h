#pragma once
#include <cstddef>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/math/vector.h"
#include "engine/render/texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class World;

// One face at one pixel size (an owned TTF_Font).
class Font {
 public:
  // Null font (logged) when the file cannot be opened.
  static std::unique_ptr<Font> Open(const std::filesystem::path& file, int pixelSize);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  int pixelSize() const { return size_; }
  // Distance between baselines, and the part above and below the baseline (descent is negative).
  int lineHeight() const;
  int ascent() const;
  int descent() const;
  // Size of one line without rendering it.
  Vector2 Measure(const std::string& utf8) const;
  // White text on transparent, rows top-down; empty for empty text.
  Texture Render(const std::string& utf8) const;

 private:
  Font(TTF_Font* font, int size) : font_(font), size_(size) {}
  TTF_Font* font_;
  int size_;
};

// Text for the whole program, a World service (world.Service<TextRenderer>()): the bundled DejaVu Sans
// faces (assets/fonts), opened per pixel size, and a bounded least-recently-used cache of rendered runs.
// Works headless: runs are pixel textures that any device uploads when it draws them.
class TextRenderer {
 public:
  explicit TextRenderer(World& world);
  ~TextRenderer();

  // One line: width and line height in pixels, without rendering.
  Vector2 Measure(const std::string& utf8, int pixelSize, bool bold = false);
  // White text (tint it when drawing), cached by (text, size, bold).
  Texture RenderRun(const std::string& utf8, int pixelSize, bool bold = false);
  int LineHeight(int pixelSize, bool bold = false);
  int Ascent(int pixelSize, bool bold = false);

  // The face at a size (opened on first use); null when the font file is missing.
  Font* FontAt(int pixelSize, bool bold = false);

  void SetCacheCapacity(std::size_t runs);
  std::size_t cacheCapacity() const { return capacity_; }
  std::size_t cachedRuns() const { return lru_.size(); }
  // Runs rendered (cache misses), for tests of the cache.
  int renderCount() const { return renders_; }

 private:
  struct Run {
    std::string key;
    Texture texture;
  };
  static std::string Key(const std::string& utf8, int pixelSize, bool bold);
  static int ClampSize(int pixelSize);
  void Trim();

  std::filesystem::path regular_;
  std::filesystem::path bold_;
  std::map<std::pair<int, bool>, std::unique_ptr<Font>> fonts_;
  bool missingLogged_ = false;
  std::list<Run> lru_;
  std::unordered_map<std::string, std::list<Run>::iterator> index_;
  std::size_t capacity_ = 512;
  int renders_ = 0;
};

}  // namespace engine
