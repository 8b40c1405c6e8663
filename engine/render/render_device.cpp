#include "engine/render/render_device.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "engine/core/log.h"
#include "engine/render/software_canvas.h"
#include "engine/render/stretch_cache.h"
#include "engine/render/texture_data.h"

namespace engine {

namespace {

SDL_Color ToSdl(Color c) { return SDL_Color{c.R8(), c.G8(), c.B8(), c.A8()}; }

// The pixels a float edge covers: those whose centres lie inside.
int PixelEdge(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

bool RenderDevice::DrawsInSoftware(std::string_view glRenderer) {
  std::string name(glRenderer);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* mark : {"llvmpipe", "softpipe", "swrast", "software"})
    if (name.find(mark) != std::string::npos) return true;
  return false;
}

namespace {

SDL_Window* OpenWindow(const std::string& title, int width, int height) {
  return SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
}

// What the current GL context says draws it, or "" when the renderer is not GL.
std::string GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).substr(0, 6) != "opengl") return "";
  if (!SDL_GL_GetCurrentContext()) return "";
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::CreateWindow(const std::string& title, int width, int height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error("Could not start SDL video: {0}", SDL_GetError());
    return nullptr;
  }
  // A software renderer's frame then goes straight to an X11 window; SDL would otherwise hand it to
  // a GL texture, which without a GPU costs more than drawing the frame. Only the window surface
  // reads this, and a hint from the environment wins.
  if (std::string_view(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "") == "x11")
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  std::unique_ptr<RenderDevice> d(new RenderDevice());
  d->ownsVideo_ = true;
  d->window_ = OpenWindow(title, width, height);
  if (!d->window_) {
    Log::Error("Could not open a window: {0}", SDL_GetError());
    return nullptr;
  }
  d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!d->renderer_) {
    Log::Warning("No accelerated renderer ({0}); drawing in software", SDL_GetError());
  } else if (const std::string gl = GlRendererName(d->renderer_); !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && DrawsInSoftware(gl)) {
    // A GL that runs on the processor draws our triangles slower than our own rasteriser does, and
    // costs a full-screen texture upload each frame on top. A driver named in the environment stays.
    Log::Info("The GL driver draws on the processor ({0}); drawing in software", gl);
    SDL_DestroyRenderer(d->renderer_);
    d->renderer_ = nullptr;
    SDL_DestroyWindow(d->window_);
    d->window_ = OpenWindow(title, width, height);
    if (!d->window_) {
      Log::Error("Could not open a window: {0}", SDL_GetError());
      return nullptr;
    }
  }
  if (!d->renderer_) d->renderer_ = SDL_CreateRenderer(d->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!d->renderer_) {
    Log::Error("Could not create a renderer: {0}", SDL_GetError());
    return nullptr;
  }
  d->Start();
  return d;
}

std::unique_ptr<RenderDevice> RenderDevice::CreateHeadless(int width, int height) {
  std::unique_ptr<RenderDevice> d(new RenderDevice());
  // ARGB8888 is the format SDL's software blitters have fast paths for.
  d->surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                               SDL_PIXELFORMAT_ARGB8888);
  if (!d->surface_) {
    Log::Error("Could not create an off-screen surface: {0}", SDL_GetError());
    return nullptr;
  }
  d->renderer_ = SDL_CreateSoftwareRenderer(d->surface_);
  if (!d->renderer_) {
    Log::Error("Could not create a software renderer: {0}", SDL_GetError());
    return nullptr;
  }
  d->Start();
  return d;
}

void RenderDevice::Start() {
  life_ = std::make_shared<Life>();
  life_->renderer = renderer_;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  stretch_ = std::make_unique<StretchCache>(renderer_);
  RefreshSize();
}

RenderDevice::~RenderDevice() {
  // Textures still held elsewhere see the life end and leave their SDL textures to the renderer.
  life_.reset();
  stretch_.reset();
  if (canvasTexture_) SDL_DestroyTexture(canvasTexture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void RenderDevice::RefreshSize() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
    width_ = w;
    height_ = h;
  }
}

float RenderDevice::pixelsPerPoint() const {
  if (!window_) return 1;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return w > 0 ? static_cast<float>(width_) / static_cast<float>(w) : 1.0f;
}

float RenderDevice::dpi() const {
  if (!window_) return 0;
  int display = SDL_GetWindowDisplayIndex(window_);
  float diagonal = 0;
  if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0 || diagonal <= 0) return 0;
  return diagonal * pixelsPerPoint();
}

void RenderDevice::BeginFrame() {
  RefreshSize();
  clips_.clear();
  ApplyClip();
}

void RenderDevice::Clear(Color color) {
  BeginFrame();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, color.R8(), color.G8(), color.B8(), color.A8());
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void RenderDevice::Present() { SDL_RenderPresent(renderer_); }

void RenderDevice::FillRect(Rect rect, Color color) {
  if (clippedOut_ || rect.width <= 0 || rect.height <= 0 || color.a <= 0) return;
  SDL_FRect r{rect.x, FlipY(rect.yMax()), rect.width, rect.height};
  if (FillOnSurface(r, color)) return;
  SDL_SetRenderDrawColor(renderer_, color.R8(), color.G8(), color.B8(), color.A8());
  // An opaque fill needs no blending, which makes it a plain memory fill.
  bool opaque = color.A8() == 255;
  if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderFillRectF(renderer_, &r);
  if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SDL_Surface* RenderDevice::Frame() const {
  if (surface_) return surface_;
  if (!window_ || !software_) return nullptr;
  // Asked afresh each time: a resize replaces the window's surface, for SDL's renderer as for us.
  SDL_Surface* frame = SDL_GetWindowSurface(window_);
  if (!frame) return nullptr;
  const Uint32 format = frame->format->format;
  return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888 ? frame : nullptr;
}

bool RenderDevice::WrapFrame(SDL_Surface* frame) {
  SDL_RenderFlush(renderer_);  // what SDL has queued lands first
  if (SDL_MUSTLOCK(frame) && SDL_LockSurface(frame) != 0) return false;
  if (!canvas_) canvas_ = std::make_unique<SoftwareCanvas>();
  canvas_->Wrap(static_cast<uint32_t*>(frame->pixels), frame->w, frame->h, frame->pitch / 4);
  return true;
}

bool RenderDevice::FillOnSurface(const SDL_FRect& r, Color color) {
  // SDL's software renderer unpacks and packs every pixel of a blended fill, and the HUD's panels
  // are large; the frame's own pixels take the same fill several times faster.
  SDL_Surface* frame = onCanvas_ ? nullptr : Frame();
  if (!frame || !WrapFrame(frame)) return false;
  if (!clips_.empty()) canvas_->SetClip(clips_.back());
  // Placed as SDL places a fill: corners toward zero, at least a pixel each way.
  using C = SoftwareCanvas;
  canvas_->FillRect(C::ToPixel(r.x), C::ToPixel(r.y), std::max(C::ToPixel(r.w), 1), std::max(C::ToPixel(r.h), 1),
                    color);
  if (SDL_MUSTLOCK(frame)) SDL_UnlockSurface(frame);
  return true;
}

namespace {
// Textures are kept as ARGB8888: SDL's software blitters copy that onto the frame several times
// faster than any other format.
bool AllOpaque(const std::vector<uint32_t>& rgba) {
  return std::all_of(rgba.begin(), rgba.end(), [](uint32_t p) { return (p & 0xFFu) == 0xFFu; });
}

SDL_Texture* NewTexture(SDL_Renderer* renderer, int width, int height, const std::vector<uint32_t>& rgba) {
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!t) return nullptr;
  std::vector<uint32_t> argb(rgba.size());
  for (size_t i = 0; i < rgba.size(); ++i) argb[i] = (rgba[i] >> 8) | (rgba[i] << 24);
  SDL_UpdateTexture(t, nullptr, argb.data(), width * 4);
  return t;
}
}  // namespace

bool RenderDevice::Prepare(const Texture& texture) {
  Texture::Data* d = texture.data_.get();
  if (!d) return false;
  auto owner = d->owner.lock();
  if (owner == life_ && d->native) return true;
  if (!d->keepsPixels) {
    if (!owner) return false;  // its device is gone
    Log::Warning("A texture made by another device cannot be drawn here");
    return false;
  }
  // A pixel texture: upload it here (again, if another device had it).
  if (d->native && owner) SDL_DestroyTexture(d->native);
  d->native = nullptr;
  SDL_Texture* t = NewTexture(renderer_, d->width, d->height, d->pixels);
  if (!t) {
    Log::Error("Could not create a {0}x{1} texture: {2}", d->width, d->height, SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  d->native = t;
  d->owner = life_;
  d->opaque = AllOpaque(d->pixels);
  d->blended = true;
  ++uploads_;
  return true;
}

Texture RenderDevice::CreateTexture(int width, int height, const std::vector<uint32_t>& rgbaPixels) {
  if (width <= 0 || height <= 0 || rgbaPixels.size() != static_cast<size_t>(width) * height) {
    Log::Error("CreateTexture needs width * height pixels ({0}x{1}, got {2})", width, height, rgbaPixels.size());
    return {};
  }
  SDL_Texture* t = NewTexture(renderer_, width, height, rgbaPixels);
  if (!t) {
    Log::Error("Could not create a {0}x{1} texture: {2}", width, height, SDL_GetError());
    return {};
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  ++uploads_;
  return Adopt(t, width, height, AllOpaque(rgbaPixels), true);
}

Texture RenderDevice::Adopt(SDL_Texture* native, int width, int height, bool opaque, bool blended) {
  auto d = std::make_shared<Texture::Data>();
  d->width = width;
  d->height = height;
  d->native = native;
  d->owner = life_;
  d->opaque = opaque;
  d->blended = blended;
  return Texture(std::move(d));
}

void RenderDevice::DrawTexture(const Texture& texture, Rect dst, Rect uv, Color tint, float angleDeg) {
  if (clippedOut_ || dst.width == 0 || dst.height == 0 || uv.width == 0 || uv.height == 0 || tint.a <= 0) return;
  if (!Prepare(texture)) return;
  SDL_Texture* t = texture.data_->native;
  float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());

  // Negative extents mirror the picture.
  bool flipX = false, flipY = false;
  if (dst.width < 0) { dst.x += dst.width; dst.width = -dst.width; flipX = !flipX; }
  if (dst.height < 0) { dst.y += dst.height; dst.height = -dst.height; flipY = !flipY; }
  if (uv.width < 0) { uv.x += uv.width; uv.width = -uv.width; flipX = !flipX; }
  if (uv.height < 0) { uv.y += uv.height; uv.height = -uv.height; flipY = !flipY; }

  // Texel edges; uv has its origin at the bottom left, SDL's source rows run top-down.
  float sx0 = uv.xMin() * tw, sx1 = uv.xMax() * tw;
  float sy0 = (1 - uv.yMax()) * th, sy1 = (1 - uv.yMin()) * th;
  const float eps = 1e-3f;
  int ix0 = static_cast<int>(std::floor(sx0 + eps)), ix1 = std::max(ix0 + 1, static_cast<int>(std::ceil(sx1 - eps)));
  int iy0 = static_cast<int>(std::floor(sy0 + eps)), iy1 = std::max(iy0 + 1, static_cast<int>(std::ceil(sy1 - eps)));
  SDL_Rect src{ix0, iy0, ix1 - ix0, iy1 - iy0};

  // SDL copies whole texels: a uv cut between texels draws the whole texels into a larger rect,
  // clipped back to dst. (Turned pictures round to whole texels instead.)
  Rect out = dst;
  bool cut = angleDeg == 0 && (ix0 < sx0 - eps || ix1 > sx1 + eps || iy0 < sy0 - eps || iy1 > sy1 + eps);
  if (cut) {
    float kx = dst.width / (sx1 - sx0), ky = dst.height / (sy1 - sy0);
    float left = (sx0 - ix0) * kx, right = (ix1 - sx1) * kx;
    float top = (sy0 - iy0) * ky, bottom = (iy1 - sy1) * ky;
    if (flipX) std::swap(left, right);
    if (flipY) std::swap(top, bottom);
    out = Rect(dst.x - left, dst.y - bottom, dst.width + left + right, dst.height + top + bottom);
    PushClip(dst);
    if (clippedOut_) {
      PopClip();
      return;
    }
  }

  SDL_FRect rect{out.x, FlipY(out.yMax()), out.width, out.height};
  SDL_SetTextureColorMod(t, tint.R8(), tint.G8(), tint.B8());
  SDL_SetTextureAlphaMod(t, tint.A8());
  // An opaque picture is copied straight; a turned one keeps blending for the corners its turn leaves.
  Texture::Data& data = *texture.data_;
  const bool blend = !(data.opaque && tint.A8() == 255 && angleDeg == 0);
  if (blend != data.blended) {
    SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    data.blended = blend;
  }
  if (angleDeg == 0 && !flipX && !flipY) {
    if (!DrawStretched(texture, src, rect, tint, blend)) SDL_RenderCopyF(renderer_, t, &src, &rect);
  } else {
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    // SDL's angle turns clockwise on screen, ours counter-clockwise.
    SDL_RenderCopyExF(renderer_, t, &src, &rect, -angleDeg, nullptr, static_cast<SDL_RendererFlip>(flip));
  }
  if (cut) PopClip();
}

namespace {
bool IndicesFit(size_t vertices, std::span<const int> indices) {
  for (int i : indices) {
    if (i < 0 || i >= static_cast<int>(vertices)) {
      Log::Error("Triangle index {0} is outside {1} vertices", i, vertices);
      return false;
    }
  }
  return true;
}
}  // namespace

bool RenderDevice::DrawStretched(const Texture& texture, const SDL_Rect& src, const SDL_FRect& rect, Color tint,
                                 bool blend) {
  if (!software_ || !keepStretched) return false;
  SDL_Rect bounds{0, 0, width_, height_};
  if (!clips_.empty()) {
    const Rect& c = clips_.back();
    const int x0 = PixelEdge(c.xMin()), top = PixelEdge(FlipY(c.yMax()));
    bounds = {x0, top, PixelEdge(c.xMax()) - x0, PixelEdge(FlipY(c.yMin())) - top};
  }
  const SDL_Color mod{tint.R8(), tint.G8(), tint.B8(), tint.A8()};
  if (!stretch_->Draw(texture.data_->native, texture.data_, src, rect, bounds, mod, blend, Frame())) return false;
  ++stretched_;
  return true;
}

void RenderDevice::DrawGeometry(std::span<const Vertex2D> vertices, std::span<const int> indices,
                                const Texture* texture) {
  if (clippedOut_ || vertices.empty() || indices.size() < 3) return;
  SDL_Texture* t = nullptr;
  if (texture && *texture) {
    if (!Prepare(*texture)) return;
    t = texture->data_->native;
  }
  scratch_.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vertex2D& v = vertices[i];
    scratch_[i] = SDL_Vertex{SDL_FPoint{v.position.x, FlipY(v.position.y)}, ToSdl(v.color),
                             SDL_FPoint{v.uv.x, 1 - v.uv.y}};
  }
  int count = static_cast<int>(indices.size() / 3 * 3);
  if (!IndicesFit(vertices.size(), indices.first(count))) return;
  if (t)
    RenderGeometry(t, scratch_.data(), static_cast<int>(scratch_.size()), indices.data(), count);
  else
    DrawInRuns(indices.data(), count);
}

namespace {
// The software renderer rounds each corner toward zero to a whole pixel and draws nothing of a
// triangle whose rounded corners lie on one line.
bool DrawsNothing(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
  const float big = 1e8f;
  for (const SDL_Vertex* v : {&a, &b, &c})
    if (!(std::abs(v->position.x) < big && std::abs(v->position.y) < big)) return false;
  auto px = [](float f) { return static_cast<int>(f); };
  return SoftwareCanvas::OnOneLine(px(a.position.x), px(a.position.y), px(b.position.x), px(b.position.y),
                                   px(c.position.x), px(c.position.y));
}
}  // namespace

void RenderDevice::DrawTriangles(std::span<const Vertex2D> vertices, std::span<const int> indices) {
  if (clippedOut_ || indices.size() < 3) return;
  const size_t count = indices.size() / 3 * 3;
  if (!IndicesFit(vertices.size(), indices.first(count))) return;
  auto corner = [&](int i) {
    const Vertex2D& v = vertices[i];
    return SDL_Vertex{SDL_FPoint{v.position.x, FlipY(v.position.y)}, ToSdl(v.color), SDL_FPoint{0, 0}};
  };
  // Three corners of their own per triangle: no two triangles share an index, so none pair up.
  scratch_.clear();
  for (size_t t = 0; t < count; t += 3) {
    SDL_Vertex a = corner(indices[t]), b = corner(indices[t + 1]), c = corner(indices[t + 2]);
    if (software_ && DrawsNothing(a, b, c)) continue;
    scratch_.insert(scratch_.end(), {a, b, c});
  }
  DrawInRuns(nullptr, static_cast<int>(scratch_.size()));
}

SoftwareCanvas* RenderDevice::BeginCanvas() {
  if (!software_ || onCanvas_) return nullptr;
  canvasFrame_ = Frame();
  if (canvasFrame_) {
    if (!WrapFrame(canvasFrame_)) {
      canvasFrame_ = nullptr;
      return nullptr;
    }
  } else {
    if (!canvas_) canvas_ = std::make_unique<SoftwareCanvas>();
    canvas_->Resize(width_, height_);
  }
  onCanvas_ = true;
  return canvas_.get();
}

void RenderDevice::EndCanvas() {
  if (!onCanvas_) return;
  onCanvas_ = false;
  canvas_->ClearClip();
  if (canvasFrame_) {
    if (SDL_MUSTLOCK(canvasFrame_)) SDL_UnlockSurface(canvasFrame_);
    canvasFrame_ = nullptr;
    return;
  }
  int w = 0, h = 0;
  if (canvasTexture_ && (SDL_QueryTexture(canvasTexture_, nullptr, nullptr, &w, &h) != 0 || w != width_ || h != height_)) {
    SDL_DestroyTexture(canvasTexture_);
    canvasTexture_ = nullptr;
  }
  if (!canvasTexture_) {
    canvasTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (!canvasTexture_) {
      Log::Error("Could not create a {0}x{1} frame texture: {2}", width_, height_, SDL_GetError());
      return;
    }
    SDL_SetTextureBlendMode(canvasTexture_, SDL_BLENDMODE_NONE);
  }
  SDL_UpdateTexture(canvasTexture_, nullptr, canvas_->row(0), canvas_->width() * 4);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderCopy(renderer_, canvasTexture_, nullptr, nullptr);
  ApplyClip();
}

void RenderDevice::DrawInRuns(const int* indices, int count) {
  // SDL's software renderer blends a triangle through a scratch surface of its size; an opaque one
  // drawn unblended is written straight into the frame, with the same pixels. Runs of each kind are
  // drawn in turn, so the order of the triangles stays.
  auto alpha = [&](int i) { return scratch_[indices ? indices[i] : i].color.a; };
  auto opaque = [&](int tri) { return alpha(tri) == 255 && alpha(tri + 1) == 255 && alpha(tri + 2) == 255; };
  for (int start = 0; start < count;) {
    const bool run = opaque(start);
    int end = start + 3;
    while (end < count && opaque(end) == run) end += 3;
    if (run) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if (indices)
      RenderGeometry(nullptr, scratch_.data(), static_cast<int>(scratch_.size()), indices + start, end - start);
    else
      RenderGeometry(nullptr, scratch_.data() + start, end - start, nullptr, 0);
    if (run) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    start = end;
  }
}

void RenderDevice::RenderGeometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                                  const int* indices, int count) {
  if (SDL_RenderGeometry(renderer_, texture, vertices, vertexCount, indices, count) != 0)
    Log::Error("SDL_RenderGeometry failed: {0}", SDL_GetError());
}

void RenderDevice::PushClip(Rect rect) {
  if (!clips_.empty()) rect = clips_.back().Intersection(rect);
  clips_.push_back(rect);
  ApplyClip();
}

void RenderDevice::PopClip() {
  if (clips_.empty()) {
    Log::Warning("PopClip without a PushClip");
    return;
  }
  clips_.pop_back();
  ApplyClip();
}

void RenderDevice::ApplyClip() {
  clippedOut_ = false;
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const Rect& c = clips_.back();
  int x0 = PixelEdge(c.xMin()), x1 = PixelEdge(c.xMax());
  int top = PixelEdge(FlipY(c.yMax())), bottom = PixelEdge(FlipY(c.yMin()));
  // An empty clip shows nothing; SDL would read it as no clip at all.
  if (x1 <= x0 || bottom <= top) {
    clippedOut_ = true;
    return;
  }
  SDL_Rect r{x0, top, x1 - x0, bottom - top};
  SDL_RenderSetClipRect(renderer_, &r);
}

Color RenderDevice::ReadPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  SDL_Rect r{x, height_ - 1 - y, 1, 1};
  uint32_t p = 0;
  int rc = SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA8888, &p, 4);
  if (rc != 0) {
    Log::Error("Could not read a pixel: {0}", SDL_GetError());
    return Color::Clear();
  }
  return UnpackRGBA(p);
}

std::vector<uint32_t> RenderDevice::ReadPixels() {
  std::vector<uint32_t> out(static_cast<size_t>(width_) * height_);
  int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA8888, out.data(), width_ * 4);
  if (rc != 0) {
    Log::Error("Could not read the frame: {0}", SDL_GetError());
    return {};
  }
  return out;
}

bool RenderDevice::SaveScreenshot(const std::filesystem::path& file) {
  auto pixels = ReadPixels();
  if (pixels.empty()) return false;
  return SavePng(file, width_, height_, pixels);
}

bool SavePng(const std::filesystem::path& file, int width, int height, const std::vector<uint32_t>& rgbaPixels) {
  if (width <= 0 || height <= 0 || rgbaPixels.size() != static_cast<size_t>(width) * height) {
    Log::Error("No picture to write to {0}", file.string());
    return false;
  }
  // SDL only reads the pixels here.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(rgbaPixels.data()), width, height, 32,
                                                      width * 4, SDL_PIXELFORMAT_RGBA8888);
  if (!s) {
    Log::Error("Could not wrap the picture for {0}: {1}", file.string(), SDL_GetError());
    return false;
  }
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  int rc = IMG_SavePNG(s, file.string().c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    Log::Error("Could not write {0}: {1}", file.string(), IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
