#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/render/billboard.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/world_renderer.h"
#include "engine/testing/harness.h"

namespace {

using engine::Color;
using engine::MeshRenderer;
using engine::Object;
using engine::PrimitiveType;
using engine::Quaternion;
using engine::Vector3;

constexpr float kR = engine::kHexCornerRadius;
const float kApothem = kR * std::sqrt(3.0f) / 2;

// A small battlefield seen from the battle camera: 3 x 3 tiles, the near row the player's, walls on
// the edges of the middle tile, a building, units.
struct BattleScene : testing::Test {
  engine::testing::Harness h;
  engine::Camera* cam = nullptr;
  engine::RenderDevice* device = nullptr;
  engine::MaterialRef playerTile = engine::MakeMaterial("PlayerHex", Color::FromBytes(60, 110, 220));
  engine::MaterialRef enemyTile = engine::MakeMaterial("EnemyHex", Color::FromBytes(210, 70, 60));
  engine::MaterialRef wall = engine::MakeMaterial("Wall", Color::FromBytes(200, 200, 200));
  engine::MaterialRef building = engine::MakeMaterial("Building", Color::FromBytes(230, 190, 60));
  engine::MaterialRef unitA = engine::MakeMaterial("UnitA", Color::FromBytes(40, 200, 80));
  engine::MaterialRef unitB = engine::MakeMaterial("UnitB", Color::FromBytes(160, 60, 200));
  const float tileTop = 0.5f;  // tiles are centred at y 0, height 1

  void SetUp() override {
    auto& renderer = h.world().Service<engine::Renderer>();
    renderer.SetDevice(engine::RenderDevice::CreateHeadless(360, 640));
    device = renderer.device();
    ASSERT_NE(device, nullptr);
    Object& c = h.world().CreateObject("Main Camera");
    c.setTag("MainCamera");
    c.transform().setRotation(Quaternion::Euler(55, 0, 0));
    c.transform().setPosition(Vector3{0, 0, 2} - c.transform().forward() * 60);
    cam = &c.AddComponent<engine::Camera>();
    cam->orthographicSize = 14;
    cam->backgroundColor = Color::FromBytes(20, 24, 30);
  }

  Vector3 TileCentre(int col, int row) const {
    // Flat sides toward +-z: columns 1.5 R apart, odd columns half a tile up.
    return {col * 1.5f * kR, 0, row * 2 * kApothem + (col & 1 ? kApothem : 0)};
  }
  MeshRenderer& Tile(int col, int row, const engine::MaterialRef& m) {
    Object& tile = h.world().CreateObject("Hex");
    tile.transform().setPosition(TileCentre(col, row));
    Object& model = h.world().CreateObject("Model", &tile.transform());
    return model.AddComponent<MeshRenderer>(PrimitiveType::HexPrism, m);
  }
  MeshRenderer& Thing(PrimitiveType type, Vector3 at, Vector3 scale, const engine::MaterialRef& m,
                      Quaternion rot = Quaternion::Identity()) {
    Object& o = h.world().CreateObject("Thing");
    o.transform().SetPositionAndRotation(at, rot);
    o.transform().setLocalScale(scale);
    return o.AddComponent<MeshRenderer>(type, m);
  }
  // Edge j of a tile: midpoint and the yaw that looks along it (corner j to j + 1).
  void Wall(Vector3 centre, int j) {
    float a = -(30 + 60.0f * j) * engine::Mathf::Deg2Rad;
    Vector3 mid = centre + Vector3{std::cos(a), 0, std::sin(a)} * kApothem;
    float b0 = -60.0f * j * engine::Mathf::Deg2Rad, b1 = -60.0f * (j + 1) * engine::Mathf::Deg2Rad;
    Vector3 along{std::cos(b1) - std::cos(b0), 0, std::sin(b1) - std::sin(b0)};
    Thing(PrimitiveType::Box, mid + Vector3{0, tileTop + 0.75f, 0}, {0.35f, 1.5f, kR}, wall,
          Quaternion::LookRotation(along));
  }

  Color At(Vector3 world) {
    Vector3 s = cam->WorldToScreenPoint(world);
    return device->ReadPixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }
  // The colour the world renderer gives a surface with this normal.
  Color Shade(Color base, Vector3 normal) {
    auto& w = h.world().Service<engine::WorldRenderer>();
    float lambert = std::max(0.0f, Vector3::Dot(normal.Normalized(), -w.lightDirection.Normalized()));
    auto ch = [&](float b, float amb, float light) { return std::min(1.0f, b * (amb + light * w.lightIntensity * lambert)); };
    return {ch(base.r, w.ambient.r, w.lightColor.r), ch(base.g, w.ambient.g, w.lightColor.g),
            ch(base.b, w.ambient.b, w.lightColor.b)};
  }
  void ExpectColor(Color got, Color want, int tol = 3) {
    EXPECT_NEAR(got.R8(), want.R8(), tol);
    EXPECT_NEAR(got.G8(), want.G8(), tol);
    EXPECT_NEAR(got.B8(), want.B8(), tol);
  }
  void MaybeSave(const char* name) {
    if (const char* dir = std::getenv("QUORVANE_SHOT_DIR")) device->SaveScreenshot(std::filesystem::path(dir) / name);
  }
};

TEST_F(BattleScene, TilesWallsBuildingsAndUnitsSortAsTheyStand) {
  for (int col = -1; col <= 1; ++col)
    for (int row = -1; row <= 1; ++row) Tile(col, row, row < 0 ? playerTile : enemyTile);
  Vector3 mid = TileCentre(0, 0);
  for (int j = 0; j < 6; ++j) Wall(mid, j);
  // A building on the far right tile and a small unit hidden behind it.
  Vector3 far = TileCentre(1, 0);
  Thing(PrimitiveType::Box, far + Vector3{0, tileTop + 2, 0}, {3, 4, 3}, building);
  Thing(PrimitiveType::Sphere, far + Vector3{0, tileTop + 0.5f, 2.5f}, Vector3::One(), unitB);
  // A capsule standing on a near tile, a sphere just in front of the wall of edge 4 (toward -z).
  Vector3 nearTile = TileCentre(-1, -1);
  Thing(PrimitiveType::Capsule, nearTile + Vector3{0, tileTop + 1, 0}, Vector3::One(), unitA);
  Vector3 ball = mid + Vector3{0, tileTop + 0.8f, -kApothem - 1.0f};
  Thing(PrimitiveType::Sphere, ball, {1.6f, 1.6f, 1.6f}, unitB);

  h.Step();
  MaybeSave("world_scene.png");
  EXPECT_GT(h.world().Service<engine::WorldRenderer>().stats().triangles, 300);

  // Background in the corners.
  ExpectColor(device->ReadPixel(2, 2), cam->backgroundColor, 0);
  ExpectColor(device->ReadPixel(357, 637), cam->backgroundColor, 0);
  // Open tile tops in their owner's colour, lit from above.
  ExpectColor(At(TileCentre(1, -1) + Vector3{0, tileTop, 0}), Shade(playerTile->color, Vector3::Up()));
  ExpectColor(At(TileCentre(-1, 1) + Vector3{0, tileTop, 0}), Shade(enemyTile->color, Vector3::Up()));
  // The front face of a tile of the near row shows below its top.
  ExpectColor(At(TileCentre(0, -1) + Vector3{0, 0, -kApothem}), Shade(playerTile->color, Vector3::Back()));
  // The middle tile's top, fenced in by its walls.
  ExpectColor(At(mid + Vector3{0, tileTop, 0}), Shade(enemyTile->color, Vector3::Up()));
  // The back wall (edge 1, toward +z) stands in front of the tile behind it: its face toward us.
  ExpectColor(At(mid + Vector3{0, tileTop + 0.75f, kApothem - 0.175f}), Shade(wall->color, Vector3::Back()));
  // The sphere in front of the near wall covers it; its centre shows the face turned to the camera.
  ExpectColor(At(ball), Shade(unitB->color, -cam->transform().forward()), 12);
  // The capsule's foot is not painted over by the tile it stands on.
  Color foot = At(nearTile + Vector3{0, tileTop + 0.4f, 0});
  EXPECT_GT(foot.G8(), foot.R8() + 60);
  EXPECT_GT(foot.G8(), foot.B8() + 60);
  // The unit behind the building is hidden by the building's roof.
  ExpectColor(At(far + Vector3{0, tileTop + 0.5f, 2.5f}), Shade(building->color, Vector3::Up()));
}

TEST_F(BattleScene, BarsFollowTheirAnchorAndNearerBarsDrawOver) {
  Object& o = h.world().CreateObject("Bar");
  o.transform().setPosition({0, 2, 0});
  auto& bar = o.AddComponent<engine::WorldBar>();
  bar.size = {4, 0.6f};
  bar.padding = 0.1f;
  bar.fill = 0.5f;
  bar.fillColor = Color::FromBytes(0, 255, 0);
  bar.backgroundColor = Color::FromBytes(0, 0, 0);
  bar.showLabel = true;
  bar.labelBackground = Color::FromBytes(255, 255, 0);
  h.Step();
  MaybeSave("world_bars.png");
  Vector3 c = cam->WorldToScreenPoint({0, 2, 0});
  float ppu = cam->pixelsPerUnit();
  auto px = [&](float dx, float dy) { return device->ReadPixel(int(c.x + dx * ppu), int(c.y + dy * ppu)); };
  ExpectColor(px(-0.8f, 0), bar.fillColor, 0);        // left half filled
  ExpectColor(px(0.8f, 0), bar.backgroundColor, 0);   // right half empty
  ExpectColor(px(-2, 0), bar.labelBackground, 0);     // the badge on the left end
  ExpectColor(px(0, 0.45f), cam->backgroundColor, 0); // nothing above

  // Following the object, a nearer bar over a farther one.
  o.transform().setPosition({3, 2, 0});
  Object& near = h.world().CreateObject("NearBar");
  Vector3 f = cam->transform().forward();
  near.transform().setPosition(Vector3{3, 2, 0} - f * 5);
  auto& top = near.AddComponent<engine::WorldBar>();
  top.fillColor = Color::FromBytes(255, 0, 255);
  bar.fill = 1;
  h.Step();
  c = cam->WorldToScreenPoint({3, 2, 0});
  ExpectColor(px(0, 0), top.fillColor, 0);
  EXPECT_EQ(h.world().Service<engine::Billboards>().count(), 2);
  near.SetActive(false);
  h.Step();
  ExpectColor(px(0, 0), bar.fillColor, 0);
  EXPECT_EQ(h.world().Service<engine::Billboards>().count(), 1);
}

}  // namespace
