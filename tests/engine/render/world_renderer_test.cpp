#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/software_canvas.h"
#include "engine/render/world_renderer.h"
#include "engine/testing/harness.h"

namespace {

using engine::Color;
using engine::MeshRenderer;
using engine::PrimitiveType;
using engine::Quaternion;
using engine::Vector3;
using engine::WorldRenderer;

struct WorldBuild : testing::Test {
  engine::testing::Harness h;
  engine::Camera* cam = nullptr;
  WorldRenderer& world3d() { return h.world().Service<WorldRenderer>(); }
  void SetUp() override {
    engine::Object& o = h.world().CreateObject("cam");
    o.setTag("MainCamera");
    // Yawed a little so that no face is seen edge-on.
    o.transform().SetPositionAndRotation({0, 0, 0}, Quaternion::Euler(55, 30, 0));
    o.transform().setPosition(o.transform().position() - o.transform().forward() * 50);
    cam = &o.AddComponent<engine::Camera>();
    cam->orthographicSize = 10;
    cam->SetPixelSize(400, 400);
  }
  MeshRenderer& Add(PrimitiveType type, Vector3 at, Color c, bool unlit = false) {
    engine::Object& o = h.world().CreateObject("thing");
    o.transform().setPosition(at);
    return o.AddComponent<MeshRenderer>(type, engine::MakeMaterial("m", c, unlit));
  }
};

TEST_F(WorldBuild, BackFacesAreCulledAndOnlyLiveRenderersDrawn) {
  auto& box = Add(PrimitiveType::Box, {0, 0, 0}, Color::White());
  world3d().Build(*cam);
  // Three faces of a box face any view that sees none of them edge-on.
  EXPECT_EQ(world3d().stats().triangles, 6);
  EXPECT_EQ(world3d().stats().renderers, 1);

  box.visible = false;
  world3d().Build(*cam);
  EXPECT_EQ(world3d().stats().triangles, 0);
  box.visible = true;
  box.setEnabled(false);
  world3d().Build(*cam);
  EXPECT_EQ(world3d().stats().triangles, 0);
  box.setEnabled(true);
  box.gameObject().SetActive(false);
  world3d().Build(*cam);
  EXPECT_EQ(world3d().stats().triangles, 0);
  box.gameObject().SetActive(true);

  // A mirrored tile still shows its top (many triangles), not its bottom (six).
  box.setEnabled(false);
  auto& hex = Add(PrimitiveType::HexPrism, {0, 0, 0}, Color::White());
  world3d().Build(*cam);
  int seen = world3d().stats().triangles;
  EXPECT_GT(seen, 54);
  hex.transform().setLocalScale({-1, 1, 1});
  world3d().Build(*cam);
  EXPECT_EQ(world3d().stats().triangles, seen);
  hex.setEnabled(false);
  box.setEnabled(true);

  // Far off to the side: dropped whole.
  Add(PrimitiveType::Sphere, {500, 0, 0}, Color::White());
  world3d().Build(*cam);
  EXPECT_EQ(world3d().stats().culled, 1);
  EXPECT_EQ(world3d().stats().renderers, 1);
}

TEST_F(WorldBuild, FarTrianglesComeFirst) {
  Vector3 f = cam->transform().forward();
  Add(PrimitiveType::Box, f * 5, Color::Red(), true);    // far
  Add(PrimitiveType::Box, f * -5, Color::Blue(), true);  // near
  world3d().Build(*cam);
  const auto& v = world3d().vertices();
  const auto& idx = world3d().indices();
  ASSERT_EQ(idx.size(), 36u);
  for (size_t i = 0; i < idx.size(); ++i) {
    Color c = v[idx[i]].color;
    if (i < 18)
      EXPECT_EQ(c, Color::Red()) << i;
    else
      EXPECT_EQ(c, Color::Blue()) << i;
  }
}

TEST_F(WorldBuild, DepthBiasDrawsAFlatThingOverTheSurfaceItLiesOn) {
  auto& renderer = h.world().Service<engine::Renderer>();
  renderer.SetDevice(engine::RenderDevice::CreateHeadless(400, 400));
  Add(PrimitiveType::HexPrism, {0, 0, 0}, Color::Red(), true);
  // A blob shadow: a thin disc just above the tile top.
  Vector3 at{0.4f, 0.51f, -0.3f};
  auto& shadow = Add(PrimitiveType::Cylinder, at, Color::Black(), true);
  shadow.transform().setLocalScale({2, 0.01f, 2});
  auto blackEverywhere = [&] {
    h.Step();
    int wrong = 0;
    for (int i = -4; i <= 4; ++i)
      for (int k = -4; k <= 4; ++k) {
        if (i * i + k * k > 16) continue;
        Vector3 s = cam->WorldToScreenPoint(at + Vector3{i * 0.2f, 0.005f, k * 0.2f});
        if (renderer.device()->ReadPixel(int(s.x), int(s.y)) != Color::Black()) ++wrong;
      }
    return wrong;
  };
  EXPECT_GT(blackEverywhere(), 0);  // the tile's small top triangles cut into it
  shadow.depthBias = 0.5f;
  EXPECT_EQ(blackEverywhere(), 0);
}

TEST_F(WorldBuild, LambertShadingTintAndGrey) {
  auto& w = world3d();
  w.lightDirection = Vector3::Down();
  w.lightColor = Color::White();
  w.lightIntensity = 0.5f;
  w.ambient = Color(0.4f, 0.4f, 0.4f);
  auto& box = Add(PrimitiveType::Box, {0, 0, 0}, Color(1, 0.5f, 0.2f));
  w.Build(*cam);
  // Top faces get ambient plus the full light; sides only ambient.
  std::set<std::pair<int, int>> shades;  // (r, g) in bytes
  for (const auto& vx : w.vertices()) shades.insert({vx.color.R8(), vx.color.G8()});
  EXPECT_TRUE(shades.count({Color(0.9f, 0, 0).R8(), Color(0, 0.45f, 0).G8()}));
  EXPECT_TRUE(shades.count({Color(0.4f, 0, 0).R8(), Color(0, 0.2f, 0).G8()}));

  // Grey takes it to its luminance, tint multiplies after.
  box.greyscale = 1;
  box.tint = Color(0.5f, 0.5f, 0.5f, 1);
  box.SetSharedMaterial(engine::MakeMaterial("flat", Color(1, 0.5f, 0.2f), true));
  w.Build(*cam);
  float grey = 0.299f * 1 + 0.587f * 0.5f + 0.114f * 0.2f;
  for (const auto& vx : w.vertices()) {
    EXPECT_NEAR(vx.color.r, grey * 0.5f, 1e-5f);
    EXPECT_NEAR(vx.color.g, grey * 0.5f, 1e-5f);
  }
}

TEST_F(WorldBuild, SubMeshesTakeTheirSlotsAndTheLastSlotCoversTheRest) {
  auto top = engine::MakeMaterial("top", Color::Green(), true);
  auto sides = engine::MakeMaterial("sides", Color::Red(), true);
  auto& hex = Add(PrimitiveType::HexPrism, {0, 0, 0}, Color::White(), true);
  hex.SetSharedMaterials({top, sides});
  world3d().Build(*cam);
  int green = 0, red = 0;
  for (int i : world3d().indices()) (world3d().vertices()[i].color == Color::Green() ? green : red)++;
  EXPECT_GT(green, 0);
  EXPECT_GT(red, 0);
  hex.SetSharedMaterials({top});
  world3d().Build(*cam);
  for (int i : world3d().indices()) EXPECT_EQ(world3d().vertices()[i].color, Color::Green());
}

}  // namespace

namespace {
// Built for a software device, the batch leaves out the specks that device draws nothing of, and
// the frame keeps every pixel.
TEST_F(WorldBuild, SpecksLeftOutForASoftwareDeviceChangeNoPixel) {
  auto device = engine::RenderDevice::CreateHeadless(400, 400);
  // A crowd of small spheres far off, many of whose triangles round to a line, over a tile.
  Add(PrimitiveType::HexPrism, {0, -0.5f, 0}, Color::FromBytes(60, 110, 220));
  for (int i = 0; i < 60; ++i)
    Add(PrimitiveType::Sphere, {-6.0f + 0.2f * i, 0.3f, -3.0f + 0.1f * i}, Color::FromBytes(200, 80, 40))
        .transform()
        .setLocalScale({0.15f, 0.15f, 0.15f});
  auto draw = [&](const engine::RenderDevice* d) {
    world3d().Build(*cam, d);
    engine::SoftwareCanvas canvas;
    canvas.Resize(400, 400);
    canvas.Clear(Color::Black());
    canvas.DrawTriangles(world3d().vertices(), world3d().indices());
    std::vector<uint32_t> px;
    for (int y = 0; y < 400; ++y) px.insert(px.end(), canvas.row(y), canvas.row(y) + 400);
    return std::make_pair(world3d().stats().triangles, px);
  };
  const auto all = draw(nullptr), fewer = draw(device.get());
  EXPECT_LT(fewer.first * 10, all.first * 9) << "a tenth or more of the triangles draw nothing";
  EXPECT_EQ(fewer.second, all.second);
}
}  // namespace
