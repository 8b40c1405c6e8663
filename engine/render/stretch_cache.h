#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

struct SDL_Color;
struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// Scaled copies of textures for SDL's software renderer, which otherwise stretches a picture into a
// scratch surface of its drawn size every time it blends or tints it (a full-screen dimmer costs a
// full-screen stretch each frame). Each is stretched once, the way SDL does it, and then copied
// unscaled, so the pixels come out the same. Dropped whole past a pixel budget.
class StretchCache {
 public:
  explicit StretchCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~StretchCache();
  StretchCache(const StretchCache&) = delete;
  StretchCache& operator=(const StretchCache&) = delete;

  // Draws the src part of source into rect as SDL's software renderer would (tinted by mod, blended or
  // not) from a kept stretch; false, with nothing drawn, when SDL's own way is as quick or the copy is
  // cut by bounds (the frame or clip, which would move the stretch). owner tells a source that died
  // from a new one at the same address.
  // With the frame's surface (a headless device), a tinted blend is done here, as SDL's blitter does
  // it to the bit, in a loop a good deal quicker.
  bool Draw(SDL_Texture* source, const std::shared_ptr<const void>& owner, const SDL_Rect& src, const SDL_FRect& rect,
            const SDL_Rect& bounds, const SDL_Color& mod, bool blend, SDL_Surface* frame);

  void Clear();

 private:
  using Key = std::tuple<SDL_Texture*, int, int, int, int, int, int>;
  struct Entry {
    std::weak_ptr<const void> owner;
    SDL_Texture* texture = nullptr;
    size_t pixels = 0;
    std::vector<uint32_t> argb;  // the stretch, rows top-down
  };
  // The part (x, y, w, h in texels) of source stretched to width x height pixels; null if it cannot
  // be made.
  const Entry* Get(SDL_Texture* source, const std::shared_ptr<const void>& owner, const int part[4], int width,
                   int height);
  static constexpr size_t kBudget = size_t{4} << 20;  // pixels, all entries together
  SDL_Renderer* renderer_;
  std::map<Key, Entry> entries_;
  size_t pixels_ = 0;
};

}  // namespace engine
