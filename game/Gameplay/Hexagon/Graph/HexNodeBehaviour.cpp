/*
 * Keeps one tile's owner, building flag and neighbour counts in step with the shared sets and
 * counters held by HexGraph. Awake must run first, because it finds the graph on the parent object
 * and computes the points that walls are later placed on. Placing a building offers its free
 * neighbours as building space and raises walls, removing it takes that space back where no other
 * building supports it, and capture moves the tile between the two sides. Work on the tiles around
 * goes through Neighbour, which yields null at the border, so the loops over six edges skip such
 * slots.
 */
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"

#include <algorithm>

#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexMetrics.h"
#include "Gameplay/Hexagon/Map/MapNavigation.h"
#include "Gameplay/UI/HealthBars/HealthBar.h"
#include "Gameplay/UI/HealthBars/HealthBarCanvas.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/nav/pathfinding.h"
#include "engine/render/mesh_renderer.h"

namespace Quorvane {

void HexNodeBehaviour::Awake() {
  // The graph is taken from the direct parent only. A tile without such a parent keeps an empty
  // handle, and the other methods test for that before they touch shared sets.
  if (engine::Transform* parent = transform().parent()) _hexGraph = parent->gameObject().GetComponent<HexGraph>();
  if (transform().childCount() > 0) _renderer = transform().GetChild(0).gameObject().GetComponent<engine::MeshRenderer>();
  if (auto* r = _renderer.Get()) r->SetSharedMaterial(IsPlayerNode ? _playerHexMat : _enemyHexMat);
  ComputeCornerAndEdgePoints();
  if (HexGraph* graph = _hexGraph.Get()) {
    engine::Pathfinding& nav = graph->PathFinder();
    _playerGraphMask = nav.MaskOf(MapNavigation::AIGraph);
    _aiGraphMask = nav.MaskOf(MapNavigation::PlayerGraph);
    if (auto* canvas = graph->HealthBarCanvas()) HealthBar = &canvas->CreateHealthBar(*this);
  }
}

void HexNodeBehaviour::OnDestroy() { DisposeHealthBarCts(); }

// Runs once from Awake and reads the world position, so a tile moved afterwards keeps its old
// points.
void HexNodeBehaviour::ComputeCornerAndEdgePoints() {
  engine::Vector3 p = transform().position();
  engine::Vector2 centre{p.x, p.z};
  for (int j = 0; j < 6; ++j) {
    engine::Vector2 c = HexMetrics::Corner(centre, HexMetrics::WallRadius, j);
    _cornerAndEdgePoints[j] = {c.x, 0.8f, c.y};
  }
  // Needs all six corners from the first loop. Edge j lies between corners j and j + 1, and the
  // modulo closes the ring: edge 5 is the middle of corners 5 and 0, stored at index 11.
  for (int j = 0; j < 6; ++j) {
    engine::Vector3 a = _cornerAndEdgePoints[j], b = _cornerAndEdgePoints[(j + 1) % 6];
    _cornerAndEdgePoints[6 + j] = {(a.x + b.x) / 2, 0.6f, (a.z + b.z) / 2};
  }
}

HexNodeBehaviour* HexNodeBehaviour::Neighbour(int j) const {
  const NullableInt& id = NeighboursIds[j];
  HexGraph* graph = _hexGraph.Get();
  return id.HasValue && graph ? graph->NodeById(id.Value) : nullptr;
}

engine::GraphMask HexNodeBehaviour::WallCutMask(bool isPlayer) const {
  engine::GraphMask mask = isPlayer ? _playerGraphMask : _aiGraphMask;
  // Zero means Awake found no graph or no mask. The lookup is then repeated at each call, as this
  // const method does not store the result.
  if (mask == 0)
    if (HexGraph* graph = _hexGraph.Get())
      mask = graph->PathFinder().MaskOf(isPlayer ? MapNavigation::AIGraph : MapNavigation::PlayerGraph);
  return mask;
}

void HexNodeBehaviour::AddAvailable(bool isPlayer, HexNodeBehaviour& node) {
  if (HexGraph* graph = _hexGraph.Get()) graph->AvailableStructureHexNodes(isPlayer).Add(node);
}

void HexNodeBehaviour::RemoveAvailable(bool isPlayer, HexNodeBehaviour& node) {
  if (HexGraph* graph = _hexGraph.Get()) graph->AvailableStructureHexNodes(isPlayer).Remove(node);
}

void HexNodeBehaviour::AddStructureToGraph(bool isPlayer) {
  // The flag can also have been set through SetHasBuilding, and such a tile is refused here as
  // well, before anything has changed.
  if (_hasBuilding) {
    engine::Log::Warning("[HexNodeBehaviour] Tile {0} already carries a building; the second one is ignored", Id);
    return;
  }
  // Walks from the back, so erasing an entry never shifts one that is still to be visited.
  for (size_t i = EnvObjects.size(); i-- > 0;) {
    if (engine::Object* deco = EnvObjects[i].Get()) world().Destroy(*deco);
    EnvObjects.erase(EnvObjects.begin() + static_cast<long>(i));
  }
  // Must be set before SpawnWalls: the neighbours drop their wall on the shared edge only if this
  // tile already reports a building.
  _hasBuilding = true;
  NeighbourStructureCount = 0;
  RemoveAvailable(isPlayer, *this);
  if (HexGraph* graph = _hexGraph.Get()) graph->StructureHexNodes(isPlayer).emplace_back(this);
  for (int j = 0; j < 6; ++j) {
    HexNodeBehaviour* n = Neighbour(j);
    if (!n || n->IsPlayerNode != isPlayer || n->HasBuilding() || !n->CanHaveStructure) continue;
    AddAvailable(isPlayer, *n);
    ++n->NeighbourStructureCount;
  }
  SpawnWalls(isPlayer);
}

void HexNodeBehaviour::RemoveStructureFromGraph(bool isPlayer) {
  _hasBuilding = false;
  if (HexGraph* graph = _hexGraph.Get())
    std::erase_if(graph->StructureHexNodes(isPlayer), [this](const auto& h) { return h.Raw() == this || !h; });
  NeighbourStructureCount = 0;
  for (int j = 0; j < 6; ++j) {
    HexNodeBehaviour* n = Neighbour(j);
    if (!n || !n->CanHaveStructure || n->IsPlayerNode != isPlayer) continue;
    // Neighbours with a building are counted for this tile, which is now free itself. Free
    // neighbours lose one supporter instead: one that bordered two buildings goes from 2 to 1 and
    // stays available, one that bordered only this goes from 1 to 0 and is withdrawn.
    if (n->HasBuilding()) {
      ++NeighbourStructureCount;
      continue;
    }
    if (n->NeighbourStructureCount > 0) --n->NeighbourStructureCount;
    if (n->NeighbourStructureCount == 0) RemoveAvailable(isPlayer, *n);
  }
  // With two built neighbours the count is 2 and the tile stays building space for its side; with
  // none it is withdrawn.
  if (!CanHaveStructure || NeighbourStructureCount == 0)
    RemoveAvailable(isPlayer, *this);
  else
    AddAvailable(isPlayer, *this);
  ClearDefenses();
}

void HexNodeBehaviour::TrySetTeam(bool isPlayerTeam) {
  if (isPlayerTeam == IsPlayerNode) return;
  // No capture while an enemy unit, structure or headquarters stands here.
  for (const auto& unit : UnitsOnHex)
    if (IMapUnit* u = unit.Get(); u && u->IsPlayer() != isPlayerTeam) return;
  IsPlayerNode = isPlayerTeam;
  ChangeMat(isPlayerTeam);
  HexGraph* graph = _hexGraph.Get();
  // The losing side may have had this tile as building space, so it is withdrawn there before the
  // new side's claim is worked out.
  RemoveAvailable(!isPlayerTeam, *this);
  // Both counters move before the refresh, so it sees a constant total: 10 against 10 becomes 11
  // against 9.
  if (graph) {
    (isPlayerTeam ? graph->PlayerHexCount : graph->EnemyHexCount) += 1;
    (isPlayerTeam ? graph->EnemyHexCount : graph->PlayerHexCount) -= 1;
    graph->RefreshDomination();
  }
  // The old count referred to the former owner's buildings, so it is rebuilt from the new owner's.
  // A tile with no built neighbour of that side ends at 0 and is not offered.
  NeighbourStructureCount = 0;
  // A tile that may not carry a building never becomes building space, however it was taken.
  if (!CanHaveStructure) return;
  for (int j = 0; j < 6; ++j) {
    HexNodeBehaviour* n = Neighbour(j);
    if (!n || n->IsPlayerNode != isPlayerTeam || !n->HasBuilding()) continue;
    AddAvailable(isPlayerTeam, *this);
    ++NeighbourStructureCount;
  }
}

void HexNodeBehaviour::ChangeMat(bool isPlayer) {
  engine::MeshRenderer* r = _renderer.Get();
  const engine::MaterialRef& mat = isPlayer ? _playerHexMat : _enemyHexMat;
  if (r && r->sharedMaterial() != mat) r->SetSharedMaterial(mat);
}

}  // namespace Quorvane
