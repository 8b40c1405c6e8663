/*
 * Brings up one map's battlefield, then serves its tile lookup, territory share, build markers and
 * repainting. Construct takes the services, Awake builds the id lookup and adds the navigation
 * graphs, and the routine started there finishes the opening a frame later. Construct has to come
 * before Awake, because the graphs go to whichever path-finder is set at that moment. Tiles and
 * markers are held by handles that are checked at each use, since they can be destroyed while the
 * graph still lists them.
 */
#include "Gameplay/Hexagon/Graph/HexGraph.h"

#include <algorithm>
#include <cmath>

#include "Gameplay/Effects/FxPool.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Hexagon/Map/Events/MapBakeCompleteEvent.h"
#include "Gameplay/Hexagon/Map/HexHighlighter.h"
#include "Gameplay/Hexagon/Map/MapNavigation.h"
#include "Gameplay/UI/Domination/DominationPanel.h"
#include "TutorialSystem/TutorialManager.h"
#include "Gameplay/UI/HealthBars/HealthBarCanvas.h"
#include "Gameplay/Units/BaseUnit.h"
#include "Gameplay/Units/BaseUnitFactory.h"
#include "Gameplay/Units/Events/UnitCreateEvent.h"
#include "engine/async/routine.h"
#include "engine/async/waits.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/di/scope.h"
#include "engine/nav/pathfinding.h"

namespace Quorvane {

// Null both for an unknown id and for a tile that has been destroyed since Awake.
HexNodeBehaviour* HexGraph::NodeById(int id) const {
  auto it = AllNodesDict.find(id);
  return it == AllNodesDict.end() ? nullptr : it->second.Get();
}

// Falls back to the world's path-finding when Construct found none in the scope.
engine::Pathfinding& HexGraph::PathFinder() const {
  return _pathFinder ? *_pathFinder : world().Service<engine::Pathfinding>();
}

Quorvane::HealthBarCanvas* HexGraph::HealthBarCanvas() const { return _healthBarCanvas.Get(); }
Quorvane::DominationPanel* HexGraph::DominationPanel() const { return _dominationPanel.Get(); }
Quorvane::FxPool* HexGraph::FxPool() const { return _fxPool.Get(); }

// Each service is optional: one that does not resolve stays null, so its users test for that
// first.
void HexGraph::Construct(const engine::Resolver& resolver) {
  _healthBarCanvas = resolver.TryResolve<Quorvane::HealthBarCanvas>();
  _fxPool = resolver.TryResolve<Quorvane::FxPool>();
  _hexHighlighter = resolver.TryResolve<HexHighlighter>();
  _dominationPanel = resolver.TryResolve<Quorvane::DominationPanel>();
  _unitCreatePublisher = resolver.TryResolve<engine::Broker<Events::UnitCreateEvent>>();
  _mapBakeCompletePublisher = resolver.TryResolve<engine::Broker<MapBakeCompleteEvent>>();
  _pathFinder = resolver.TryResolve<engine::Pathfinding>();
  _baseUnitFactory = resolver.TryResolve<BaseUnitFactory>();
}

void HexGraph::Awake() {
  _cts = engine::CancellationSource{};
  _wallPool = std::make_unique<WallPool>(world(), EdgeWallRef, WallsParent());
  PlayerStructureHexNodes.clear();
  EnemyStructureHexNodes.clear();
  AllNodesDict.clear();
  for (const auto& node : AllNodes) {
    HexNodeBehaviour* n = node.Get();
    if (!n) continue;
    // The first tile with an id keeps it. A later duplicate stays in AllNodes, so it is still
    // counted and repainted although NodeById cannot return it.
    auto [it, added] = AllNodesDict.emplace(n->Id, node);
    if (!added)
      engine::Log::Error("[HexGraph] Tile {0} ({1}) repeats the id of {2}; it is left out of the lookup", n->Id,
                         n->name(), it->second ? it->second->name() : std::string("a destroyed tile"));
  }
  // The slots of the two graphs exist from the start, so the tiles can take their masks now; the
  // opening routine fills them from the cached bytes.
  engine::Pathfinding& nav = PathFinder();
  // A graph already present under this name is kept, not added a second time.
  if (!nav.FindGraph(MapNavigation::PlayerGraph)) nav.AddGraph(engine::NavGraph(MapNavigation::PlayerGraph));
  if (!nav.FindGraph(MapNavigation::AIGraph)) nav.AddGraph(engine::NavGraph(MapNavigation::AIGraph));
  engine::StartRoutine(*this, OpeningRoutine());
}

void HexGraph::OnDestroy() {
  // Ends a painting that is still waiting between batches, so it does not go on to touch tiles of
  // a map being torn down.
  _cts.Cancel();
  UnHighlight();
  // Unlike PathFinder, this lookup may come back null, in which case there are no graphs to
  // remove.
  if (engine::Pathfinding* nav = _pathFinder ? _pathFinder : world().FindService<engine::Pathfinding>()) {
    nav->RemoveGraph(MapNavigation::PlayerGraph);
    nav->RemoveGraph(MapNavigation::AIGraph);
  }
}

engine::Task<> HexGraph::OpeningRoutine() {
  // By the next frame every object of the map scene has run its creation step.
  co_await engine::NextFrame();
  std::string error;
  // A failed load does not stop the opening: the event still goes out and the headquarters are
  // still made, so callers have to consult LoadError.
  if (!PathFinder().LoadGraphs(_cacheData, error)) {
    engine::Log::Error("[HexGraph] The navigation of {0} could not be loaded: {1}", gameObject().scene().name(), error);
    _loadError = "the navigation " + (_cacheFile.empty() ? gameObject().scene().name() : _cacheFile) +
                 " could not be loaded: " + error;
  }
  if (_mapBakeCompletePublisher) _mapBakeCompletePublisher->Publish(MapBakeCompleteEvent{});
  CreateHeadquarters();
  CountTiles();
  RefreshDomination();
  if (TutorialManager::Instance) TutorialManager::Instance->TryStartGameplayTutorial();
  // Tells only that the routine reached its end, with or without errors.
  _opened = true;
}

void HexGraph::CreateHeadquarters() {
  engine::Object* playerMarker = _playerBase.Get();
  engine::Object* enemyMarker = _enemyBase.Get();
  if (!_baseUnitFactory || !playerMarker || !enemyMarker) {
    engine::Log::Warning("[HexGraph] No headquarters factory or base marker: {0} opens without headquarters",
                         gameObject().scene().name());
    _loadError = "the map " + gameObject().scene().name() + " has no headquarters";
    return;
  }
  BaseUnit* player = _baseUnitFactory->Create(_playerBaseUnitReference, playerMarker->transform(),
                                              playerMarker->transform().position(), engine::Quaternion::Identity());
  // The side is set before anything is published, so listeners never receive a headquarters
  // without its team.
  if (player) player->SetTeam(true);
  else _loadError = "the headquarters " + _playerBaseUnitReference + " of " + gameObject().scene().name() + " could not be made";
  BaseUnit* enemy = _baseUnitFactory->Create(_enemyBaseUnitReference, enemyMarker->transform(),
                                             enemyMarker->transform().position(), engine::Quaternion::Identity());
  if (enemy) enemy->SetTeam(false);
  else _loadError = "the headquarters " + _enemyBaseUnitReference + " of " + gameObject().scene().name() + " could not be made";
  // Publishing waits until both creations have been tried, so a listener to the first event can
  // already find the other headquarters.
  if (!_unitCreatePublisher) return;
  if (player) _unitCreatePublisher->Publish(Events::UnitCreateEvent{UnitHandle(player)});
  if (enemy) _unitCreatePublisher->Publish(Events::UnitCreateEvent{UnitHandle(enemy)});
}

// Adds to the counters without resetting them, so it must run once per graph; a second call would
// count every tile twice.
void HexGraph::CountTiles() {
  for (const auto& node : AllNodes)
    if (HexNodeBehaviour* n = node.Get()) ++(n->IsPlayerNode ? PlayerHexCount : EnemyHexCount);
}

void HexGraph::RefreshDomination() {
  int total = PlayerHexCount + EnemyHexCount;
  // With 30 player tiles and 20 enemy tiles the share is 30 / 50 = 0.6. The test for zero avoids
  // dividing by zero on a map without tiles.
  PlayerPercentage = total > 0 ? static_cast<float>(PlayerHexCount) / static_cast<float>(total) : 0.0f;
  if (auto* panel = _dominationPanel.Get()) panel->SetData(PlayerPercentage, PlayerHexCount, EnemyHexCount);
}

// Appends to the markers already held, so call UnHighlight before highlighting again; otherwise
// the tiles get a second set.
void HexGraph::Highlight() {
  HexHighlighter* highlighter = _hexHighlighter.Get();
  if (!highlighter) return;
  for (const auto& node : _availablePlayer.List()) {
    HexNodeBehaviour* n = node.Get();
    if (!n) continue;
    // A single opposing unit rules the tile out; the player's own units and handles that are no
    // longer alive do not.
    bool enemyOnIt = std::any_of(n->UnitsOnHex.begin(), n->UnitsOnHex.end(),
                                 [](const auto& u) { return u && !u->IsPlayer(); });
    if (enemyOnIt) continue;
    _highlights.emplace_back(&highlighter->GetHighlight(n->transform().position()));
  }
}

void HexGraph::UnHighlight() {
  if (HexHighlighter* highlighter = _hexHighlighter.Get())
    for (const auto& marker : _highlights)
      if (engine::Object* m = marker.Get()) highlighter->ReturnToPool(*m);
  // The list is emptied even when the highlighter is gone, so no marker can be returned twice.
  _highlights.clear();
}

void HexGraph::Paint(bool isPlayer) {
  _cts = engine::CancellationSource{};  // the painting still running stops before its next batch
  StartPainting(isPlayer, 1.0f, 0.03f, _cts.Token()).Forget();
}

// Collects the tiles of the other side once at the start, then recolours them batch by batch with
// a wait in between. Tiles that change sides during the painting do not alter the list.
engine::Task<> HexGraph::StartPainting(bool isPlayer, float totalDurationSeconds, float tickSeconds,
                                       engine::CancellationToken token) {
  std::vector<engine::Handle<HexNodeBehaviour>> targets;
  for (const auto& node : AllNodes)
    if (node && node->IsPlayerNode != isPlayer) targets.push_back(node);
  if (targets.empty()) co_return;
  const int count = static_cast<int>(targets.size());
  // 1 second in steps of 0.03 gives 33 ticks. The lower bound of 1 covers a duration shorter than
  // one step.
  const int ticks = std::max(1, static_cast<int>(std::floor(totalDurationSeconds / tickSeconds)));
  // Rounding up makes the ticks enough for all tiles: 100 tiles over 33 ticks give batches of 4,
  // done after 25 batches. With 20 tiles the batch is 1 and the painting ends after 20.
  const int batchSize = std::max(1, static_cast<int>(std::ceil(static_cast<float>(count) / ticks)));
  int cursor = 0;
  for (int t = 0; t < ticks && cursor < count; ++t) {
    int end = std::min(count, cursor + batchSize);
    // The handle is read again here because a tile may have been destroyed during the waits.
    for (; cursor < end; ++cursor)
      if (HexNodeBehaviour* n = targets[cursor].Get()) n->ChangeMat(isPlayer);
    // Leaves right after the last batch instead of waiting one more step for nothing.
    if (cursor >= count || t >= ticks - 1) break;
    co_await engine::Delay(tickSeconds, token);
  }
}

}  // namespace Quorvane
