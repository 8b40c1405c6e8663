#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/nav/nav_graph.h"
#include "engine/nav/nav_shape.h"

namespace engine {

// Takes the ground under its shape out of the graphs in its mask while it is active and enabled.
// The shape lives in the object's local space; its outline seen from above is what cuts, and every
// cell it covers is blocked (conservative, so a chain of thin walls seals what it crosses). A shape
// needs some width: one with none covers nothing. Changes take effect at the next navigation step.
class NavCut : public Component {
 public:
  enum class Shape { Box, Circle, Hexagon };

  Shape shape = Shape::Box;
  Vector3 center;            // local
  Vector3 size{1, 1, 1};     // box edge lengths, local
  float radius = 0.5f;       // circle radius or hexagon circumradius, local
  float cornerAngle = 0;     // hexagon: corner j at cornerAngle − 60·j degrees from local +X toward +Z
  GraphMask graphMask = kAllGraphs;
  // A move or turn that shifts the outline by less than this keeps the outline already applied.
  float updateDistance = 0.05f;

  void SetBox(Vector3 centre, Vector3 edges);
  void SetCircle(Vector3 centre, float r);
  void SetHexagon(Vector3 centre, float circumradius, float cornerAngleDeg = 0);

  // The outline in world (x, z) from the current transform.
  NavFootprint Footprint() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Pathfinding;
  bool applied_ = false;
  GraphMask appliedMask_ = 0;
  NavFootprint appliedShape_;
  uint64_t signature_ = 0;  // transforms and shape when the outline was last measured
};

}  // namespace engine
