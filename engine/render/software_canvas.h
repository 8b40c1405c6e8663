#pragma once
#include <climits>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/render/render_device.h"

namespace engine {

// A frame of ARGB8888 pixels on the CPU (rows top-down) that untextured triangles are drawn into,
// placed as SDL's software renderer places them: each corner rounded toward zero to a whole pixel,
// a pixel drawn when its centre lies inside, or on a top or left edge. Triangles whose three corners
// are fully opaque are written straight; the others are blended by their interpolated alpha, as the
// software renderer blends them. The canvas owns its pixels or draws into pixels held elsewhere.
class SoftwareCanvas {
 public:
  // Owns width x height pixels (kept when the size is unchanged).
  void Resize(int width, int height);
  // Draws into pixels held elsewhere, rows pitch pixels apart, until the next Resize or Wrap.
  void Wrap(uint32_t* pixels, int width, int height, int pitch);
  // Draws into other's pixels within its clip and the rows top..bottom-1 only, so that canvases
  // sharing a frame by rows apart can draw at once.
  void Share(SoftwareCanvas& other, int top, int bottom);

  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t* row(int y) { return pixels_ + static_cast<size_t>(y) * pitch_; }
  const uint32_t* row(int y) const { return pixels_ + static_cast<size_t>(y) * pitch_; }
  uint32_t At(int x, int y) const { return row(y)[x]; }

  static uint32_t Pack(Color c) {
    return uint32_t{c.A8()} << 24 | uint32_t{c.R8()} << 16 | uint32_t{c.G8()} << 8 | c.B8();
  }
  // A corner as drawn: rounded toward zero to a whole pixel, rows from the top of a frame height
  // pixels tall, its colour packed.
  struct Corner {
    int x, y;
    uint32_t argb;
  };
  static Corner CornerOf(Vector2 position, Color color, float height) {
    return CornerOf(position, Pack(color), height);
  }
  static Corner CornerOf(Vector2 position, uint32_t argb, float height) {
    return {ToPixel(position.x), ToPixel(height - position.y), argb};
  }
  // Every vertex as a corner of a frame height pixels tall, into out.
  static std::span<const Corner> CornersOf(std::span<const Vertex2D> vertices, float height, std::vector<Corner>& out);
  // Whether corners rounded to whole pixels lie on one line: the software renderer draws no pixel
  // of such a triangle.
  static bool OnOneLine(int ax, int ay, int bx, int by, int cx, int cy) {
    return int64_t{bx - ax} * (cy - ay) == int64_t{by - ay} * (cx - ax);
  }
  // Toward zero, as the software renderer rounds; corners far outside any frame are held where
  // the rasteriser's sums cannot overflow.
  static int ToPixel(float v) {
    constexpr float kFar = 1 << 26;
    if (!(v > -kFar)) v = -kFar;  // NaN too
    if (v > kFar) v = kFar;
    return static_cast<int>(v);
  }

  // src (its alpha ignored) blended over dst by alpha (0..255), rounded as the software renderer rounds.
  static uint32_t Blend(uint32_t src, uint32_t dst, uint32_t alpha);

  // Every pixel of the rows top..bottom-1, clip or not.
  void Clear(Color color, int top = 0, int bottom = INT_MAX);
  // Every pixel of the rows top..bottom-1 of a canvas of the same size.
  void CopyFrom(const SoftwareCanvas& other, int top = 0, int bottom = INT_MAX);

  // The pixels x..x+width-1, y..y+height-1 (rows from the top) within the clip, as SDL's software
  // renderer fills a rectangle: written when opaque, else each channel, alpha too, becomes
  // dst * (255 - a) / 255 + src * a / 255, both rounded down.
  void FillRect(int x, int y, int width, int height, Color color);

  // The clip, in pixels with the origin at the bottom left, rounded as the device rounds its clips.
  void SetClip(Rect clip);
  void ClearClip();

  // Triangles, three indices each, positions with the origin at the bottom left (as the device's).
  void DrawTriangles(std::span<const Vertex2D> vertices, std::span<const int> indices);
  // The same from corners already made by CornerOf for this canvas's height.
  void DrawTriangles(std::span<const Corner> corners, std::span<const int> indices) { DrawCorners(corners, indices); }
  // Triangles with a place each (in drawing order), against tags, one per pixel of the canvas
  // (rows width apart; made and set to -1 when too short). With writeTags every pixel drawn takes
  // its triangle's place; else a pixel is drawn only where its tag is below the triangle's place.
  // Returns the pixels held back.
  int64_t DrawTagged(std::span<const Vertex2D> vertices, std::span<const int> indices,
                     std::span<const int32_t> places, std::vector<int32_t>& tags, bool writeTags);
  // The same from corners already made by CornerOf for this canvas's height. With the tags' maxima
  // (from TagMaxima), a triangle over blocks whose tags all lie below its place skips the tests.
  int64_t DrawTagged(std::span<const Corner> corners, std::span<const int> indices,
                     std::span<const int32_t> places, std::vector<int32_t>& tags, bool writeTags,
                     std::span<const int32_t> tagMaxima = {});
  // The same with tags already one per pixel (nothing is drawn when they are too short).
  int64_t DrawTagged(std::span<const Corner> corners, std::span<const int> indices,
                     std::span<const int32_t> places, std::span<int32_t> tags, bool writeTags,
                     std::span<const int32_t> tagMaxima);
  // The largest tag in each block of kTagBlock x kTagBlock pixels, rows of blocks from the top.
  static constexpr int kTagBlock = 8;
  static void TagMaxima(std::span<const int32_t> tags, int width, int height, std::vector<int32_t>& out);

 private:
  void DrawCorners(std::span<const Corner> corners, std::span<const int> indices);
  void Fill(Corner a, Corner b, Corner c);
  // Whether every tag in the pixels x0..x1, y0..y1 (half-open) lies below the current place.
  bool AllBehind(int x0, int y0, int x1, int y1) const;

  std::vector<uint32_t> own_;
  uint32_t* pixels_ = nullptr;
  int width_ = 0, height_ = 0, pitch_ = 0;
  int clipX0_ = 0, clipY0_ = 0, clipX1_ = 0, clipY1_ = 0;  // half-open, top-down
  std::vector<Corner> corners_;
  int32_t* tags_ = nullptr;  // while drawing tagged
  std::span<const int32_t> tagPlaces_;
  std::span<const int32_t> tagMaxima_;
  int32_t place_ = 0;
  bool writeTags_ = false;
  int64_t heldBack_ = 0;
};

}  // namespace engine
