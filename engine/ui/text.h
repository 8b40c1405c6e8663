#pragma once
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_types.h"

namespace engine {

class TextRenderer;

// A label: the string with inline colour tags (when richText), `\n` line breaks and word wrap, drawn
// through the font service at the canvas's pixel size. Parsing and layout are cached, so a label
// that does not change costs one comparison per frame and a texture draw per coloured run.
class Text : public Graphic, public ILayoutElement {
 public:
  enum class Overflow { Wrap, Overflow };

  const std::string& text() const { return text_; }
  void setText(std::string s);
  // Font size in canvas units.
  int fontSize() const { return fontSize_; }
  void setFontSize(int s) { fontSize_ = s < 1 ? 1 : s; }
  bool richText() const { return richText_; }
  void setRichText(bool on);
  TextAnchor alignment = TextAnchor::UpperLeft;
  Overflow horizontalOverflow = Overflow::Wrap;
  bool bold = false;
  float lineSpacing = 1;

  // The runs of the current string (tags parsed when richText).
  const std::vector<TextRun>& runs() const;
  // Layout at a pixel size, wrapped at maxWidthPx when > 0 (cached).
  const TextLayout& LayoutAt(int pixelSize, float maxWidthPx) const;
  // Pixel size on screen for a canvas scale.
  int PixelSize(float canvasScale) const;

  void Draw(UiDrawContext& ctx) override;
  // The rectangle and the laid-out block, with a margin for glyphs taller or wider than their line.
  bool DrawnBounds(const UiDrawContext& ctx, Rect& local) const override;

  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float minHeight() const override { return 0; }
  float preferredHeight() const override;

 private:
  float CanvasScale() const;
  // The layout drawn at a canvas scale, and the top edge of its block in local units.
  TextLayout& DrawnLayout(float canvasScale, float& top) const;
  // The cached layout; drawing fills in its textures.
  TextLayout& CachedLayout(int pixelSize, float maxWidthPx) const;
  TextRenderer& fonts() const;

  std::string text_;
  int fontSize_ = 14;
  bool richText_ = true;

  mutable bool parsed_ = false;
  mutable std::vector<TextRun> runs_;
  // Two layouts: unwrapped (preferred width) and wrapped at the rectangle (drawing, preferred height).
  struct Cached {
    bool valid = false;
    int pixelSize = 0;
    float width = 0;
    float spacing = 0;
    bool bold = false;
    TextLayout layout;
  };
  mutable Cached layouts_[2];
};

}  // namespace engine
