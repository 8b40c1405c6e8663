#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/testing/harness.h"

namespace {

using engine::Camera;
using engine::Quaternion;
using engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The battle view: tilted down 55 degrees, looking toward +z, orthographic.
struct BattleCamera : testing::Test {
  engine::testing::Harness h;
  Camera* cam = nullptr;
  void SetUp() override {
    engine::Object& o = h.world().CreateObject("Main Camera");
    o.setTag("MainCamera");
    o.transform().SetPositionAndRotation({0, 50, -35}, Quaternion::Euler(55, 0, 0));
    cam = &o.AddComponent<Camera>();
    cam->orthographicSize = 20;
    cam->SetPixelSize(540, 960);
  }
};

TEST_F(BattleCamera, ProjectsWithBottomLeftOriginAndDepth) {
  EXPECT_FLOAT_EQ(cam->aspect(), 540.0f / 960.0f);
  EXPECT_FLOAT_EQ(cam->pixelsPerUnit(), 960.0f / 40.0f);
  Vector3 f = cam->transform().forward();
  // On the axis of the view: the centre of the screen, at its distance.
  ExpectNear(cam->WorldToScreenPoint(cam->transform().position() + f * 30), {270, 480, 30});
  // One unit to the right is ppu pixels to the right.
  ExpectNear(cam->WorldToScreenPoint(cam->transform().position() + f * 30 + Vector3::Right()), {294, 480, 30});
  // Higher up, and farther along +z, both land higher on the screen (y up); nearer things have less depth.
  Vector3 ground = cam->WorldToScreenPoint({0, 0, 0});
  Vector3 above = cam->WorldToScreenPoint({0, 2, 0});
  Vector3 beyond = cam->WorldToScreenPoint({0, 0, 10});
  EXPECT_GT(above.y, ground.y);
  EXPECT_GT(beyond.y, ground.y);
  EXPECT_LT(above.z, ground.z);
  EXPECT_GT(beyond.z, ground.z);
  // Viewport is the screen over its size.
  Vector3 v = cam->WorldToViewportPoint({3, 0, 4});
  Vector3 s = cam->WorldToScreenPoint({3, 0, 4});
  ExpectNear(v, {s.x / 540, s.y / 960, s.z});
  ExpectNear(cam->ViewportToWorldPoint(v), {3, 0, 4});
}

TEST_F(BattleCamera, ScreenRayPassesThroughTheProjectedPoint) {
  const Vector3 points[] = {{0, 0, 0}, {12, 0, 7}, {-9, 4, 30}, {5, 1.5f, -12}};
  for (Vector3 p : points) {
    Vector3 s = cam->WorldToScreenPoint(p);
    ExpectNear(cam->ScreenToWorldPoint(s), p);
    engine::Ray ray = cam->ScreenPointToRay(s);
    ExpectNear(ray.direction, cam->transform().forward(), 1e-5f);
    // The ray starts on the near plane and reaches p after (depth - near).
    float t = Vector3::Dot(p - ray.origin, ray.direction);
    EXPECT_NEAR(t, s.z - cam->nearClipPlane, 1e-3f);
    ExpectNear(ray.GetPoint(t), p);
  }
  // A ray from the screen hits the ground where the ground point projects.
  Vector3 s = cam->WorldToScreenPoint({6, 0, 9});
  engine::Ray ray = cam->ScreenPointToRay(Vector3{s.x, s.y, 0});
  float t = -ray.origin.y / ray.direction.y;
  ExpectNear(ray.GetPoint(t), {6, 0, 9});
}

TEST_F(BattleCamera, ZoomScalesAroundTheCentre) {
  Vector3 p{4, 0, 6};
  Vector3 before = cam->WorldToScreenPoint(p);
  cam->orthographicSize = 40;
  Vector3 after = cam->WorldToScreenPoint(p);
  EXPECT_NEAR(after.x - 270, (before.x - 270) / 2, 1e-3f);
  EXPECT_NEAR(after.y - 480, (before.y - 480) / 2, 1e-3f);
  EXPECT_NEAR(after.z, before.z, 1e-4f);
}

TEST(CameraMain, TagRegistrationAndLiveness) {
  engine::testing::Harness h;
  EXPECT_EQ(Camera::main(h.world()), nullptr);
  auto& untagged = h.world().CreateObject("untagged").AddComponent<Camera>();
  EXPECT_EQ(Camera::main(h.world()), nullptr);
  engine::Object& a = h.world().CreateObject("a");
  a.setTag("MainCamera");
  auto& first = a.AddComponent<Camera>();
  engine::Object& b = h.world().CreateObject("b");
  b.setTag("MainCamera");
  auto& second = b.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(h.world()), &first);
  EXPECT_EQ(Camera::main(), &first);  // the current world's

  first.setEnabled(false);
  EXPECT_EQ(Camera::main(h.world()), &second);
  first.setEnabled(true);
  EXPECT_EQ(Camera::main(h.world()), &first);  // creation order, not enable order

  Camera::SetMain(h.world(), &untagged);
  EXPECT_EQ(Camera::main(h.world()), &untagged);
  untagged.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(h.world()), &first);
  Camera::SetMain(h.world(), nullptr);
  untagged.gameObject().SetActive(true);
  EXPECT_EQ(Camera::main(h.world()), &first);

  h.world().Destroy(a);
  h.Step();
  EXPECT_EQ(Camera::main(h.world()), &second);
}

TEST(CameraMain, SizeFollowsTheDeviceAndBackgroundClearsTheFrame) {
  engine::testing::Harness h;
  engine::Object& o = h.world().CreateObject("cam");
  o.setTag("MainCamera");
  auto& cam = o.AddComponent<Camera>();
  // No device, no fixed size: the portrait reference.
  EXPECT_EQ(cam.pixelWidth(), 1080);
  EXPECT_EQ(cam.pixelHeight(), 1920);
  auto& renderer = h.world().Service<engine::Renderer>();
  renderer.SetDevice(engine::RenderDevice::CreateHeadless(200, 100));
  ASSERT_NE(renderer.device(), nullptr);
  EXPECT_EQ(cam.pixelWidth(), 200);
  EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
  cam.SetPixelSize(300, 300);
  EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);

  cam.backgroundColor = engine::Color::FromBytes(10, 200, 30);
  h.Step();
  EXPECT_EQ(renderer.background, cam.backgroundColor);
  engine::Color px = renderer.device()->ReadPixel(5, 5);
  EXPECT_EQ(px.G8(), 200);
  EXPECT_EQ(px.R8(), 10);
}

}  // namespace
