/*
 * Moves an agent along a path on the ground plane towards a point or a followed object. Setting a
 * destination raises wantsPath_, AdoptPath stores a finished path, and Walk then spends each
 * step's travel on its corners. Dropping the path also clears the failure mark, which otherwise
 * keeps the destination setters from asking for a search.
 */
#include "engine/nav/nav_agent.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/math/quaternion.h"
#include "engine/nav/pathfinding.h"

namespace engine {

namespace {
// Ignores height, as Walk does, so slopes add nothing to distances.
float Flat(Vector3 a, Vector3 b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

void NavAgent::SetDestination(Vector3 point) {
  hasDestination_ = true;
  point_ = point;
  target_.Reset();
  following_ = false;
  // While a path is held or a failure is marked, only the destination changes here; SearchPath
  // asks regardless.
  if (!hasPath_ && !failed_) wantsPath_ = true;
}

void NavAgent::SetTarget(Object* target) {
  if (!target) {
    ClearDestination();
    return;
  }
  hasDestination_ = true;
  target_ = Handle<Object>(target);
  following_ = true;
  // Remembers where the target stood, so destination() still has an answer once the handle no
  // longer resolves.
  point_ = target->transform().position();
  if (!hasPath_ && !failed_) wantsPath_ = true;
}

void NavAgent::ClearDestination() {
  hasDestination_ = false;
  target_.Reset();
  following_ = false;
  wantsPath_ = false;
  DropPath();
}

Vector3 NavAgent::destination() const {
  if (following_)
    if (Object* t = target_.Get()) return t->transform().position();
  return point_;
}

void NavAgent::Teleport(Vector3 p) {
  transform().setPosition(p);
  // The old corners lead on from the former position, so a fresh search is needed if there is a
  // destination.
  DropPath();
  wantsPath_ = hasDestination_;
}

void NavAgent::SearchPath() { wantsPath_ = hasDestination_; }

Vector3 NavAgent::position() const { return transform().position(); }

float NavAgent::remainingDistance() const {
  if (!hasPath_ || next_ >= path_.corners.size()) return 0;
  float sum = Flat(position(), path_.corners[next_]);
  for (size_t i = next_ + 1; i < path_.corners.size(); ++i) sum += Flat(path_.corners[i - 1], path_.corners[i]);
  return sum;
}

std::vector<Vector3> NavAgent::remainingCorners() const {
  if (!hasPath_ || next_ >= path_.corners.size()) return {};
  return {path_.corners.begin() + static_cast<long>(next_), path_.corners.end()};
}

void NavAgent::OnEnable() {
  world().Service<Pathfinding>().Register(*this);
  // OnDisable dropped the path, so an agent that still has a destination must ask again.
  wantsPath_ = hasDestination_;
}

void NavAgent::OnDisable() {
  if (auto* p = world().FindService<Pathfinding>()) p->Unregister(*this);
  DropPath();
}

void NavAgent::DropPath() {
  hasPath_ = false;
  failed_ = false;
  path_.corners.clear();
  next_ = 0;
}

// A path with a single corner starts with next_ past its end, so there is nothing to walk.
void NavAgent::AdoptPath(NavPath path, Vector3 madeFor, uint64_t graphVersion) {
  path_ = std::move(path);
  hasPath_ = true;
  failed_ = false;
  // corners[0] is where the agent stood when the search ran.
  next_ = path_.corners.size() > 1 ? 1 : path_.corners.size();
  pathDestination_ = madeFor;
  pathGraphVersion_ = graphVersion;
}

void NavAgent::Walk(float dt) {
  if (!hasPath_) return;
  if (canMove && next_ < path_.corners.size()) {
    Vector3 pos = position();
    // With maxSpeed 4 and dt 0.5 the budget is 2: a corner 1.5 away is reached and the remaining
    // 0.5 goes towards the next one.
    float budget = maxSpeed * dt;
    Vector3 heading;
    // Spend the frame's travel along the corners; the last one is landed on exactly.
    while (budget > 0 && next_ < path_.corners.size()) {
      Vector3 c = path_.corners[next_];
      float dx = c.x - pos.x, dz = c.z - pos.z;
      float d = std::sqrt(dx * dx + dz * dz);
      // Corners already underfoot give no direction, so the heading of the last real leg is kept.
      if (d > 1e-6f) heading = {dx, 0, dz};
      if (d <= budget) {
        // Only x and z change; the agent's height is left alone.
        pos.x = c.x, pos.z = c.z;
        budget -= d;
        ++next_;
      } else {
        // Here d exceeds a positive budget, so the division cannot be by zero.
        pos.x += dx / d * budget, pos.z += dz / d * budget;
        budget = 0;
      }
    }
    transform().setPosition(pos);
    if (updateRotation && heading.SqrMagnitude() > 0) Face(heading, dt);
  }
  if (alignWithTargetRotation && updateRotation && reachedEndOfPath() && following_)
    if (Object* t = target_.Get()) Face(t->transform().forward(), dt);
}

void NavAgent::Face(Vector3 direction, float dt) {
  // Flattened so that the agent turns only about the vertical and stays upright.
  direction.y = 0;
  if (direction.SqrMagnitude() < 1e-12f) return;
  Quaternion want = Quaternion::LookRotation(direction.Normalized());
  // rotationSpeed is in degrees per unit of dt, as RotateTowards takes its limit in degrees.
  transform().setRotation(Quaternion::RotateTowards(transform().rotation(), want, rotationSpeed * dt));
}

}  // namespace engine
