/*
 * Checks that keeping still things in a separate layer gives the same pixels as drawing everything
 * each frame. Two equal fields, one with the layer and one without, are stepped through 460 frames
 * while a walker moves and a list of changes is applied to both at set frames. Pixels are compared
 * on every frame, and the layer's build count must have grown 50 frames after each change. A
 * change has to be applied to both fields before that frame is drawn, or the pictures part.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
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
// Distance from a hexagon's centre to the middle of an edge: a corner radius of 1 gives about
// 0.866.
const float kApothem = kR * std::sqrt(3.0f) / 2;

// One small battlefield: tiles, a building, standing units with see-through shadows, a walker that
// never stops (its shadow with it), and a still shadow on the walker's way.
struct Field {
  engine::testing::Harness h;
  engine::Camera* cam = nullptr;
  MeshRenderer* building = nullptr;
  MeshRenderer* tile = nullptr;
  MeshRenderer* standing = nullptr;
  Object* walker = nullptr;

  explicit Field(bool layered) {
    auto& renderer = h.world().Service<engine::Renderer>();
    renderer.SetDevice(engine::RenderDevice::CreateHeadless(240, 320));
    // Set before the first step, so the field without the layer never gets to build one.
    h.world().Service<engine::WorldRenderer>().keepStillLayer = layered;
    Object& c = h.world().CreateObject("Main Camera");
    c.setTag("MainCamera");
    c.transform().setRotation(Quaternion::Euler(55, 0, 0));
    // Puts (0, 0, 2) in the centre of the view from 60 units back; the rotation must already be
    // set, as forward() follows it.
    c.transform().setPosition(Vector3{0, 0, 2} - c.transform().forward() * 60);
    cam = &c.AddComponent<engine::Camera>();
    cam->orthographicSize = 12;
    auto player = engine::MakeMaterial("PlayerHex", Color::FromBytes(60, 110, 220));
    auto enemy = engine::MakeMaterial("EnemyHex", Color::FromBytes(210, 70, 60));
    auto unit = engine::MakeMaterial("Unit", Color::FromBytes(40, 200, 80));
    auto shadow = engine::MakeMaterial("Shadow", Color(0, 0, 0, 0.4f), true);
    for (int col = -1; col <= 1; ++col)
      for (int row = -1; row <= 1; ++row) {
        Object& t = h.world().CreateObject("Hex");
        // Columns lie 1.5 radii apart and rows two apothems, with odd columns shifted by one
        // apothem so the hexagons interlock. The test with & 1 holds for column -1 too: at row 0
        // it lands on x = -1.5 kR, z = kApothem.
        t.transform().setPosition({col * 1.5f * kR, 0, row * 2 * kApothem + (col & 1 ? kApothem : 0)});
        // Overwritten on each pass, so tile ends up as the last one, at column 1 and row 1, and
        // that is the one moved later.
        tile = &t.AddComponent<MeshRenderer>(PrimitiveType::HexPrism, row < 0 ? player : enemy);
      }
    // Three units tall and centred at y = 2, it spans 0.5 to 3.5 and so stands on the tiles' top.
    building = &Thing(PrimitiveType::Box, {3, 2, 3}, {2.5f, 3, 2.5f},
                      engine::MakeMaterial("Building", Color::FromBytes(230, 190, 60)));
    for (int i = 0; i < 4; ++i) {
      Vector3 at{-4.0f + 2.5f * i, 0.5f, -1.5f + (i % 2) * 3.0f};
      MeshRenderer& u = Thing(PrimitiveType::Capsule, at + Vector3{0, 1, 0}, {0.8f, 0.8f, 0.8f}, unit);
      if (i == 1) standing = &u;
      // The flattened cylinder is 0.02 tall and centred at 0.52, so its underside clears the tile
      // top at 0.5 by 0.01. It is an object of its own, so hiding the unit leaves its shadow in
      // place.
      Thing(PrimitiveType::Cylinder, at + Vector3{0, 0.02f, 0}, {1.4f, 0.01f, 1.4f}, shadow).depthBias = 0.5f;
    }
    // The walker crosses the field from left to right, behind the still shadow at x 1.
    Thing(PrimitiveType::Cylinder, {1, 0.52f, 4.5f}, {1.6f, 0.01f, 1.6f}, shadow).depthBias = 0.5f;
    walker = &h.world().CreateObject("Walker");
    // Body and shadow are children of the walker, so moving that one object carries both.
    Object& body = h.world().CreateObject("Body", &walker->transform());
    body.transform().setLocalPosition({0, 1, 0});
    body.AddComponent<MeshRenderer>(PrimitiveType::Capsule, unit);
    Object& blob = h.world().CreateObject("Blob", &walker->transform());
    blob.transform().setLocalScale({1.4f, 0.01f, 1.4f});
    auto& b = blob.AddComponent<MeshRenderer>(PrimitiveType::Cylinder, shadow);
    b.depthBias = 0.5f;
  }
  MeshRenderer& Thing(PrimitiveType type, Vector3 at, Vector3 scale, const engine::MaterialRef& m) {
    Object& o = h.world().CreateObject("Thing");
    o.transform().setPosition(at);
    o.transform().setLocalScale(scale);
    return o.AddComponent<MeshRenderer>(type, m);
  }
  // Position is worked out from n instead of added up, so equal n puts the walker in the same
  // place in both fields. Frame 150 puts it at (1, 0.5, 4), by the still shadow centred at z =
  // 4.5.
  std::vector<uint32_t> Frame(int n) {
    walker->transform().setPosition({-8.0f + 0.06f * n, 0.5f, 5.5f - 0.01f * n});
    h.Step();
    return h.world().Service<engine::Renderer>().device()->ReadPixels();
  }
  engine::WorldRenderer& world3d() { return h.world().Service<engine::WorldRenderer>(); }
};

// The same field drawn with and without the still layer, changed the same way at the same frames,
// gives the same pixels every frame, and the layer is drawn again after each change.
TEST(WorldLayer, DrawsTheSamePicturesAsDrawingEverythingAndFollowsEveryChange) {
  Field layered(true), whole(false);
  struct Change {
    int frame;
    const char* what;
    std::function<void(Field&)> apply;
  };
  // Frames must ascend, as only the next entry is looked at. They must also lie more than 50
  // apart, so that each change is checked before the following one takes its place: the change at
  // 60 is checked at 110, before the one at 125.
  const std::vector<Change> changes = {
      {60, "a still building recoloured", [](Field& f) { f.building->material()->color = Color::FromBytes(90, 40, 160); }},
      {125, "a tile moved", [](Field& f) { f.tile->transform().setPosition(f.tile->transform().position() + Vector3{0, 0.4f, 0}); }},
      {205, "a still unit hidden", [](Field& f) { f.standing->gameObject().SetActive(false); }},
      {270, "the camera moved", [](Field& f) { f.cam->transform().setPosition(f.cam->transform().position() + Vector3{1.5f, 0, 0}); }},
      {335, "the background changed", [](Field& f) { f.cam->backgroundColor = Color::FromBytes(80, 20, 20); }},
      {400, "the light turned", [](Field& f) { f.world3d().lightDirection = Quaternion::Euler(60, 40, 0) * Vector3::Forward(); }},
  };
  size_t next = 0;
  int buildsBefore = 0;
  bool behind = false;
  for (int n = 0; n < 460; ++n) {
    if (next < changes.size() && changes[next].frame == n) {
      SCOPED_TRACE(changes[next].what);
      // These stats are still those of the previous frame, since the change has not been applied
      // yet.
      EXPECT_GT(layered.world3d().stats().layered, 0) << "the layer was in use before the change";
      buildsBefore = layered.world3d().layerBuilds();
      changes[next].apply(layered);
      changes[next].apply(whole);
      ++next;
    }
    const auto a = layered.Frame(n), b = whole.Frame(n);
    ASSERT_EQ(a.size(), b.size());
    int differing = 0;
    // Counting the differing pixels keeps a failure down to one number instead of printing two
    // arrays of 76800 values.
    for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
    ASSERT_EQ(differing, 0) << "frame " << n;
    // Remembers whether anything was hidden on any frame, as the walker is behind something only
    // part of the time.
    behind = behind || layered.world3d().stats().hidden > 0;
    // The test of next comes first because next - 1 would wrap round to a huge index before the
    // first change.
    if (next > 0 && n == changes[next - 1].frame + 50) {
      EXPECT_GT(layered.world3d().layerBuilds(), buildsBefore) << changes[next - 1].what;
    }
  }
  EXPECT_EQ(next, changes.size());
  EXPECT_TRUE(behind) << "the walker never passed behind a still object";
  // Confirms that the reference pictures were drawn without a layer, so the comparison was between
  // two different ways of drawing.
  EXPECT_EQ(whole.world3d().layerBuilds(), 0);
}

}  // namespace
