#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"

struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Window;

namespace engine {

// Position in screen pixels (bottom-left origin), uv with its origin at the bottom left of the texture.
struct Vertex2D {
  Vector2 position;
  Color color = Color::White();
  Vector2 uv;
};

// The one drawing surface of the program, over an SDL_Renderer. Every coordinate given to it is in
// drawable pixels with the origin at the bottom left, y up; it alone converts to SDL's top-left origin.
// Everything is drawn alpha-blended.
class SoftwareCanvas;
class StretchCache;

class RenderDevice {
 public:
  // A resizable window (high-DPI aware) with an accelerated vsync renderer, else a software one; null on failure.
  // A GL that draws on the processor counts as none.
  static std::unique_ptr<RenderDevice> CreateWindow(const std::string& title, int width = 540, int height = 960);
  // Whether a GL renderer's name is one of the drivers that draw on the processor.
  static bool DrawsInSoftware(std::string_view glRenderer);
  // A software renderer on an off-screen RGBA surface; needs no display.
  static std::unique_ptr<RenderDevice> CreateHeadless(int width, int height);

  ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  // Drawable size in pixels (a window's may change on resize; it is read again at each Clear).
  int width() const { return width_; }
  int height() const { return height_; }
  bool headless() const { return window_ == nullptr; }
  // Drawable pixels per window point (2 on a high-DPI display), for turning pointer positions into pixels.
  float pixelsPerPoint() const;
  // Drawable pixels per inch of the window's display; 0 when it is not known (headless, or the
  // system does not say).
  float dpi() const;
  void RefreshSize();

  void Clear(Color color);
  // What a frame's start needs but the clear: the size read again, no clips.
  void BeginFrame();
  void Present();

  void FillRect(Rect rect, Color color);
  // Draws the uv part of the texture into dst, colour and alpha multiplied by tint, turned angleDeg
  // counter-clockwise about dst's centre.
  void DrawTexture(const Texture& texture, Rect dst, Rect uv = {0, 0, 1, 1}, Color tint = Color::White(),
                   float angleDeg = 0);
  // Triangles (three indices each); untextured when texture is null.
  void DrawGeometry(std::span<const Vertex2D> vertices, std::span<const int> indices,
                    const Texture* texture = nullptr);

  // World triangles, untextured, each drawn on its own: the software renderer would turn a pair that
  // makes an upright rectangle into a fill, whose edges round differently, so a triangle's pixels would
  // depend on its neighbour in the list. Triangles it would draw no pixel of are left out.
  void DrawTriangles(std::span<const Vertex2D> vertices, std::span<const int> indices);

  // The frame as pixels of its own, for a drawer that sets every one of them itself (the world,
  // drawn first): the software renderer only, else null. On the headless device the canvas is the
  // frame; on a window it is handed over whole at EndCanvas.
  SoftwareCanvas* BeginCanvas();
  void EndCanvas();
  // SDL's software renderer, which rounds triangle corners down to whole pixels.
  bool software() const { return software_; }
  // Whether scaled pictures that blend or tint are stretched once per drawn size and kept (software
  // renderer only; the pixels are the same), and how many copies were drawn so.
  bool keepStretched = true;
  int stretchedCopies() const { return stretched_; }

  // Nested clips intersect; PopClip restores the one before.
  void PushClip(Rect rect);
  void PopClip();
  int clipDepth() const { return static_cast<int>(clips_.size()); }

  // Rows top-down, pixels as in texture.h.
  Texture CreateTexture(int width, int height, const std::vector<uint32_t>& rgbaPixels);

  // Reading back what was drawn. Call after drawing and before Present: a window's back buffer is
  // undefined after Present (the headless surface keeps its pixels).
  Color ReadPixel(int x, int y);
  // The whole frame, rows top-down, as in texture.h.
  std::vector<uint32_t> ReadPixels();
  bool SaveScreenshot(const std::filesystem::path& file);

  SDL_Renderer* native() const { return renderer_; }
  SDL_Window* window() const { return window_; }
  // Textures uploaded so far (lazy uploads included), for tests.
  int uploadCount() const { return uploads_; }

  struct Life;

 private:
  RenderDevice() = default;
  void Start();
  void ApplyClip();
  // The pixels SDL's software renderer draws into, when we may write them too: the headless surface, or
  // a software window's own 32-bit one. Null otherwise.
  SDL_Surface* Frame() const;
  // The canvas over the frame's pixels, after what SDL has queued; false when the frame cannot be locked.
  bool WrapFrame(SDL_Surface* frame);
  // A fill drawn into the frame's pixels itself, as SDL would draw it; false when it cannot.
  bool FillOnSurface(const SDL_FRect& r, Color color);
  bool Prepare(const Texture& texture);
  bool DrawStretched(const Texture& texture, const SDL_Rect& src, const SDL_FRect& rect, Color tint, bool blend);
  Texture Adopt(SDL_Texture* native, int width, int height, bool opaque, bool blended);
  // Untextured triangles of scratch_, through indices (or in turn when null), opaque runs unblended.
  void DrawInRuns(const int* indices, int count);
  void RenderGeometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices, int count);
  float FlipY(float y) const { return static_cast<float>(height_) - y; }

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::shared_ptr<Life> life_;
  std::vector<Rect> clips_;
  bool clippedOut_ = false;
  bool ownsVideo_ = false;
  bool software_ = false;
  bool onCanvas_ = false;
  std::unique_ptr<SoftwareCanvas> canvas_;
  SDL_Surface* canvasFrame_ = nullptr;    // the frame the open canvas wraps, if any
  SDL_Texture* canvasTexture_ = nullptr;  // otherwise the canvas's copy on the screen
  std::vector<SDL_Vertex> scratch_;
  int width_ = 0;
  int height_ = 0;
  int uploads_ = 0;
  int stretched_ = 0;
  std::unique_ptr<StretchCache> stretch_;
};

// Writes pixels (rows top-down, as in texture.h) to a PNG file.
bool SavePng(const std::filesystem::path& file, int width, int height, const std::vector<uint32_t>& rgbaPixels);

}  // namespace engine
