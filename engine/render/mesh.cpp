#include "engine/render/mesh.h"

#include <array>
#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    bounds = {};
    return;
  }
  Vector3 lo = positions[0], hi = positions[0];
  for (Vector3 p : positions) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  bounds = Bounds::MinMax(lo, hi);
}

namespace {

// Collects vertices and triangles; each triangle is turned to face the way its vertex normals point,
// so the generators need not track winding, and slivers of no area are dropped.
class Builder {
 public:
  explicit Builder(std::string name) { mesh_.name = std::move(name); }

  int Vertex(Vector3 p, Vector3 n) {
    mesh_.positions.push_back(p);
    mesh_.normals.push_back(n.Normalized());
    return static_cast<int>(mesh_.positions.size()) - 1;
  }
  void Triangle(int a, int b, int c) {
    const auto& p = mesh_.positions;
    const auto& n = mesh_.normals;
    Vector3 face = Vector3::Cross(p[b] - p[a], p[c] - p[a]);
    if (face.SqrMagnitude() < 1e-14f) return;
    if (Vector3::Dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }
  void Quad(int a, int b, int c, int d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // Ends the current sub-mesh (the triangles added since the last call).
  void EndSubMesh() {
    int first = mesh_.subMeshes.empty() ? 0 : mesh_.subMeshes.back().firstIndex + mesh_.subMeshes.back().indexCount;
    mesh_.subMeshes.push_back({first, static_cast<int>(mesh_.indices.size()) - first});
  }
  Mesh Finish() {
    if (mesh_.subMeshes.empty()) EndSubMesh();
    mesh_.RecalculateBounds();
    return std::move(mesh_);
  }

  // A smooth surface of revolution about Y through profile rings (radius, height, normal in the
  // radius/height plane), top ring first.
  struct Ring {
    float radius, y, normalR, normalY;
  };
  void Revolve(const std::vector<Ring>& rings, int segments) {
    std::vector<int> prev;
    for (const Ring& ring : rings) {
      std::vector<int> cur;
      for (int s = 0; s < segments; ++s) {
        float a = 2 * Mathf::PI * s / segments;
        float c = std::cos(a), sn = std::sin(a);
        cur.push_back(Vertex({ring.radius * c, ring.y, ring.radius * sn}, {ring.normalR * c, ring.normalY, ring.normalR * sn}));
      }
      if (!prev.empty())
        for (int s = 0; s < segments; ++s) {
          int t = (s + 1) % segments;
          Quad(prev[s], prev[t], cur[t], cur[s]);
        }
      prev = std::move(cur);
    }
  }
  // A flat disc at height y facing up or down.
  void Cap(float radius, float y, bool up, int segments) {
    Vector3 n = up ? Vector3::Up() : Vector3::Down();
    int centre = Vertex({0, y, 0}, n);
    std::vector<int> rim;
    for (int s = 0; s < segments; ++s) {
      float a = 2 * Mathf::PI * s / segments;
      rim.push_back(Vertex({radius * std::cos(a), y, radius * std::sin(a)}, n));
    }
    for (int s = 0; s < segments; ++s) Triangle(centre, rim[s], rim[(s + 1) % segments]);
  }

 private:
  Mesh mesh_;
};

// Hemisphere rings around a centre height: the top one from its pole down to the equator, the bottom
// one from the equator down to its pole.
void AddHemisphere(std::vector<Builder::Ring>& rings, float radius, float centreY, int capRings, bool top) {
  for (int i = 0; i <= capRings; ++i) {
    float t = static_cast<float>(i) / capRings;  // 0 at the pole, 1 at the equator
    float theta = (top ? t : 1 - t) * Mathf::PI / 2;
    float s = std::sin(theta), c = std::cos(theta);
    rings.push_back({radius * s, centreY + radius * (top ? c : -c), s, top ? c : -c});
  }
}

}  // namespace

Mesh MakeHexPrism(float cornerRadius, float height, int topSplits) {
  Builder b("HexPrism");
  float top = height / 2, bottom = -height / 2;
  std::array<Vector3, 6> corner;
  for (int j = 0; j < 6; ++j) {
    float a = -60.0f * j * Mathf::Deg2Rad;
    corner[j] = {cornerRadius * std::cos(a), 0, cornerRadius * std::sin(a)};
  }
  // Top: each of the six sectors split into topSplits^2 triangles.
  int n = std::max(1, topSplits);
  Vector3 centre{0, top, 0};
  for (int j = 0; j < 6; ++j) {
    Vector3 u = corner[j] / static_cast<float>(n), v = corner[(j + 1) % 6] / static_cast<float>(n);
    std::vector<std::vector<int>> grid(n + 1);
    for (int i = 0; i <= n; ++i)
      for (int k = 0; i + k <= n; ++k) grid[i].push_back(b.Vertex(centre + u * float(i) + v * float(k), Vector3::Up()));
    for (int i = 0; i < n; ++i)
      for (int k = 0; i + k < n; ++k) {
        b.Triangle(grid[i][k], grid[i + 1][k], grid[i][k + 1]);
        if (i + k < n - 1) b.Triangle(grid[i + 1][k], grid[i + 1][k + 1], grid[i][k + 1]);
      }
  }
  b.EndSubMesh();
  // Sides split along the edge like the top, so a side under a neighbour's top sorts behind it.
  for (int j = 0; j < 6; ++j) {
    Vector3 p = corner[j], q = corner[(j + 1) % 6];
    Vector3 out = ((p + q) * 0.5f).Normalized();
    for (int k = 0; k < n; ++k) {
      Vector3 a = Vector3::Lerp(p, q, float(k) / n), c = Vector3::Lerp(p, q, float(k + 1) / n);
      b.Quad(b.Vertex({a.x, top, a.z}, out), b.Vertex({c.x, top, c.z}, out), b.Vertex({c.x, bottom, c.z}, out),
             b.Vertex({a.x, bottom, a.z}, out));
    }
  }
  int mid = b.Vertex({0, bottom, 0}, Vector3::Down());
  std::array<int, 6> rim;
  for (int j = 0; j < 6; ++j) rim[j] = b.Vertex({corner[j].x, bottom, corner[j].z}, Vector3::Down());
  for (int j = 0; j < 6; ++j) b.Triangle(mid, rim[j], rim[(j + 1) % 6]);
  b.EndSubMesh();
  return b.Finish();
}

Mesh MakeBox(Vector3 size) {
  Builder b("Box");
  Vector3 h = size * 0.5f;
  // Each face: its normal axis and two in-plane axes.
  const Vector3 normals[6] = {Vector3::Right(), Vector3::Left(), Vector3::Up(),
                              Vector3::Down(),  Vector3::Forward(), Vector3::Back()};
  for (Vector3 n : normals) {
    Vector3 u = std::fabs(n.y) > 0.5f ? Vector3::Right() : Vector3::Up();
    Vector3 v = Vector3::Cross(n, u);
    auto at = [&](float su, float sv) {
      Vector3 p = n + u * su + v * sv;
      return b.Vertex(Vector3::Scale(p, h), n);
    };
    b.Quad(at(-1, -1), at(1, -1), at(1, 1), at(-1, 1));
  }
  return b.Finish();
}

Mesh MakeSphere(float radius, int segments, int rings) {
  Builder b("Sphere");
  std::vector<Builder::Ring> profile;
  for (int i = 0; i <= rings; ++i) {
    float theta = Mathf::PI * i / rings;
    float s = std::sin(theta), c = std::cos(theta);
    profile.push_back({radius * s, radius * c, s, c});
  }
  b.Revolve(profile, segments);
  return b.Finish();
}

Mesh MakeCylinder(float radius, float height, int segments) {
  Builder b("Cylinder");
  b.Revolve({{radius, height / 2, 1, 0}, {radius, -height / 2, 1, 0}}, segments);
  b.Cap(radius, height / 2, true, segments);
  b.Cap(radius, -height / 2, false, segments);
  return b.Finish();
}

Mesh MakeCapsule(float radius, float height, int segments, int capRings) {
  Builder b("Capsule");
  float c = std::max(0.0f, height / 2 - radius);
  std::vector<Builder::Ring> profile;
  AddHemisphere(profile, radius, c, capRings, true);
  AddHemisphere(profile, radius, -c, capRings, false);
  b.Revolve(profile, segments);
  return b.Finish();
}

Mesh MakeCone(float radius, float height, int segments) {
  Builder b("Cone");
  // The side's normal leans up by the slope; the tip ring repeats one point with each segment's normal.
  Vector3 side = Vector3(height, radius, 0).Normalized();
  b.Revolve({{0, height / 2, side.x, side.y}, {radius, -height / 2, side.x, side.y}}, segments);
  b.Cap(radius, -height / 2, false, segments);
  return b.Finish();
}

std::shared_ptr<const Mesh> PrimitiveMesh(PrimitiveType type) {
  // Immutable once made; function-local statics are built once even with threads.
  static const std::array<std::shared_ptr<const Mesh>, 5> cache = {
      std::make_shared<const Mesh>(MakeHexPrism(kHexCornerRadius, 1.0f)),
      std::make_shared<const Mesh>(MakeBox(Vector3::One())),
      std::make_shared<const Mesh>(MakeCylinder(0.5f, 2.0f)),
      std::make_shared<const Mesh>(MakeSphere(0.5f)),
      std::make_shared<const Mesh>(MakeCapsule(0.5f, 2.0f)),
  };
  return cache[static_cast<size_t>(type)];
}

}  // namespace engine
