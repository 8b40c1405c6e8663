#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

// Yawed a little so that no face is seen edge-on.
engine::Camera& MainCamera(engine::testing::Harness& h) {
  engine::Object& o = h.world().CreateObject("cam");
  o.setTag("MainCamera");
  o.transform().SetPositionAndRotation({0, 0, 0}, Quaternion::Euler(55, 30, 0));
  o.transform().setPosition(o.transform().position() - o.transform().forward() * 50);
  auto& cam = o.AddComponent<engine::Camera>();
  cam.orthographicSize = 10;
  cam.SetPixelSize(400, 400);
  return cam;
}

struct WorldBuild : testing::Test {
  engine::testing::Harness h;
  engine::Camera* cam = nullptr;
  WorldRenderer& world3d() { return h.world().Service<WorldRenderer>(); }
  void SetUp() override { cam = &MainCamera(h); }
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

namespace {
// A world with a lit ball and a tile of two slots, built with the main camera.
struct LitPair {
  engine::testing::Harness h;
  engine::Camera* cam = nullptr;
  MeshRenderer* ball = nullptr;
  MeshRenderer* tile = nullptr;
  LitPair() {
    cam = &MainCamera(h);
    engine::Object& b = h.world().CreateObject("ball");
    b.transform().SetPositionAndRotation({1, 0.5f, 0}, Quaternion::Euler(10, 20, 30));
    ball = &b.AddComponent<MeshRenderer>(PrimitiveType::Sphere, engine::MakeMaterial("b", Color(0.9f, 0.6f, 0.3f)));
    engine::Object& t = h.world().CreateObject("tile");
    t.transform().setPosition({-2, 0, 1});
    tile = &t.AddComponent<MeshRenderer>(PrimitiveType::HexPrism);
    tile->SetSharedMaterials({engine::MakeMaterial("top", Color(0.3f, 0.5f, 0.9f)),
                              engine::MakeMaterial("sides", Color(0.5f, 0.4f, 0.3f))});
  }
  // Every vertex's place and colour, then the indices, bit for bit.
  std::vector<float> Built() {
    auto& w = h.world().Service<WorldRenderer>();
    w.Build(*cam);
    std::vector<float> out;
    for (const auto& v : w.vertices())
      out.insert(out.end(), {v.position.x, v.position.y, v.color.r, v.color.g, v.color.b, v.color.a});
    for (int i : w.indices()) out.push_back(static_cast<float>(i));
    return out;
  }
};

// What a build keeps from the last one (a walking unit's colours) must be what a fresh build makes,
// whatever changed in between.
TEST(WorldBuildKept, EveryChangeBuildsWhatAFreshWorldBuilds) {
  auto light = [](LitPair& p) -> WorldRenderer& { return p.h.world().Service<WorldRenderer>(); };
  const std::vector<std::pair<const char*, std::function<void(LitPair&)>>> changes = {
      {"walks", [](LitPair& p) { p.ball->transform().setPosition({1.37f, 0.6f, -0.2f}); }},
      {"turns a little", [](LitPair& p) { p.ball->transform().setRotation(Quaternion::Euler(10, 20.01f, 30)); }},
      {"walks and turns",
       [](LitPair& p) { p.ball->transform().SetPositionAndRotation({3, 0.5f, 0}, Quaternion::Euler(0, 90, 0)); }},
      {"grows", [](LitPair& p) { p.ball->transform().setLocalScale({1, 1.3f, 1}); }},
      {"mirrors", [](LitPair& p) { p.tile->transform().setLocalScale({-1, 1, 1}); }},
      {"tinted", [](LitPair& p) { p.ball->tint = Color(0.5f, 1, 1, 1); }},
      {"greyed", [](LitPair& p) { p.ball->greyscale = 0.5f; }},
      {"one slot recoloured", [](LitPair& p) { p.tile->material(1)->color = Color(0.1f, 0.8f, 0.1f); }},
      {"unlit", [](LitPair& p) { p.ball->material(0)->unlit = true; }},
      {"other mesh", [](LitPair& p) { p.ball->SetMesh(PrimitiveType::Capsule); }},
      {"light turns", [&](LitPair& p) { light(p).lightDirection = Quaternion::Euler(40, 10, 0) * Vector3::Forward(); }},
      {"light dims", [&](LitPair& p) { light(p).lightIntensity = 0.3f; }},
      {"light colour", [&](LitPair& p) { light(p).lightColor = Color(1, 0.5f, 0.5f); }},
      {"ambient", [&](LitPair& p) { light(p).ambient = Color(0.2f, 0.3f, 0.4f); }},
      {"camera turns", [](LitPair& p) { p.cam->transform().setRotation(Quaternion::Euler(56, 30, 0)); }},
      {"camera zooms", [](LitPair& p) { p.cam->orthographicSize = 9; }},
  };
  for (const auto& [name, change] : changes) {
    LitPair kept, fresh;
    const auto before = kept.Built();
    kept.Built();  // twice, so whatever is kept is in use
    change(kept);
    change(fresh);
    const auto after = kept.Built();
    EXPECT_NE(after, before) << name << " changes nothing drawn";
    EXPECT_EQ(after, fresh.Built()) << name;
    // Built again unchanged, from what is kept of it now.
    for (int again = 0; again < 2; ++again) EXPECT_EQ(kept.Built(), after) << name << " again";
  }
}
}  // namespace
