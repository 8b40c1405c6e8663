/*
 * Checks how an image turns its rectangle, sprite and fill settings into a drawn rectangle and
 * matching texture coordinates, how textures are shrunk and tinted, when the shrunken copies are
 * cached, and which changes the canvas update reports. The resampling tests need no world and call
 * the code directly. The others run on the fixture's canvas.
 */
#include "engine/render/texture.h"
#include "engine/ui/resample.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using ImageTest = UiTest;

// Gives an opaque white sprite whose logical size equals its texture size. Pass whole numbers: the
// sides are truncated one by one, while the pixel count comes from their product.
Sprite Sized(float w, float h) {
  Sprite s;
  s.texture = Texture::FromPixels(static_cast<int>(w), static_cast<int>(h),
                                  std::vector<uint32_t>(static_cast<size_t>(w * h), 0xFFFFFFFFu));
  s.pixelSize = {w, h};
  return s;
}

TEST_F(ImageTest, FillAndAspectShapeTheDrawnRectangle) {
  RectTransform& rt = Box(*canvas, "image", {0, 0}, {400, 100});
  Image& image = *rt.gameObject().GetComponent<Image>();
  image.setSprite(Sized(200, 100));
  // Both are filled in by DrawnRect: r in the image's local units from the pivot, uv as the part
  // of the sprite shown.
  Rect r, uv;
  image.DrawnRect(r, uv);
  EXPECT_EQ(r, (Rect{-200, -50, 400, 100}));

  image.type = Image::Type::Filled;
  // A quarter of 400 is 100 wide, and uv shrinks by the same share, so the sprite is cut off and
  // not squeezed.
  image.setFillAmount(0.25f);
  image.DrawnRect(r, uv);
  EXPECT_EQ(r, (Rect{-200, -50, 100, 100}));
  EXPECT_EQ(uv, (Rect{0, 0, 0.25f, 1}));
  // Filling from the right moves the start to -200 + 300 = 100 and uv to 0.75.
  image.fillOrigin = Image::Right;
  image.DrawnRect(r, uv);
  EXPECT_EQ(r, (Rect{100, -50, 100, 100}));
  EXPECT_EQ(uv, (Rect{0.75f, 0, 0.25f, 1}));
  image.fillMethod = Image::FillMethod::Vertical;
  image.fillOrigin = Image::Bottom;
  image.DrawnRect(r, uv);
  EXPECT_EQ(r, (Rect{-200, -50, 400, 25}));
  // Amounts above 1 are held at 1.
  image.setFillAmount(3);
  EXPECT_EQ(image.fillAmount(), 1);

  // A 2:1 sprite in a 4:1 rectangle keeps its shape, placed by the pivot.
  image.type = Image::Type::Simple;
  // The height of 100 limits the sprite to 200 wide. The other 200 units are split by the pivot:
  // half on each side at 0.5, all on the right at 0.
  image.preserveAspect = true;
  image.DrawnRect(r, uv);
  EXPECT_EQ(r, (Rect{-100, -50, 200, 100}));
  rt.setPivot({0, 0.5f});
  image.DrawnRect(r, uv);
  EXPECT_EQ(r, (Rect{0, -50, 200, 100}));

  EXPECT_FLOAT_EQ(image.preferredWidth(), 200);
  image.SetNativeSize();
  EXPECT_EQ(rt.rect().size(), (Vector2{200, 100}));
}

TEST(Resample, BoxFilterWeighsByAlphaAndBakesTheTint) {
  // 4 x 2: left half red, right half transparent black; rows top-down.
  std::vector<uint32_t> px = {0xFF0000FF, 0xFF0000FF, 0x00000000, 0x00000000,
                              0xFF0000FF, 0xFF0000FF, 0x00000000, 0x000000FF};
  Texture t = Texture::FromPixels(4, 2, px);
  // Each output pixel averages a block of 2 x 2 texels.
  Texture small = ResampleTexture(t, {0, 0, 1, 1}, 2, 1);
  ASSERT_TRUE(small);
  const auto& out = *small.pixels();
  // The low byte is alpha. On the right one opaque texel in four gives 255 / 4, rounded to 0x40.
  EXPECT_EQ(out[0], 0xFF0000FFu);
  // A quarter covered by opaque black: colour from that texel only, a quarter alpha.
  EXPECT_EQ(out[1], 0x00000040u);
  Texture tinted = ResampleTexture(t, {0, 0, 0.5f, 1}, 1, 1, Color{0.5f, 1, 1, 0.5f});
  // Half of 255 rounds to 0x80 in red and in alpha. Red is not multiplied by alpha as well.
  EXPECT_EQ((*tinted.pixels())[0], 0x80000080u);
  EXPECT_FALSE(ResampleTexture(Texture{}, {0, 0, 1, 1}, 2, 2));
}

TEST(Resample, CacheCopiesOnTheSecondEqualRequest) {
  Texture t = Texture::FromPixels(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu));
  ResampleCache cache;
  // Null tells the caller that no copy exists yet.
  EXPECT_EQ(cache.Get(t, {0, 0, 1, 1}, 4, 4, Color::White()), nullptr);
  const Texture* copy = cache.Get(t, {0, 0, 1, 1}, 4, 4, Color::White());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->width(), 4);
  EXPECT_EQ(cache.Get(t, {0, 0, 1, 1}, 4, 4, Color::White()), copy);
  // A size that changes every frame is drawn directly.
  EXPECT_EQ(cache.Get(t, {0, 0, 1, 1}, 5, 5, Color::White()), nullptr);
  EXPECT_EQ(cache.Get(t, {0, 0, 1, 1}, 6, 6, Color::White()), nullptr);
  // The tint is part of the request, so red at 6 x 6 starts over even though white was asked for
  // at that size.
  EXPECT_EQ(cache.Get(t, {0, 0, 1, 1}, 6, 6, Color::Red()), nullptr);
  const Texture* red = cache.Get(t, {0, 0, 1, 1}, 6, 6, Color::Red());
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->pixels()->front(), 0xFF0000FFu);
}

// Counts the notifications the canvas update sends.
struct Watcher : UIBehaviour {
  // Running totals that are never reset, so later expectations include earlier notices.
  int resized = 0, children = 0;
  void OnRectTransformDimensionsChange() override { ++resized; }
  void OnTransformChildrenChanged() override { ++children; }
};

TEST_F(ImageTest, CanvasUpdateTellsOfSizeAndChildChanges) {
  RectTransform& parent = Box(*canvas, "parent", {0, 0}, {400, 400}, false);
  RectTransform& child = CreateUiObject(world(), "child", &parent);
  // Stretched, so the child changes size with the parent without being touched itself.
  child.Stretch();
  Watcher& watchParent = parent.gameObject().AddComponent<Watcher>();
  Watcher& watchChild = child.gameObject().AddComponent<Watcher>();
  h.Step();
  EXPECT_EQ(watchParent.resized + watchParent.children + watchChild.resized, 0);
  parent.setSizeDelta({500, 400});
  h.Step();
  EXPECT_EQ(watchParent.resized, 1);
  EXPECT_EQ(watchChild.resized, 1);
  // A frame without changes must not repeat the notice.
  h.Step();
  EXPECT_EQ(watchParent.resized, 1);
  CreateUiObject(world(), "second", &parent);
  h.Step();
  EXPECT_EQ(watchParent.children, 1);
  // A new order among the children counts as a change, just as a new child does. It is reported to
  // the parent, not to the child that moved.
  child.SetAsLastSibling();
  h.Step();
  EXPECT_EQ(watchParent.children, 2);
  EXPECT_EQ(watchChild.children, 0);
}

}  // namespace
}  // namespace uitest
