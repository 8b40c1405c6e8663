#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/vector.h"

namespace engine {

// A range of a mesh's triangles drawn with one material slot.
struct SubMesh {
  int firstIndex = 0;
  int indexCount = 0;
};

// Triangles in the mesh's local space. Winding: Cross(b - a, c - a) points out of the surface
// (clockwise seen from the front, left-handed). Hard edges repeat their vertices with each face's normal.
struct Mesh {
  std::string name;
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;
  std::vector<int> indices;
  std::vector<SubMesh> subMeshes;
  Bounds bounds;

  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  // Recomputes bounds from the positions.
  void RecalculateBounds();
};

enum class PrimitiveType { HexPrism, Box, Cylinder, Sphere, Capsule };

// Circumradius of the battle tiles (3 widened by 1.025).
inline constexpr float kHexCornerRadius = 3.075f;

// The primitives, generated once and shared, centred on the origin:
// - HexPrism: corner radius kHexCornerRadius, height 1 (y -0.5..0.5); corner 0 on +X, the others every
//   60 degrees, so two edges run parallel to X (the tiles' layout, edge midpoints at 30 + 60k degrees).
//   Sub-mesh 0 is the top face, sub-mesh 1 the sides and bottom. The top and sides are finely split
//   so that depth sorting holds against what stands on a tile and against neighbouring tiles.
// - Box: 1 x 1 x 1. Sphere: diameter 1. Cylinder and Capsule: diameter 1, height 2 along Y.
std::shared_ptr<const Mesh> PrimitiveMesh(PrimitiveType type);

// Builders behind the primitives, for other sizes.
Mesh MakeHexPrism(float cornerRadius, float height, int topSplits = 3);
Mesh MakeBox(Vector3 size);
Mesh MakeSphere(float radius, int segments = 16, int rings = 10);
Mesh MakeCylinder(float radius, float height, int segments = 16);
Mesh MakeCapsule(float radius, float height, int segments = 16, int capRings = 4);
// Base disc of the radius at -height/2, tip at +height/2; four segments make a pyramid.
Mesh MakeCone(float radius, float height, int segments = 16);

}  // namespace engine
