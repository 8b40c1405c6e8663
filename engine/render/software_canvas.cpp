#include "engine/render/software_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

int64_t FloorDiv(int64_t n, int64_t d) {  // d > 0
  const int64_t q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}

// Where a pixel centre stands against one edge, doubled so that it stays whole: w >= 0 draws it.
// Pixels on the edge itself are drawn only on a top or left edge, so that two triangles sharing
// an edge draw each of its pixels once.
struct EdgeFunction {
  int64_t w;       // at the first pixel of the current row
  int64_t stepX;   // per pixel to the right
  int64_t stepY;   // per row down
  EdgeFunction(int px, int py, int qx, int qy, int x, int y) {
    const int64_t dx = qx - px, dy = qy - py;
    const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
    w = dx * (2 * int64_t{y} + 1 - 2 * int64_t{py}) - dy * (2 * int64_t{x} + 1 - 2 * int64_t{px}) - (topLeft ? 0 : 1);
    stepX = -2 * dy;
    stepY = 2 * dx;
  }
};

// One edge's bound on a row's span, stepped row by row without dividing: w at the row's first
// pixel x0 is q * d + r, 0 <= r < d, with d the edge function's step across (taken positive).
struct EdgeBound {
  int64_t q = 0, r = 0, d = 0, stepQ = 0, stepR = 0, x0 = 0;
  int kind = 0;  // -1 bounds the left end, 1 the right end, 0 bounds nothing across
  EdgeBound(const EdgeFunction& e, int firstX) : x0(firstX) {
    if (e.stepX == 0) return;
    kind = e.stepX > 0 ? -1 : 1;
    d = std::abs(e.stepX);
    q = FloorDiv(e.w, d);
    r = e.w - q * d;
    stepQ = FloorDiv(e.stepY, d);
    stepR = e.stepY - stepQ * d;
  }
  // Left: the first x with w(x) >= 0; right: the last.
  int64_t Bound() const { return kind < 0 ? x0 - q : x0 + q; }
  void Step() {
    q += stepQ;
    r += stepR;
    if (r >= d) {
      r -= d;
      ++q;
    }
  }
};

#if !defined(__SSE2__)
uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }
#endif

// A triangle's colours as planes over the pixel centres, one per channel: the value at pixel (0, 0)
// plus the steps across and down, in floats. With SSE2 the four channels go side by side through
// the same float operations in the same order, so both forms give the same bits.
class ColourPlane {
 public:
  ColourPlane() = default;
  ColourPlane(SoftwareCanvas::Corner a, SoftwareCanvas::Corner b, SoftwareCanvas::Corner c, int64_t area) {
    const float inv = 1.0f / static_cast<float>(area);
    const float ux = static_cast<float>(b.x - a.x), uy = static_cast<float>(b.y - a.y);
    const float vx = static_cast<float>(c.x - a.x), vy = static_cast<float>(c.y - a.y);
    const float ox = 0.5f - static_cast<float>(a.x), oy = 0.5f - static_cast<float>(a.y);
#if defined(__SSE2__)
    const __m128 ca = Channels(a.argb), db = _mm_sub_ps(Channels(b.argb), ca), dc = _mm_sub_ps(Channels(c.argb), ca);
    const __m128 k = _mm_set1_ps(inv);
    gx_ = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(db, _mm_set1_ps(vy)), _mm_mul_ps(dc, _mm_set1_ps(uy))), k);
    gy_ = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(dc, _mm_set1_ps(ux)), _mm_mul_ps(db, _mm_set1_ps(vx))), k);
    at0_ = _mm_add_ps(_mm_add_ps(ca, _mm_mul_ps(_mm_set1_ps(ox), gx_)), _mm_mul_ps(_mm_set1_ps(oy), gy_));
#else
    for (int ch = 0; ch < 4; ++ch) {
      const int shift = 24 - 8 * ch;
      const float ca = static_cast<float>(Channel(a.argb, shift));
      const float db = static_cast<float>(Channel(b.argb, shift)) - ca;
      const float dc = static_cast<float>(Channel(c.argb, shift)) - ca;
      const float gx = (db * vy - dc * uy) * inv, gy = (dc * ux - db * vx) * inv;
      plane_[ch][0] = ca + ox * gx + oy * gy;
      plane_[ch][1] = gx;
      plane_[ch][2] = gy;
    }
#endif
  }
  // Each channel cut to 0..255 and rounded toward zero.
  uint32_t At(int x, int y) const {
#if defined(__SSE2__)
    __m128 v = _mm_add_ps(_mm_add_ps(at0_, _mm_mul_ps(gx_, _mm_set1_ps(static_cast<float>(x)))),
                          _mm_mul_ps(gy_, _mm_set1_ps(static_cast<float>(y))));
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    __m128i i = _mm_cvttps_epi32(v);
    i = _mm_packs_epi32(i, i);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(i, i)));
#else
    uint32_t out = 0;
    for (int ch = 0; ch < 4; ++ch) {
      const float v = plane_[ch][0] + plane_[ch][1] * static_cast<float>(x) + plane_[ch][2] * static_cast<float>(y);
      out |= static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f)) << (24 - 8 * ch);
    }
    return out;
#endif
  }

 private:
#if defined(__SSE2__)
  // Blue, green, red, alpha from the low lane up: the packed pixel's byte order.
  static __m128 Channels(uint32_t argb) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(argb));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
  }
  __m128 at0_{}, gx_{}, gy_{};
#else
  float plane_[4][3] = {};
#endif
};

}  // namespace

uint32_t SoftwareCanvas::Blend(uint32_t src, uint32_t dst, uint32_t alpha) {
  // Each channel, alpha too (its source being full), is src * alpha / 256 + dst * (255 - alpha) / 256,
  // both rounded down: two channels at a time, 16 bits apart.
  auto part = [](uint32_t p, uint32_t k) {
    return ((p & 0xFF00FFu) * k >> 8 & 0xFF00FFu) | (((p >> 8) & 0xFF00FFu) * k & 0xFF00FF00u);
  };
  return part(src | 0xFF000000u, alpha) + part(dst, 255 - alpha);
}

void SoftwareCanvas::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  own_.resize(static_cast<size_t>(width) * height);
  pixels_ = own_.data();
  width_ = width;
  height_ = height;
  pitch_ = width;
  ClearClip();
}

void SoftwareCanvas::Wrap(uint32_t* pixels, int width, int height, int pitch) {
  own_.clear();
  pixels_ = pixels;
  width_ = pixels ? width : 0;
  height_ = pixels ? height : 0;
  pitch_ = pitch;
  ClearClip();
}

void SoftwareCanvas::Share(SoftwareCanvas& other, int top, int bottom) {
  Wrap(other.pixels_, other.width_, other.height_, other.pitch_);
  clipX0_ = other.clipX0_;
  clipX1_ = other.clipX1_;
  clipY0_ = std::clamp(top, other.clipY0_, std::max(other.clipY0_, other.clipY1_));
  clipY1_ = std::clamp(bottom, other.clipY0_, std::max(other.clipY0_, other.clipY1_));
}

void SoftwareCanvas::Clear(Color color, int top, int bottom) {
  const uint32_t p = Pack(color);
  for (int y = std::max(top, 0); y < std::min(bottom, height_); ++y) std::fill_n(row(y), width_, p);
}

void SoftwareCanvas::CopyFrom(const SoftwareCanvas& other, int top, int bottom) {
  if (other.width_ != width_ || other.height_ != height_) return;
  for (int y = std::max(top, 0); y < std::min(bottom, height_); ++y)
    std::memcpy(row(y), other.row(y), sizeof(uint32_t) * width_);
}

void SoftwareCanvas::FillRect(int x, int y, int width, int height, Color color) {
  const int x0 = std::max(x, clipX0_), y0 = std::max(y, clipY0_);
  const int x1 = static_cast<int>(std::min<int64_t>(int64_t{x} + width, clipX1_));
  const int y1 = static_cast<int>(std::min<int64_t>(int64_t{y} + height, clipY1_));
  if (x0 >= x1 || y0 >= y1) return;
  const uint32_t a = color.A8();
  if (a == 255) {
    for (int row = y0; row < y1; ++row) std::fill(this->row(row) + x0, this->row(row) + x1, Pack(color));
    return;
  }
  // The source's share of each channel is the same for every pixel. Four pixels at a time, each
  // channel in 16 bits: (t + 1 + (t >> 8)) >> 8 is t / 255 for every t up to 255 * 255.
  using Bytes = uint8_t __attribute__((vector_size(16)));
  using Wide = uint16_t __attribute__((vector_size(32)));
  const uint32_t keep = 255 - a;
  const uint32_t share = a << 24 | (color.R8() * a / 255) << 16 | (color.G8() * a / 255) << 8 | color.B8() * a / 255;
  Bytes shareBytes;
  for (int i = 0; i < 4; ++i) std::memcpy(reinterpret_cast<char*>(&shareBytes) + 4 * i, &share, 4);
  const Wide src = __builtin_convertvector(shareBytes, Wide);
  auto blend = [&](const Wide& d) {  // by reference: a 32-byte vector by value has no fixed ABI here
    const Wide t = d * static_cast<uint16_t>(keep);
    return __builtin_convertvector(((t + 1 + (t >> 8)) >> 8) + src, Bytes);
  };
  for (int row = y0; row < y1; ++row) {
    uint32_t* p = this->row(row) + x0;
    uint32_t* const end = this->row(row) + x1;
    for (; end - p >= 4; p += 4) {
      Bytes d;
      std::memcpy(&d, p, sizeof d);
      const Bytes out = blend(__builtin_convertvector(d, Wide));
      std::memcpy(p, &out, sizeof out);
    }
    for (; p < end; ++p) {  // the last few one at a time
      Bytes d{};
      std::memcpy(&d, p, 4);
      const Bytes out = blend(__builtin_convertvector(d, Wide));
      std::memcpy(p, &out, 4);
    }
  }
}

void SoftwareCanvas::SetClip(Rect clip) {
  auto edge = [](float v) { return static_cast<int>(std::lround(v)); };
  const float h = static_cast<float>(height_);
  clipX0_ = std::clamp(edge(clip.xMin()), 0, width_);
  clipX1_ = std::clamp(edge(clip.xMax()), 0, width_);
  clipY0_ = std::clamp(edge(h - clip.yMax()), 0, height_);
  clipY1_ = std::clamp(edge(h - clip.yMin()), 0, height_);
}

void SoftwareCanvas::ClearClip() {
  clipX0_ = clipY0_ = 0;
  clipX1_ = width_;
  clipY1_ = height_;
}

std::span<const SoftwareCanvas::Corner> SoftwareCanvas::CornersOf(std::span<const Vertex2D> vertices, float height,
                                                                 std::vector<Corner>& out) {
  out.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) out[i] = CornerOf(vertices[i].position, vertices[i].color, height);
  return out;
}

void SoftwareCanvas::DrawTriangles(std::span<const Vertex2D> vertices, std::span<const int> indices) {
  if (clipX0_ >= clipX1_ || clipY0_ >= clipY1_) return;
  DrawCorners(CornersOf(vertices, static_cast<float>(height_), corners_), indices);
}

void SoftwareCanvas::DrawCorners(std::span<const Corner> corners, std::span<const int> indices) {
  if (clipX0_ >= clipX1_ || clipY0_ >= clipY1_) return;
  const int n = static_cast<int>(corners.size());
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const int i = indices[t], j = indices[t + 1], k = indices[t + 2];
    if (i < 0 || j < 0 || k < 0 || i >= n || j >= n || k >= n) continue;
    if (tags_) {
      if (t / 3 >= tagPlaces_.size()) break;
      place_ = tagPlaces_[t / 3];
    }
    Fill(corners[i], corners[j], corners[k]);
  }
}

int64_t SoftwareCanvas::DrawTagged(std::span<const Vertex2D> vertices, std::span<const int> indices,
                                   std::span<const int32_t> places, std::vector<int32_t>& tags, bool writeTags) {
  return DrawTagged(CornersOf(vertices, static_cast<float>(height_), corners_), indices, places, tags, writeTags);
}

void SoftwareCanvas::TagMaxima(std::span<const int32_t> tags, int width, int height, std::vector<int32_t>& out) {
  const int cols = (width + kTagBlock - 1) / kTagBlock, rows = (height + kTagBlock - 1) / kTagBlock;
  out.assign(static_cast<size_t>(cols) * rows, -1);
  if (tags.size() < static_cast<size_t>(width) * height) {
    out.clear();
    return;
  }
  for (int y = 0; y < height; ++y) {
    const int32_t* row = tags.data() + static_cast<size_t>(y) * width;
    int32_t* blocks = out.data() + static_cast<size_t>(y / kTagBlock) * cols;
    for (int x = 0; x < width; ++x) blocks[x / kTagBlock] = std::max(blocks[x / kTagBlock], row[x]);
  }
}

bool SoftwareCanvas::AllBehind(int x0, int y0, int x1, int y1) const {
  if (tagMaxima_.empty()) return false;
  const int cols = (width_ + kTagBlock - 1) / kTagBlock;
  for (int by = y0 / kTagBlock; by <= (y1 - 1) / kTagBlock; ++by)
    for (int bx = x0 / kTagBlock; bx <= (x1 - 1) / kTagBlock; ++bx)
      if (tagMaxima_[static_cast<size_t>(by) * cols + bx] >= place_) return false;
  return true;
}

int64_t SoftwareCanvas::DrawTagged(std::span<const Corner> corners, std::span<const int> indices,
                                   std::span<const int32_t> places, std::vector<int32_t>& tags, bool writeTags,
                                   std::span<const int32_t> tagMaxima) {
  tags.resize(static_cast<size_t>(width_) * height_, -1);
  return DrawTagged(corners, indices, places, std::span<int32_t>(tags), writeTags, tagMaxima);
}

int64_t SoftwareCanvas::DrawTagged(std::span<const Corner> corners, std::span<const int> indices,
                                   std::span<const int32_t> places, std::span<int32_t> tags, bool writeTags,
                                   std::span<const int32_t> tagMaxima) {
  if (tags.size() < static_cast<size_t>(width_) * height_) return 0;
  tags_ = tags.data();
  writeTags_ = writeTags;
  const size_t blocks =
      static_cast<size_t>((width_ + kTagBlock - 1) / kTagBlock) * ((height_ + kTagBlock - 1) / kTagBlock);
  tagMaxima_ = writeTags || tagMaxima.size() != blocks ? std::span<const int32_t>{} : tagMaxima;
  heldBack_ = 0;
  tagPlaces_ = places;
  DrawCorners(corners, indices);
  tags_ = nullptr;
  tagPlaces_ = {};
  tagMaxima_ = {};
  return heldBack_;
}

void SoftwareCanvas::Fill(Corner a, Corner b, Corner c) {
  int64_t area = int64_t{b.x - a.x} * (c.y - a.y) - int64_t{b.y - a.y} * (c.x - a.x);
  if (area == 0) return;
  if (area < 0) {
    std::swap(b, c);
    area = -area;
  }
  const int x0 = std::max({std::min({a.x, b.x, c.x}), clipX0_}), x1 = std::min({std::max({a.x, b.x, c.x}), clipX1_});
  const int y0 = std::max({std::min({a.y, b.y, c.y}), clipY0_}), y1 = std::min({std::max({a.y, b.y, c.y}), clipY1_});
  if (x0 >= x1 || y0 >= y1) return;
  // Against the tags only where a still triangle may lie in front.
  int32_t* const tags = tags_ && (writeTags_ || !AllBehind(x0, y0, x1, y1)) ? tags_ : nullptr;

  const bool flat = a.argb == b.argb && a.argb == c.argb;
  const uint32_t flatAlpha = a.argb >> 24;
  const bool opaque = (a.argb >> 24) == 255 && (b.argb >> 24) == 255 && (c.argb >> 24) == 255;

  // Colours are planes over the pixel centres, through the rounded corners; made when not flat.
  ColourPlane plane;
  if (!flat) plane = ColourPlane(a, b, c, area);
  // One pixel inside the triangle: against the tags, then drawn.
  auto pixel = [&](uint32_t* p, int x, int y) {
    if (tags) {
      int32_t& tag = tags[static_cast<size_t>(y) * width_ + x];
      if (writeTags_) {
        tag = place_;
      } else if (tag >= place_) {
        ++heldBack_;
        return;
      }
    }
    if (!flat) {
      const uint32_t argb = plane.At(x, y), alpha = argb >> 24;
      *p = opaque || alpha == 255 ? argb : Blend(argb, *p, alpha);
    } else if (opaque) {
      *p = a.argb;
    } else if (flatAlpha > 0) {
      *p = Blend(a.argb, *p, flatAlpha);
    }
  };
  auto span = [&](int y, int from, int to) {  // pixels from..to, inclusive
    uint32_t* p = row(y) + from;
    uint32_t* end = row(y) + to + 1;
    if (tags || !flat) {
      for (int x = from; p < end; ++p, ++x) pixel(p, x, y);
    } else if (opaque) {
      std::fill(p, end, a.argb);
    } else if (flatAlpha > 0) {
      for (; p < end; ++p) *p = Blend(a.argb, *p, flatAlpha);
    }
  };

  EdgeFunction e0(a.x, a.y, b.x, b.y, x0, y0), e1(b.x, b.y, c.x, c.y, x0, y0), e2(c.x, c.y, a.x, a.y, x0, y0);
  if (static_cast<int64_t>(x1 - x0) * (y1 - y0) <= 64) {
    // Small: every pixel of the box is tested; opaque ones without a branch per pixel.
    auto scan = [&](auto&& pixel) {
      for (int y = y0; y < y1; ++y) {
        int64_t w0 = e0.w, w1 = e1.w, w2 = e2.w;
        uint32_t* p = row(y);
        for (int x = x0; x < x1; ++x) {
          pixel(p, x, y, (w0 | w1 | w2) >= 0);
          w0 += e0.stepX;
          w1 += e1.stepX;
          w2 += e2.stepX;
        }
        e0.w += e0.stepY;
        e1.w += e1.stepY;
        e2.w += e2.stepY;
      }
    };
    if (flat && opaque && !tags) {
      scan([&](uint32_t* p, int x, int, bool inside) { p[x] = inside ? a.argb : p[x]; });
    } else if (opaque && !tags) {
      scan([&](uint32_t* p, int x, int y, bool inside) { p[x] = inside ? plane.At(x, y) : p[x]; });
    } else if (flat && opaque && !writeTags_) {
      scan([&](uint32_t* p, int x, int y, bool inside) {
        const bool front = tags[static_cast<size_t>(y) * width_ + x] < place_;
        p[x] = inside && front ? a.argb : p[x];
        heldBack_ += inside && !front;
      });
    } else {
      scan([&](uint32_t* p, int x, int y, bool inside) {
        if (inside) pixel(p + x, x, y);
      });
    }
    return;
  }
  // Larger: each row's span from the three edges' bounds.
  EdgeBound b0(e0, x0), b1(e1, x0), b2(e2, x0);
  int64_t flatW[3] = {e0.w, e1.w, e2.w};
  const int64_t flatStep[3] = {e0.stepY, e1.stepY, e2.stepY};
  for (int y = y0; y < y1; ++y) {
    int64_t lo = x0, hi = x1 - 1;
    bool empty = false;
    int k = 0;
    for (const EdgeBound* eb : {&b0, &b1, &b2}) {
      if (eb->kind < 0)
        lo = std::max(lo, eb->Bound());
      else if (eb->kind > 0)
        hi = std::min(hi, eb->Bound());
      else
        empty = empty || flatW[k] < 0;
      ++k;
    }
    if (!empty && lo <= hi) span(y, static_cast<int>(lo), static_cast<int>(hi));
    b0.Step();
    b1.Step();
    b2.Step();
    for (int i = 0; i < 3; ++i) flatW[i] += flatStep[i];
  }
}

}  // namespace engine
