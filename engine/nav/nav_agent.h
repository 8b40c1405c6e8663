#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/math/vector.h"
#include "engine/nav/nav_graph.h"
#include "engine/nav/nav_search.h"

namespace engine {

class Pathfinding;

// Walks its object along a graph toward a destination at the navigation step. It moves in the ground
// plane and keeps its height. Paths are searched by the path-finding service within its per-frame
// budget; until then the request is pending and the agent goes on along the path it had.
class NavAgent : public Component {
 public:
  // Settings, read at every navigation step.
  float maxSpeed = 3.5f;            // metres per scaled second
  bool canMove = true;              // false stops the walk but keeps the path up to date
  bool updateRotation = true;       // turn toward the travel direction
  float rotationSpeed = 720;        // degrees per second
  // Once at the end, turn to the followed target's own facing.
  bool alignWithTargetRotation = false;
  GraphMask graphMask = kAllGraphs;
  // A destination that moves farther than this from the one the path was made for is searched again.
  float repathDistance = 0.25f;
  // A destination off the walkable cells is served by the nearest walkable cell this close to it
  // that the agent can reach; farther than this the agent gets no path.
  float endSnapDistance = 2;

  void SetDestination(Vector3 point);
  // Follows an object's position until another destination is given; a destroyed target leaves the
  // destination where the target was last seen.
  void SetTarget(Object* target);
  void ClearDestination();
  bool hasDestination() const { return hasDestination_; }
  Vector3 destination() const;
  Object* target() const { return target_.Get(); }

  // Puts the agent at p at once, dropping its path (a new one is searched if it has a destination).
  void Teleport(Vector3 p);
  // Asks for a new path at the next navigation step.
  void SearchPath();

  bool pathPending() const { return queued_; }
  bool hasPath() const { return hasPath_; }
  bool reachedEndOfPath() const { return hasPath_ && next_ >= path_.corners.size(); }
  // Along the path from the agent's position; 0 without a path.
  float remainingDistance() const;
  // The corners still ahead, the last one the end of the path.
  std::vector<Vector3> remainingCorners() const;
  Vector3 position() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Pathfinding;
  void DropPath();
  void AdoptPath(NavPath path, Vector3 madeFor, uint64_t graphVersion);
  void Walk(float dt);
  void Face(Vector3 direction, float dt);

  bool hasDestination_ = false;
  Vector3 point_;
  Handle<Object> target_;
  bool following_ = false;

  bool queued_ = false;
  bool wantsPath_ = false;     // ask the service at its next step
  bool failed_ = false;        // the last search found no way
  bool hasPath_ = false;
  NavPath path_;
  size_t next_ = 0;            // index of the corner being walked to
  Vector3 pathDestination_;    // the destination the path or request was made for
  GraphMask pathMask_ = 0;
  uint64_t pathGraphVersion_ = 0;
};

}  // namespace engine
