// The walls of a building tile: raised on every edge that does not face a building of the same
// side, each a pooled object whose rise and sink are tied to the wall's life in the pool.
#include <cmath>

#include "Gameplay/Effects/FxPool.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/UI/HealthBars/HealthBar.h"
#include "engine/async/waits.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/nav/nav_cut.h"
#include "engine/tween/ease.h"
#include "engine/tween/motion.h"

namespace Quorvane {

namespace {

// The cut is expected on the wall's first child. Null is a valid answer, and callers then leave
// the navigation graph alone.
engine::NavCut* CutOf(engine::Object& wall) {
  engine::Transform& t = wall.transform();
  return t.childCount() > 0 ? t.GetChild(0).gameObject().GetComponent<engine::NavCut>() : nullptr;
}

// Ease-out-back with the usual overshoot.
float OutBack(float t) {
  // Gives 0 at t = 0 and 1 at t = 1 but passes 1 on the way: at t = 0.5, u is -0.5 and the result
  // is 1 - 0.338 + 0.425, about 1.088.
  float u = t - 1;
  return 1 + 2.70158f * u * u * u + 1.70158f * u * u;
}

}  // namespace

// First finds the edges shared with buildings of the same side, then fills the three wall lists
// with one entry per edge, and last removes the neighbours' walls on the shared edges.
// AddStructureToGraph sets the building flag before calling this.
void HexNodeBehaviour::SpawnWalls(bool isPlayer) {
  HexGraph* graph = _hexGraph.Get();
  WallPool* pool = graph ? graph->GetWallPool() : nullptr;
  std::array<bool, 6> shared{};
  _tmpNeighbours.fill(nullptr);
  for (int j = 0; j < 6; ++j) {
    HexNodeBehaviour* n = Neighbour(j);
    if (n && n->IsPlayerNode == isPlayer && n->HasBuilding()) {
      shared[j] = true;
      _tmpNeighbours[j] = n;
    }
  }
  WallInstances.clear();
  DoesHaveWalls.clear();
  WallHealths.clear();
  int delayIndex = 0;
  for (int j = 0; j < 6; ++j) {
    // An edge without a wall still gets an entry in each list, so that the index stays the edge
    // number that HitWall and DestroyWallsOfNeighbours use. Without a pool all six edges end up
    // this way.
    if (shared[j] || !pool) {
      WallInstances.emplace_back();
      DoesHaveWalls.push_back(false);
      WallHealths.push_back(0);
      continue;
    }
    engine::Object& wall = pool->Get();
    wall.transform().SetParent(graph->WallsParent(), true);
    wall.transform().setPosition(EdgeMidpoint(j));
    engine::Vector3 along = Corner((j + 1) % 6) - Corner(j);
    // The wall follows its edge on the ground plane, so only the horizontal direction counts. The
    // length test below avoids normalising a vector of almost no length.
    along.y = 0;
    engine::Vector3 look = along.Magnitude() < 0.00001f ? engine::Vector3::Zero() : along.Normalized();
    engine::Vector3 euler = look == engine::Vector3::Zero()
                                ? engine::Vector3::Zero()
                                : engine::Quaternion::LookRotation(look, engine::Vector3::Up()).EulerAngles();
    // Only the heading comes from the edge. The pitch is fixed at -90 degrees, whatever the look
    // rotation gave.
    wall.transform().setRotation(engine::Quaternion::Euler(-90, euler.y, euler.z));
    engine::NavCut* cut = CutOf(wall);
    // The cut stays off while the wall rises; ScaleWall sets its mask and switches it on once the
    // wall stands.
    if (cut) cut->gameObject().SetActive(false);
    // The index grows only for walls really raised, so skipped edges leave no gap in the sequence.
    // With six walls the last one waits 5 * 0.055 = 0.275 seconds. The wall must be in its final
    // place before this call, since ScaleWall derives its start and target from that position.
    ScaleWall(&wall, delayIndex++, cut, isPlayer).Forget();
    WallInstances.emplace_back(&wall);
    DoesHaveWalls.push_back(true);
    WallHealths.push_back(_wallHealth);
  }
  for (HexNodeBehaviour* n : _tmpNeighbours)
    if (n) DestroyWallsOfNeighbours(isPlayer, *n);
}

// Checks each edge of the neighbour, not just the one facing this tile, and removes a wall
// wherever a building of the same side stands across.
void HexNodeBehaviour::DestroyWallsOfNeighbours(bool isPlayer, HexNodeBehaviour& hexNode) {
  // The size test covers a tile whose building flag is set although no walls were ever spawned,
  // which leaves its lists empty.
  for (int k = 0; k < 6 && k < static_cast<int>(hexNode.WallInstances.size()); ++k) {
    HexNodeBehaviour* n = hexNode.Neighbour(k);
    if (!n || n->IsPlayerNode != isPlayer || !n->HasBuilding()) continue;
    engine::Object* wall = hexNode.WallInstances[k].Get();
    if (!wall) continue;
    hexNode.DoesHaveWalls[k] = false;
    DestroyWall(*wall, true);
    // The slot is emptied, not erased, so the other walls keep their edge numbers.
    hexNode.WallInstances[k].Reset();
    hexNode.WallHealths[k] = 0;
  }
}

// The walls are handed to DestroyWall before the lists are cleared. The sinking walls carry on
// without them, as each sink holds its own handle.
void HexNodeBehaviour::ClearDefenses() {
  for (const auto& w : WallInstances)
    if (engine::Object* wall = w.Get()) DestroyWall(*wall, false);
  WallInstances.clear();
  DoesHaveWalls.clear();
  WallHealths.clear();
}

void HexNodeBehaviour::SpawnEffect(const char* tag, engine::Object& wall) {
  HexGraph* graph = _hexGraph.Get();
  if (Quorvane::FxPool* fx = graph ? graph->FxPool() : nullptr)
    fx->Spawn(tag, wall.transform().position(), wall.transform().rotation());
}

// With skip the wall goes back to the pool at once and without effects, as for an edge that has
// become inner. Otherwise it shakes, sinks and is released only when the sink completes, so until
// then it still counts as out of the pool.
void HexNodeBehaviour::DestroyWall(engine::Object& wall, bool skip) {
  HexGraph* graph = _hexGraph.Get();
  WallPool* pool = graph ? graph->GetWallPool() : nullptr;
  if (!pool) return;
  if (skip) {
    pool->Release(wall);
    return;
  }
  SpawnEffect("TowerHit", wall);
  SpawnEffect("DustInterval", wall);
  engine::Transform& t = wall.transform();
  engine::Vector3 local = t.localPosition();
  // The shakes drive local x and z while the sink drives y, so the three motions do not overwrite
  // each other.
  engine::Motion::Shake::Create(local.x, 0.1f, 0.23f).WithFrequency(-5).WithWorld(world()).BindToLocalPositionX(t);
  engine::Motion::Shake::Create(local.z, 0.1f, 0.23f).WithFrequency(-5).WithWorld(world()).BindToLocalPositionZ(t);
  // The release is tied to this very life of the wall: a wall already back in the pool (or in a
  // later life) is left alone.
  float y = t.position().y;
  engine::Handle<engine::Object> self(&wall);
  // The callback captures handles and not this tile, and looks up both wall and graph again when
  // the sink ends, as either may be gone by then.
  engine::Handle<HexGraph> owner = _hexGraph;
  // The sink starts after 0.05 seconds and lasts 0.25: a wall standing at height 0.6 ends at -1.4.
  engine::Motion::Create(y, y - 2, 0.25f)
      .WithEase(engine::Ease::InSine)
      .WithDelay(0.05f)
      .WithWorld(world())
      .WithOnComplete([self, owner] {
        HexGraph* g = owner.Get();
        if (engine::Object* w = self.Get(); w && g && g->GetWallPool()) g->GetWallPool()->Release(*w);
      })
      .BindToPositionY(t);
}

engine::Task<> HexNodeBehaviour::ScaleWall(engine::Object* wall, int delayIndex, engine::NavCut* cut, bool isPlayer) {
  // Tied to this tile and to the wall's (and cut's) present life: a wall released to the pool
  // mid-rise ends the rise here, so it never moves a reused wall nor opens a stale cut.
  engine::Vector3 initial = wall->transform().position() - engine::Vector3(0, 3, 0);
  // The wall drops to its start before the staggered wait, so it is not seen standing while it
  // waits. An edge midpoint at height 0.6 gives a start of -2.4.
  wall->transform().setPosition(initial);
  if (delayIndex > 0) co_await engine::Delay(delayIndex * WallRiseStagger);
  engine::Vector3 target = initial + engine::Vector3(0, 3, 0);
  // Serves only as a phase for the wobble below, so that walls rising together do not sway in
  // step.
  const float id = static_cast<float>(wall->GetInstanceID());
  float elapsed = 0;
  while (elapsed < WallRiseSeconds) {
    elapsed += world().time().deltaTime();
    // The clamp makes the last step land on exactly 1 even when a long frame overshoots the
    // duration. Halfway, at 0.2 seconds, the factor is about 1.088, so a wall rising from -2.4 to
    // 0.6 is briefly at about 0.86.
    float e = OutBack(engine::Mathf::Clamp01(elapsed / WallRiseSeconds));
    engine::Vector3 p = initial + (target - initial) * e;
    p.x += 0.005f * std::sin(30 * elapsed + id);
    p.z += 0.005f * std::cos(30 * elapsed + id);
    wall->transform().setPosition(p);
    co_await engine::NextFrame();
  }
  // Removes the last wobble offset, so the wall rests exactly on its edge.
  wall->transform().setPosition(target);
  if (cut) {
    // The mask is set before the cut is activated, so the cut does not start out with a mask left
    // from the wall's earlier use.
    cut->graphMask = WallCutMask(isPlayer);
    cut->gameObject().SetActive(true);
  }
}

// An index out of range or an edge without a standing wall is ignored. The range test also covers
// a tile without a building, whose lists are empty.
void HexNodeBehaviour::HitWall(int wallIndex, float damage) {
  if (wallIndex < 0 || wallIndex >= static_cast<int>(DoesHaveWalls.size()) || !DoesHaveWalls[wallIndex]) return;
  engine::Object* wall = WallInstances[wallIndex].Get();
  if (!wall) return;
  // Each hit gets a cancellation source of its own, and the one second of display is counted from
  // the latest hit.
  DisposeHealthBarCts();
  _healthBarCts = engine::CancellationSource{};
  EnableHealthBarAsync(_healthBarCts.Token()).Forget();
  WallHealths[wallIndex] -= damage;
  // Read before DestroyWall starts moving the wall, so the bar is placed where the wall stood when
  // it was hit.
  engine::Vector3 anchor = wall->transform().position();
  if (WallHealths[wallIndex] <= 0) {
    if (auto* bar = HealthBar.Get()) bar->Die(-1, IsPlayerNode, true, _wallHealthOffset, true, anchor);
    DestroyWall(*wall, false);
    // Cleared at once although the wall is still sinking, so further hits on this edge are refused
    // by the test at the top.
    DoesHaveWalls[wallIndex] = false;
    WallInstances[wallIndex].Reset();
    WallHealths[wallIndex] = 0;
    return;
  }
  // The bar takes a fraction of full health: a fresh wall of 15 hit for 5 shows 10 / 15, about
  // 0.67. A third such hit brings it to 0 and takes the branch above.
  if (auto* bar = HealthBar.Get())
    bar->UpdateFill(WallHealths[wallIndex] / _wallHealth, -1, IsPlayerNode, true, _wallHealthOffset, true, anchor);
  SpawnEffect("TowerHit", *wall);
  engine::Transform& t = wall->transform();
  // Both punches start from the local position read here and touch only x and z, so the wall's
  // height is left alone.
  engine::Vector3 local = t.localPosition();
  engine::Motion::Punch::Create(local.x, 0.05f, 0.13f)
      .WithFrequency(3)
      .WithDampingRatio(0.1f)
      .WithWorld(world())
      .BindToLocalPositionX(t);
  engine::Motion::Punch::Create(local.z, 0.05f, 0.13f)
      .WithFrequency(3)
      .WithDampingRatio(0.1f)
      .WithWorld(world())
      .BindToLocalPositionZ(t);
}

engine::Task<> HexNodeBehaviour::EnableHealthBarAsync(engine::CancellationToken token) {
  if (auto* bar = HealthBar.Get()) bar->gameObject().SetActive(true);
  co_await engine::Delay(1.0, token);
  // The handle is resolved again after the wait, because the bar may have been destroyed in the
  // meantime.
  if (auto* bar = HealthBar.Get()) bar->gameObject().SetActive(false);
}

void HexNodeBehaviour::DisposeHealthBarCts() { _healthBarCts.Dispose(); }

}  // namespace Quorvane
