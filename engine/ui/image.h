#pragma once
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/resample.h"

namespace engine {

// A sprite (or a plain rectangle without one) stretched over the rectangle, tinted by the colour.
// Sliced sprites keep their borders at sprite-pixel size (one sprite pixel per canvas unit, times
// pixelsPerUnitMultiplier); filled images show fillAmount of the sprite from the fill origin.
class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical };
  // fillOrigin values: horizontal Left = 0, Right = 1; vertical Bottom = 0, Top = 1.
  enum Origin { Left = 0, Right = 1, Bottom = 0, Top = 1 };

  const Sprite& sprite() const { return sprite_; }
  void setSprite(Sprite s) { sprite_ = std::move(s); }
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = Left;
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float f) { fillAmount_ = f < 0 ? 0 : (f > 1 ? 1 : f); }
  bool preserveAspect = false;
  bool fillCenter = true;
  float pixelsPerUnitMultiplier = 1;

  // Sizes the rectangle to the sprite's pixel size.
  void SetNativeSize();

  void Draw(UiDrawContext& ctx) override;
  bool DrawnBounds(const UiDrawContext& ctx, Rect& local) const override;

  float minWidth() const override { return 0; }
  float preferredWidth() const override { return sprite_ ? sprite_.pixelSize.x / pixelsPerUnitMultiplier : 0; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override { return sprite_ ? sprite_.pixelSize.y / pixelsPerUnitMultiplier : 0; }

  // The local rectangle drawn for the simple and filled types (aspect kept, fill applied), and the
  // matching part of the texture.
  void DrawnRect(Rect& local, Rect& uv) const;

 private:
  void DrawSliced(UiDrawContext& ctx, Rect r, Color c);

  Sprite sprite_;
  float fillAmount_ = 1;
  ResampleCache resampled_;
  // Which stretched parts of the sliced texture are plain opaque white, by texture.
  struct Slices {
    Texture texture;
    bool center = false;
    int inset[4] = {};  // solid texels next to the seam: left, bottom, right, top
  } slices_;
  // Whether the drawn part of the texture is plain opaque white, for that texture and part.
  struct Solid {
    Texture texture;
    Rect uv;
    bool solid = false;
  } solid_;
};

}  // namespace engine
