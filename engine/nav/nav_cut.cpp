/*
 * Computes the outline that a cut's local shape casts on the ground, and registers the component
 * with the path-finding service while it is enabled. The setters change fields alone; Footprint
 * works from those and the current transform when it is called.
 */
#include "engine/nav/nav_cut.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/nav/pathfinding.h"

namespace engine {

void NavCut::SetBox(Vector3 centre, Vector3 edges) {
  shape = Shape::Box;
  center = centre;
  size = edges;
}

void NavCut::SetCircle(Vector3 centre, float r) {
  shape = Shape::Circle;
  center = centre;
  radius = r;
}

void NavCut::SetHexagon(Vector3 centre, float circumradius, float cornerAngleDeg) {
  shape = Shape::Hexagon;
  center = centre;
  radius = circumradius;
  cornerAngle = cornerAngleDeg;
}

NavFootprint NavCut::Footprint() const {
  Matrix4x4 m = transform().localToWorldMatrix();
  auto flat = [&](Vector3 local) {
    Vector3 w = m.MultiplyPoint3x4(local);
    return Vector2{w.x, w.z};
  };
  switch (shape) {
    case Shape::Circle: {
      Vector3 s = transform().lossyScale();
      // A circle stays a circle under uneven scale, sized by the larger ground axis: radius 0.5 at
      // scale (2, 1, -3) gives 1.5.
      return NavFootprint::Circle(flat(center), radius * std::max(std::fabs(s.x), std::fabs(s.z)));
    }
    case Shape::Hexagon: {
      std::vector<Vector2> pts;
      for (int j = 0; j < 6; ++j) {
        float a = (cornerAngle - 60.0f * j) * 3.14159265358979f / 180.0f;
        pts.push_back(flat(center + Vector3{radius * std::cos(a), 0, radius * std::sin(a)}));
      }
      return NavFootprint::Convex(std::move(pts));
    }
    case Shape::Box:
    default: {
      std::vector<Vector2> pts;
      Vector3 h = size * 0.5f;
      // The bits of i pick the signs, so i = 5 is +x, -y, +z. Both heights are needed because a
      // tilted box can reach past its base.
      for (int i = 0; i < 8; ++i)
        pts.push_back(flat(center + Vector3{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z}));
      return NavFootprint::Convex(std::move(pts));
    }
  }
}

void NavCut::OnEnable() { world().Service<Pathfinding>().Register(*this); }

void NavCut::OnDisable() {
  if (auto* p = world().FindService<Pathfinding>()) p->Unregister(*this);
}

}  // namespace engine
