/*
 * Lays out and draws a label, caching each stage from string to runs, runs to layout and piece to
 * texture. Changing the string or the tag setting drops the runs and both layouts. Size, width,
 * spacing and boldness are instead compared on each CachedLayout call, so those fields can be set
 * directly. Layout works in screen pixels, and results are divided by the canvas scale to return
 * to local units.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/font.h"
#include "engine/render/render_device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Text::setText(std::string s) {
  // Setting an equal string keeps the layouts and the textures already rendered for their pieces.
  if (s == text_) return;
  text_ = std::move(s);
  parsed_ = false;
  layouts_[0].valid = layouts_[1].valid = false;
}

void Text::setRichText(bool on) {
  if (on == richText_) return;
  richText_ = on;
  parsed_ = false;
  layouts_[0].valid = layouts_[1].valid = false;
}

const std::vector<TextRun>& Text::runs() const {
  if (!parsed_) {
    runs_ = richText_ ? ParseRichText(text_) : PlainText(text_);
    parsed_ = true;
  }
  return runs_;
}

TextRenderer& Text::fonts() const { return world().Service<TextRenderer>(); }

const TextLayout& Text::LayoutAt(int px, float maxWidthPx) const { return CachedLayout(px, maxWidthPx); }

TextLayout& Text::CachedLayout(int px, float maxWidthPx) const {
  // Whole pixels keep the cache valid through tiny width changes: 200.7 and 200.2 both wrap at
  // 200.
  float width = maxWidthPx > 0 ? std::floor(maxWidthPx) : 0;
  const auto& r = runs();
  // Wrapped and unwrapped layouts have separate slots, so asking for the preferred width does not
  // throw away a wrapped layout.
  Cached& c = layouts_[width > 0 ? 1 : 0];
  if (c.valid && px == c.pixelSize && width == c.width && lineSpacing == c.spacing && bold == c.bold) return c.layout;
  TextRenderer& f = fonts();
  bool b = bold;
  float step = static_cast<float>(f.LineHeight(px, b)) * lineSpacing;
  // The new layout replaces the old pieces with their textures, and references returned earlier
  // for this slot now see the new content.
  c.layout = LayoutText(r, width, step, [&](const std::string& s) { return f.Measure(s, px, b).x; });
  c.valid = true;
  c.pixelSize = px;
  c.width = width;
  c.spacing = lineSpacing;
  c.bold = b;
  return c.layout;
}

int Text::PixelSize(float canvasScale) const {
  // A font size of 14 at scale 1.5 gives 21 pixels; the result is at least 1.
  int px = static_cast<int>(std::lround(fontSize_ * canvasScale));
  return px < 1 ? 1 : px;
}

float Text::CanvasScale() const {
  Canvas* c = canvas();
  return c ? c->rootCanvas().scaleFactor() : 1.0f;
}

float Text::preferredWidth() const {
  float s = CanvasScale();
  return LayoutAt(PixelSize(s), 0).width / s;
}

float Text::preferredHeight() const {
  float s = CanvasScale();
  float wrap = horizontalOverflow == Overflow::Wrap ? rectTransform().size().x * s : 0;
  return LayoutAt(PixelSize(s), wrap).height / s;
}

TextLayout& Text::DrawnLayout(float s, float& top) const {
  Rect r = rectTransform().rect();
  float wrap = horizontalOverflow == Overflow::Wrap ? r.width * s : 0;
  TextLayout& layout = CachedLayout(PixelSize(s), wrap);
  // The anchor's share of the free height lies above the block: with a share of 0.5, a rectangle
  // of 100 and a block of 40, the top is 30 below yMax.
  top = r.yMax() - (r.height - layout.height / s) * AnchorFromTop(alignment);
  return layout;
}

bool Text::DrawnBounds(const UiDrawContext& ctx, Rect& local) const {
  Rect r = rectTransform().rect();
  local = r;
  if (text_.empty()) return true;
  float s = ctx.canvasScale > 0 ? ctx.canvasScale : 1;
  float top = 0;
  const TextLayout& layout = DrawnLayout(s, top);
  float w = layout.width / s, h = layout.height / s;
  float x0 = r.x + (r.width - w) * AnchorX(alignment);
  // Two font sizes on each side, in local units.
  float margin = 2.0f * static_cast<float>(fontSize_);
  local = Rect::MinMax(std::min(r.xMin(), x0) - margin, std::min(r.yMin(), top - h) - margin,
                       std::max(r.xMax(), x0 + w) + margin, std::max(r.yMax(), top) + margin);
  return true;
}

void Text::Draw(UiDrawContext& ctx) {
  if (text_.empty()) return;
  Color base = DrawColor(ctx);
  // A coloured run's alpha is the base alpha times the run's own: nothing shows when the base is clear.
  if (base.a <= 0) return;
  float s = ctx.canvasScale > 0 ? ctx.canvasScale : 1;
  int px = PixelSize(s);
  Rect r = rectTransform().rect();
  float top = 0;
  TextLayout& layout = DrawnLayout(s, top);
  TextRenderer& f = fonts();
  float lineStep = layout.lineStep / s;
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    TextLine& line = layout.lines[i];
    float x0 = r.x + (r.width - line.width / s) * AnchorX(alignment);
    float lineTop = top - static_cast<float>(i) * lineStep;
    for (TextPiece& p : line.pieces) {
      // The texture is stored in the cached piece, so it is rendered again only after the layout
      // is rebuilt or when rendering gave none.
      if (!p.texture) p.texture = f.RenderRun(p.text, px, bold);
      if (!p.texture) continue;
      Color c = base;
      if (p.color) {
        // The run's colour replaces the base colour, so the tint and both alphas have to be
        // multiplied in here.
        c = *p.color * tint();
        c.a *= alpha() * ctx.alpha;
      }
      int tw = p.texture.width(), th = p.texture.height();
      Rect local{x0 + p.x / s, lineTop - th / s, tw / s, th / s};
      bool white = c.R8() == 255 && c.G8() == 255 && c.B8() == 255 && c.A8() == 255;
      if (!white && ctx.axisAligned()) {
        // Shown at its own pixel size: draw a copy with the colour baked in.
        Rect dst = ctx.ScreenBounds(local);
        // The copy has a fixed pixel size, so it is used only when the target matches within half
        // a pixel, and then at whole coordinates.
        if (std::fabs(dst.width - tw) < 0.5f && std::fabs(dst.height - th) < 0.5f)
          if (const Texture* copy = p.tinted.Get(p.texture, {0, 0, 1, 1}, tw, th, c)) {
            ctx.device.DrawTexture(*copy, {std::round(dst.x), std::round(dst.y), float(tw), float(th)});
            continue;
          }
      }
      // Reached for white text, for rotated or scaled text, and while the cache has no copy yet.
      ctx.DrawQuad(local, c, &p.texture);
    }
  }
}

}  // namespace engine
