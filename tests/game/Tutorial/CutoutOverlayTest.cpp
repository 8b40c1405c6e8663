/*
 * Checks the hole that tutorial overlays leave in a full-screen dimmer. SoftCutoutDriver keeps a
 * round hole as a centre and radius in 0 to 1 and writes it to the CutoutImage parameters, while
 * TutorialCutoutUtil sets it from a world target seen by a camera. InverseRectMask does the same
 * with a rectangle that follows a UI target, and UiProjector turns a world position into canvas
 * coordinates. The numbers pass through several units: world units, screen pixels, canvas units at
 * two per pixel, and fractions of the dimmer. Canvases must be laid out before sizes are read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Core/UI/InverseRectMask.h"
#include "Core/UI/SoftCutoutDriver.h"
#include "Core/UI/TutorialCutoutUtil.h"
#include "Core/UI/UiProjector.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/cutout_image.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {
namespace {

// A 540 x 960 headless screen (half the canvas's reference), a camera looking down -z at the
// origin, and a full-screen dimmer on an overlay canvas.
struct CutoutOverlay : ::testing::Test {
  engine::testing::Harness h;
  engine::RectTransform* canvasRect = nullptr;
  engine::Camera* camera = nullptr;

  // The screen size is fixed first because the camera and the canvas scale both depend on it. With
  // a half height of 10 world units on 960 pixels, one world unit is 48 pixels.
  CutoutOverlay() {
    h.world().Service<engine::Renderer>().SetDevice(engine::RenderDevice::CreateHeadless(540, 960));
    engine::Object& cam = h.world().CreateObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -50});
    camera = &cam.AddComponent<engine::Camera>();
    camera->orthographicSize = 10;
    engine::Object& c = h.world().CreateObject("Canvas");
    c.AddComponent<engine::Canvas>();
    c.AddComponent<engine::CanvasScaler>();
    canvasRect = &engine::EnsureRectTransform(c);
  }

  engine::RectTransform& Stretched(const std::string& name) {
    engine::RectTransform& rt = engine::CreateUiObject(h.world(), name, canvasRect);
    rt.Stretch();
    return rt;
  }

  // The object is switched off while the driver is added, so dimmerImage is set before the driver
  // is enabled; otherwise it would log its error and disable itself. The forced update gives the
  // dimmer its real size before a test converts pixels.
  SoftCutoutDriver& Driver() {
    engine::RectTransform& rt = Stretched("Dimmer");
    auto& image = rt.gameObject().AddComponent<engine::CutoutImage>();
    rt.gameObject().SetActive(false);
    auto& driver = rt.gameObject().AddComponent<SoftCutoutDriver>();
    driver.dimmerImage = &image;
    rt.gameObject().SetActive(true);
    engine::Canvas::ForceUpdateCanvases(h.world());
    return driver;
  }

  // The size is the full extent of a box around its pivot, so {6, 4, 2} reaches 3 to each side and
  // 2 up and down.
  engine::Object& Model(engine::Vector3 at, engine::Vector3 size) {
    engine::Object& o = h.world().CreateObject("Model");
    o.transform().setPosition(at);
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.SetMesh(std::make_shared<const engine::Mesh>(engine::MakeBox(size)));
    return o;
  }

  // Screen pixels per world unit of the camera, and canvas units per screen pixel.
  float PixelsPerUnit() const { return 960.0f / (2 * camera->orthographicSize); }
  static constexpr float kCanvasPerPixel = 2;
};

TEST_F(CutoutOverlay, ADriverWithoutItsDimmerLogsOnceAndThenDoesNothing) {
  engine::RectTransform& rt = Stretched("Dimmer");
  rt.gameObject().SetActive(false);
  auto& driver = rt.gameObject().AddComponent<SoftCutoutDriver>();
  // Enabling without an image logs the error and turns the driver off. The setters can still be
  // called afterwards, and neither they nor later frames may log it again.
  rt.gameObject().SetActive(true);
  h.Step(3);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "Assign dimmerImage (full-screen Image)."), 1);
  EXPECT_FALSE(driver.enabled());
  driver.SetCenterByScreenPoint({10, 10});
  driver.SetRadiusPixels(100);
  driver.ApplyAll();
  EXPECT_EQ(driver.CanvasHeight(), 0);
  h.Step();
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "Assign dimmerImage (full-screen Image)."), 1);
}

TEST_F(CutoutOverlay, CentreAndRadiusStayInsideZeroToOneWhateverTheInput) {
  SoftCutoutDriver& driver = Driver();
  auto& params = driver.dimmerImage->params;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    engine::Vector2 centre;
    float radiusPixels;
  } cases[] = {{{-5, 2}, -40}, {{1e9f, -1e9f}, 1e9f}, {{nan, nan}, nan}, {{0.25f, 0.75f}, 270}};
  for (const Case& c : cases) {
    driver.SetCenterUV(c.centre);
    driver.SetRadiusPixels(c.radiusPixels);
    // A NaN fails both comparisons below, so this loop also proves that the NaN case is replaced
    // by a real number and not passed on to the image.
    for (float v : {driver.CenterUV().x, driver.CenterUV().y, driver.radiusUV, params.holeCenter.x, params.holeCenter.y}) {
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 1);
    }
  }
  // The last case: 270 canvas units of a 1080-wide dimmer is a quarter of its smaller side.
  EXPECT_FLOAT_EQ(driver.radiusUV, 0.25f);
  EXPECT_NEAR(params.aspect, 1080.0f / 1920.0f, 1e-4f);
  // The radius is kept as a fraction of the smaller side and handed over as a fraction of the
  // height: 0.25 * 1080 / 1920 is about 0.141, and times 1920 that is 270 again.
  EXPECT_NEAR(params.holeRadius * 1920, 270, 0.01f) << "in the texture's height units";
  EXPECT_FLOAT_EQ(params.alpha, 0.95f);
  driver.featherUV = 3;
  driver.dimmer = -1;
  driver.ApplyAll();
  // The feather is converted in the same way as the radius, so the limit of 0.5 arrives as 0.28125
  // and is scaled back here.
  EXPECT_NEAR(params.feather * 1920 / 1080, 0.5f, 1e-5f) << "the feather stops at half";
  EXPECT_EQ(params.alpha, 0);
}

TEST_F(CutoutOverlay, ADimmerOfHeightZeroHasAspectOne) {
  SoftCutoutDriver& driver = Driver();
  // Equal vertical anchors and no size delta make the height exactly 0 while the width stays full.
  // Width divided by height has no usable value then, so the aspect must fall back to 1.
  driver.Rect()->setAnchors({0, 0.5f}, {1, 0.5f});
  driver.Rect()->setSizeDelta({0, 0});
  h.Step();
  EXPECT_EQ(driver.dimmerImage->params.aspect, 1);
}

TEST_F(CutoutOverlay, TheHoleCoversEveryCornerOfTheModelOrItsMinimum) {
  SoftCutoutDriver& driver = Driver();
  // No renderer: exactly the minimum, centred on the target's screen point.
  engine::Object& bare = h.world().CreateObject("Bare");
  bare.transform().setPosition({2, 3, 0});
  // At 48 pixels per unit the target lands on (366, 624) of 540 x 960. The padding of 20 is not
  // added to the minimum, so the radius is 96 canvas units exactly.
  TutorialCutoutUtil::ApplyCutoutOnce(&driver, &bare.transform(), camera, 20, 0, 96);
  EXPECT_FLOAT_EQ(driver.radiusUV, 96.0f / 1080);
  EXPECT_NEAR(driver.CenterUV().x, (270 + 2 * PixelsPerUnit()) / 540, 1e-4f);
  EXPECT_NEAR(driver.CenterUV().y, (480 + 3 * PixelsPerUnit()) / 960, 1e-4f);

  // A model reaching far from its pivot: the corners (3 x 2 half-extents) plus the padding, all in
  // the dimmer's units, whatever the screen's size.
  engine::Object& wide = Model({0, 0, 0}, {6, 4, 2});
  TutorialCutoutUtil::ApplyCutoutOnce(&driver, &wide.transform(), camera, 20, 0, 10);
  // The half-diagonal is about 3.61 world units, which makes 173 pixels or 346 canvas units. The
  // padding is added after that conversion, so it counts in canvas units and is not doubled.
  float corner = std::sqrt(3.0f * 3 + 2 * 2) * PixelsPerUnit() * kCanvasPerPixel;
  EXPECT_NEAR(driver.radiusUV * 1080, corner + 20, 0.5f);
  EXPECT_NEAR(driver.CenterUV().x, 0.5f, 1e-4f);

  // Moved down by yDownPx: the centre follows, and the far corners are measured from it.
  TutorialCutoutUtil::ApplyCutoutOnce(&driver, &wide.transform(), camera, 0, 48, 10);
  EXPECT_NEAR(driver.CenterUV().y, (480.0f - 48) / 960, 1e-4f);
  // The shift of 48 counts in screen pixels, unlike the padding. The upper corners are then 144
  // pixels across and 96 + 48 = 144 up from the centre, about 204 pixels or 407 canvas units away.
  float lower = std::sqrt(std::pow(3 * PixelsPerUnit(), 2.0f) + std::pow(2 * PixelsPerUnit() + 48, 2.0f)) * kCanvasPerPixel;
  EXPECT_NEAR(driver.radiusUV * 1080, lower, 0.5f);
}

TEST_F(CutoutOverlay, ATargetBehindTheCameraLeavesTheHoleAsItWas) {
  SoftCutoutDriver& driver = Driver();
  driver.SetCenterUV({0.2f, 0.3f});
  driver.SetRadiusPixels(108);
  // The camera stands at z = -50 and sees the origin, so z = -80 is behind it. The minimum of 500
  // would give a radius of about 0.46, so an update could not go unnoticed.
  engine::Object& behind = Model({0, 0, -80}, {1, 1, 1});
  TutorialCutoutUtil::ApplyCutoutOnce(&driver, &behind.transform(), camera, 20, 0, 500);
  EXPECT_EQ(driver.CenterUV(), (engine::Vector2{0.2f, 0.3f}));
  EXPECT_FLOAT_EQ(driver.radiusUV, 0.1f);
  // A missing driver, target or camera each makes the call do nothing, and the hole keeps its last
  // values.
  TutorialCutoutUtil::ApplyCutoutOnce(nullptr, &behind.transform(), camera, 0, 0, 0);
  TutorialCutoutUtil::ApplyCutoutOnce(&driver, nullptr, camera, 0, 0, 0);
  TutorialCutoutUtil::ApplyCutoutOnce(&driver, &behind.transform(), nullptr, 0, 0, 0);
  EXPECT_FLOAT_EQ(driver.radiusUV, 0.1f);
}

TEST_F(CutoutOverlay, AnInverseRectMaskFollowsItsTargetAndHidesItsHoleWithoutOne) {
  engine::RectTransform& rt = Stretched("Overlay");
  auto& image = rt.gameObject().AddComponent<engine::CutoutImage>();
  rt.gameObject().SetActive(false);
  auto& mask = rt.gameObject().AddComponent<InverseRectMask>();
  mask._canvas = canvasRect->gameObject().GetComponent<engine::Canvas>();
  mask._paddingPixels = {0, 0};
  rt.gameObject().SetActive(true);
  h.Step();
  // Without a target the hole has no size and is parked far outside the 0 to 1 range, so no pixel
  // of the overlay can fall into it.
  EXPECT_EQ(mask.HoleCenter(), (engine::Vector2{-10, -10}));
  EXPECT_EQ(mask.HoleHalf(), (engine::Vector2{0, 0}));
  EXPECT_EQ(image.AlphaAt({0.5f, 0.5f}), 0.75f) << "nothing uncovered";

  engine::RectTransform& target = engine::CreateUiObject(h.world(), "Target", canvasRect);
  target.setSizeDelta({216, 192});
  target.setAnchoredPosition({0, 0});
  mask.SetTarget(&target, {0, 0});
  h.Step();
  EXPECT_NEAR(mask.HoleCenter().x, 0.5f, 1e-3f);
  // Half sizes are fractions of the canvas: 216 / 1080 is 0.2 wide, so half is 0.1, and 192 / 1920
  // is 0.1 high, so half is 0.05.
  EXPECT_NEAR(mask.HoleHalf().x, 0.1f, 1e-3f);
  EXPECT_NEAR(mask.HoleHalf().y, 0.05f, 1e-3f);
  EXPECT_EQ(image.AlphaAt({0.5f, 0.5f}), 0);
  EXPECT_GT(image.AlphaAt({0.5f, 0.8f}), 0.7f);
  // The anchored position counts from the canvas centre: 270 / 1080 and 480 / 1920 are both 0.25,
  // which moves the hole from 0.5 to 0.75.
  target.setAnchoredPosition({270, 480});
  h.Step();
  EXPECT_NEAR(mask.HoleCenter().x, 0.75f, 1e-3f) << "followed the next frame";
  EXPECT_NEAR(mask.HoleCenter().y, 0.75f, 1e-3f);
  mask.SetTarget(nullptr, {8, 8});
  // Checked without a step in between: clearing the target hides the hole at once, while a moved
  // target is followed on the next frame.
  EXPECT_EQ(mask.HoleCenter(), (engine::Vector2{-10, -10}));
}

TEST_F(CutoutOverlay, TheProjectorGivesUVOnlyForATargetInFront) {
  engine::RectTransform& full = Stretched("Full");
  engine::Canvas::ForceUpdateCanvases(h.world());
  const engine::Canvas* canvas = canvasRect->gameObject().GetComponent<engine::Canvas>();
  engine::Object& front = h.world().CreateObject("Front");
  front.transform().setPosition({0, 5, 0});
  // Starting from 9 shows that the outputs are really written, on success and on failure alike.
  engine::Vector2 uv{9, 9}, local{9, 9};
  ASSERT_TRUE(UiProjector::WorldToCanvasUV(&front.transform(), camera, &full, canvas, uv, local));
  EXPECT_NEAR(uv.x, 0.5f, 1e-4f);
  EXPECT_NEAR(uv.y, 0.75f, 1e-4f);
  // Five world units are 240 pixels above the centre, or 480 canvas units, so local is measured
  // from the middle of the rect while uv counts from its lower edge.
  EXPECT_NEAR(local.y, 480, 0.1f);
  front.transform().setPosition({0, 5, -90});
  EXPECT_FALSE(UiProjector::WorldToCanvasUV(&front.transform(), camera, &full, canvas, uv, local));
  // A failed projection sets uv to zero and does not keep the last good value, so callers must go
  // by the returned flag: zero is also a valid corner.
  EXPECT_EQ(uv, (engine::Vector2{0, 0}));
  EXPECT_FALSE(UiProjector::WorldToCanvasUV(nullptr, camera, &full, canvas, uv, local));
}

}  // namespace
}  // namespace Quorvane
