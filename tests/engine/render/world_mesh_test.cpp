#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/testing/harness.h"

namespace {

using engine::Mesh;
using engine::MeshRenderer;
using engine::PrimitiveType;
using engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Volume by the divergence theorem: positive only when the surface is closed and wound outward.
float SignedVolume(const Mesh& m) {
  double v = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    v += Vector3::Dot(a, Vector3::Cross(b, c)) / 6.0;
  }
  return static_cast<float>(v);
}

struct PrimitiveCase {
  std::shared_ptr<const Mesh> mesh;
  Vector3 size;
  float volume;
  float volumeTolerance;  // tessellation loses a little of a curved volume
};

TEST(WorldMesh, PrimitivesAreClosedOutwardAndSizedAsDocumented) {
  const float pi = engine::Mathf::PI;
  const float r = engine::kHexCornerRadius;
  const PrimitiveCase cases[] = {
      {engine::PrimitiveMesh(PrimitiveType::HexPrism), {2 * r, 1, 2 * r * std::sin(pi / 3)},
       1.5f * std::sqrt(3.0f) * r * r, 1e-3f},
      {engine::PrimitiveMesh(PrimitiveType::Box), {1, 1, 1}, 1, 1e-4f},
      {engine::PrimitiveMesh(PrimitiveType::Sphere), {1, 1, 1}, pi / 6, 0.05f},
      {engine::PrimitiveMesh(PrimitiveType::Cylinder), {1, 2, 1}, pi * 0.25f * 2, 0.03f},
      {engine::PrimitiveMesh(PrimitiveType::Capsule), {1, 2, 1}, pi * 0.25f * 1 + pi / 6, 0.05f},
      {std::make_shared<const Mesh>(engine::MakeCone(0.5f, 1)), {1, 1, 1}, pi * 0.25f / 3, 0.03f},
      {std::make_shared<const Mesh>(engine::MakeCone(0.5f, 1, 4)), {1, 1, 1}, 0.5f / 3, 1e-4f},
  };
  for (const auto& c : cases) {
    const auto& mesh = c.mesh;
    SCOPED_TRACE(mesh->name);
    ASSERT_FALSE(mesh->indices.empty());
    ExpectNear(mesh->bounds.center, Vector3::Zero());
    ExpectNear(mesh->bounds.size(), c.size, 1e-3f);
    float v = SignedVolume(*mesh);
    EXPECT_NEAR(v / c.volume, 1.0f, c.volumeTolerance);
    // Every triangle of these convex shapes faces away from the centre, and its vertex normals agree.
    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
      int a = mesh->indices[i], b = mesh->indices[i + 1], d = mesh->indices[i + 2];
      Vector3 pa = mesh->positions[a], pb = mesh->positions[b], pc = mesh->positions[d];
      Vector3 face = Vector3::Cross(pb - pa, pc - pa);
      ASSERT_GT(Vector3::Dot(face, (pa + pb + pc) / 3), 0) << "triangle " << i / 3;
      ASSERT_GT(Vector3::Dot(face, mesh->normals[a]), 0) << "triangle " << i / 3;
    }
    int covered = 0;
    for (const auto& s : mesh->subMeshes) covered += s.indexCount;
    EXPECT_EQ(covered, static_cast<int>(mesh->indices.size()));
  }
  EXPECT_EQ(engine::PrimitiveMesh(PrimitiveType::Box), engine::PrimitiveMesh(PrimitiveType::Box));
}

TEST(WorldMesh, HexCornersSitWhereTheTilesPutThem) {
  auto hex = engine::PrimitiveMesh(PrimitiveType::HexPrism);
  ASSERT_EQ(hex->subMeshes.size(), 2u);
  // Corner j at -60 j degrees from +X, the first on +X; so edges run from 30 + 60k degrees midpoints.
  for (int j = 0; j < 6; ++j) {
    float a = -60.0f * j * engine::Mathf::Deg2Rad;
    Vector3 want{engine::kHexCornerRadius * std::cos(a), 0.5f, engine::kHexCornerRadius * std::sin(a)};
    bool found = false;
    for (Vector3 p : hex->positions) found = found || (p - want).Magnitude() < 1e-4f;
    EXPECT_TRUE(found) << "corner " << j;
  }
  // The top is split finely: no triangle of it is longer than a third of the radius plus change.
  const auto& top = hex->subMeshes[0];
  for (int i = top.firstIndex; i < top.firstIndex + top.indexCount; i += 3)
    for (int k = 0; k < 3; ++k) {
      Vector3 p = hex->positions[hex->indices[i + k]], q = hex->positions[hex->indices[i + (k + 1) % 3]];
      ASSERT_LT((p - q).Magnitude(), engine::kHexCornerRadius / 3 + 1e-3f);
      ASSERT_NEAR(p.y, 0.5f, 1e-6f);
    }
}

TEST(WorldMesh, BoundsOfAScaledRotatedBoxUnderAParent) {
  engine::testing::Harness h;
  engine::Object& parent = h.world().CreateObject("parent");
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setLocalScale({2, 2, 2});
  engine::Object& o = h.world().CreateObject("box", &parent.transform());
  o.transform().setLocalPosition({1, 1, 0});
  o.transform().setLocalScale({2, 1, 4});
  o.transform().setLocalRotation(engine::Quaternion::Euler(0, 90, 0));
  auto& r = o.AddComponent<MeshRenderer>(PrimitiveType::Box);
  engine::Bounds b = r.bounds();
  // Yaw 90 swaps x and z: local size (2, 1, 4) becomes (4, 1, 2), then the parent doubles it.
  ExpectNear(b.center, {12, 2, 0});
  ExpectNear(b.size(), {8, 2, 4});
  o.transform().setLocalRotation(engine::Quaternion::Euler(0, 45, 0));
  float d = 2 * (1 + 2) * std::sqrt(0.5f) * 2;  // (x + z) / sqrt 2, doubled
  ExpectNear(r.bounds().size(), {d, 2, d});
}

TEST(WorldMesh, MaterialsShareSwapAndRestore) {
  engine::testing::Harness h;
  auto player = engine::MakeMaterial("Player", engine::Color::Blue());
  auto enemy = engine::MakeMaterial("Enemy", engine::Color::Red());
  auto highlight = engine::MakeMaterial("Highlight", engine::Color::White(), true);
  auto& a = h.world().CreateObject("a").AddComponent<MeshRenderer>(PrimitiveType::HexPrism, player);
  auto& b = h.world().CreateObject("b").AddComponent<MeshRenderer>(PrimitiveType::HexPrism, player);

  // A shared material changed once shows on both.
  player->color = engine::Color::Green();
  EXPECT_EQ(a.sharedMaterial()->color, engine::Color::Green());
  EXPECT_EQ(b.sharedMaterial(), player);

  // Swap and restore bring back the very same shared material.
  a.SwapMaterial(0, highlight);
  EXPECT_EQ(a.sharedMaterial(), highlight);
  EXPECT_TRUE(a.isSwapped(0));
  a.SwapMaterial(0, enemy);  // swapping again keeps the first original
  a.RestoreMaterial(0);
  EXPECT_EQ(a.sharedMaterial(), player);
  EXPECT_FALSE(a.isSwapped(0));
  a.RestoreMaterial(0);  // nothing to restore
  EXPECT_EQ(a.sharedMaterial(), player);

  // Every slot at once, as a see-through look does.
  b.SetSharedMaterials({player, enemy});
  b.SwapAllMaterials(highlight);
  EXPECT_EQ(b.sharedMaterials(), (std::vector<engine::MaterialRef>{highlight, highlight}));
  b.RestoreMaterials();
  EXPECT_EQ(b.sharedMaterials(), (std::vector<engine::MaterialRef>{player, enemy}));

  // An own copy: changing it leaves the shared one alone, and later shared changes no longer show.
  engine::Material* own = a.material();
  ASSERT_NE(own, nullptr);
  own->color = engine::Color::Black();
  EXPECT_EQ(player->color, engine::Color::Green());
  player->color = engine::Color::White();
  EXPECT_EQ(a.sharedMaterial()->color, engine::Color::Black());
  EXPECT_EQ(a.material(), own);  // copied once
  // A swap over an own copy gives the copy back.
  a.SwapMaterial(0, highlight);
  a.RestoreMaterial(0);
  EXPECT_EQ(a.material(), own);

  // SetMaterial takes a value into a slot past the end.
  a.SetMaterial(2, engine::Material{"Extra", engine::Color::Red()});
  ASSERT_EQ(a.sharedMaterials().size(), 3u);
  EXPECT_EQ(a.sharedMaterial(1), nullptr);
  EXPECT_EQ(a.sharedMaterial(2)->name, "Extra");
}

}  // namespace
