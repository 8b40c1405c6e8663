#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <tuple>

struct SDL_Renderer;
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

  // The part (x, y, w, h in texels) of source stretched to width x height pixels; null if it cannot
  // be made. owner tells a source that died from a new one at the same address.
  SDL_Texture* Get(SDL_Texture* source, const std::shared_ptr<const void>& owner, const int part[4], int width,
                   int height);
  void Clear();

 private:
  using Key = std::tuple<SDL_Texture*, int, int, int, int, int, int>;
  struct Entry {
    std::weak_ptr<const void> owner;
    SDL_Texture* texture = nullptr;
    size_t pixels = 0;
  };
  static constexpr size_t kBudget = size_t{4} << 20;  // pixels, all entries together
  SDL_Renderer* renderer_;
  std::map<Key, Entry> entries_;
  size_t pixels_ = 0;
};

}  // namespace engine
