#pragma once
#include <array>
#include <vector>

#include "Core/DataTypes/HexCoords.h"
#include "Core/DataTypes/NullableInt.h"
#include "Gameplay/Interfaces/IMapUnit.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/math/vector.h"
#include "engine/nav/nav_graph.h"
#include "engine/render/material.h"

namespace engine {
class MeshRenderer;
class NavCut;
class Object;
}  // namespace engine

namespace Quorvane {

class HealthBar;
class HexGraph;

// One tile of the battlefield, a direct child of the map's HexGraph object: its owner, its six
// neighbours by edge, the units standing on it, whether it carries a building, and the walls that
// rise along the edges of a building tile. A wall of one side cuts only the other side's graph.
class HexNodeBehaviour : public engine::Component {
 public:
  static constexpr float _wallHealth = 15;
  static constexpr float _hexRadius = 3;
  // Seconds between the rises of one building's walls, and the length of a rise.
  static constexpr float WallRiseStagger = 0.055f;
  static constexpr float WallRiseSeconds = 0.4f;

  bool CanHaveStructure = true;
  bool HasBuilding() const { return _hasBuilding; }
  void SetHasBuilding(bool on) { _hasBuilding = on; }
  // For a tile without a building: how many adjacent tiles of its own side carry one.
  int NeighbourStructureCount = 0;
  int Id = 0;
  bool IsPlayerNode = true;
  std::array<NullableInt, 6> NeighboursIds;
  HexCoords Coords;
  // Decorations standing on the tile; a building placed here removes them.
  std::vector<engine::Handle<engine::Object>> EnvObjects;
  // Per edge once a building stands here, else empty: the wall, whether it stands, its health.
  std::vector<engine::Handle<engine::Object>> WallInstances;
  std::vector<bool> DoesHaveWalls;
  std::vector<float> WallHealths;
  // The units registered on the tile; they add and remove themselves.
  std::vector<engine::Handle<IMapUnit>> UnitsOnHex;
  engine::MaterialRef _playerHexMat, _enemyHexMat;
  engine::Vector3 _wallHealthOffset{0, 4, 0};
  // One bar shared by the tile's walls.
  engine::Handle<Quorvane::HealthBar> HealthBar;

  // A building of side isPlayer now stands here: neighbours become building space, walls rise.
  void AddStructureToGraph(bool isPlayer);
  // That building is gone: its walls sink away and the availability around it is recounted.
  void RemoveStructureFromGraph(bool isPlayer);
  // A walking unit of side isPlayerTeam (already registered on the tile) asks to capture it.
  void TrySetTeam(bool isPlayerTeam);
  void HitWall(int wallIndex, float damage);
  // The look of an owner, without changing the owner.
  void ChangeMat(bool isPlayer);

  // Geometry in world axes: corners 0-5, then edge midpoints 0-5 (see HexMetrics).
  engine::Vector3 Corner(int j) const { return _cornerAndEdgePoints[j]; }
  engine::Vector3 EdgeMidpoint(int j) const { return _cornerAndEdgePoints[6 + j]; }
  HexGraph* Graph() const { return _hexGraph.Get(); }
  engine::MeshRenderer* Renderer() const { return _renderer.Get(); }
  // The tile across edge j, or null on the border.
  HexNodeBehaviour* Neighbour(int j) const;
  // The mask a wall of side isPlayer puts on its cut: the other side's graph.
  engine::GraphMask WallCutMask(bool isPlayer) const;

  void Awake() override;
  void OnDestroy() override;

 private:
  void ComputeCornerAndEdgePoints();
  void SpawnWalls(bool isPlayer);
  void DestroyWallsOfNeighbours(bool isPlayer, HexNodeBehaviour& hexNode);
  void ClearDefenses();
  void DestroyWall(engine::Object& wall, bool skip);
  engine::Task<> ScaleWall(engine::Object* wall, int delayIndex, engine::NavCut* cut, bool isPlayer);
  engine::Task<> EnableHealthBarAsync(engine::CancellationToken token);
  void DisposeHealthBarCts();
  void AddAvailable(bool isPlayer, HexNodeBehaviour& node);
  void RemoveAvailable(bool isPlayer, HexNodeBehaviour& node);
  void SpawnEffect(const char* tag, engine::Object& wall);

  bool _hasBuilding = false;
  std::array<HexNodeBehaviour*, 6> _tmpNeighbours{};
  std::array<engine::Vector3, 12> _cornerAndEdgePoints{};
  engine::Handle<HexGraph> _hexGraph;
  engine::Handle<engine::MeshRenderer> _renderer;
  // Masks of "AIGraph" (cut by the player's walls) and "PlayerGraph" (cut by the opponent's).
  engine::GraphMask _playerGraphMask = 0;
  engine::GraphMask _aiGraphMask = 0;
  engine::CancellationSource _healthBarCts;
};

}  // namespace Quorvane
