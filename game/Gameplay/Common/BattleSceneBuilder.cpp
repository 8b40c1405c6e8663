/*
 * Sets a match up in stages. Construct resolves the services, loads the unit data, settles the
 * opponent's brain and subscribes to the bake message; CreateMapAsync starts the map load; the
 * bake message then builds the unit pools from both decks and starts the projectile pools. Roster
 * and Brain are shared by all these stages, and StartProblem reads them with the map's state to
 * tell whether the match can be played.
 */
#include "Gameplay/Common/BattleSceneBuilder.h"

#include "Core/AssetFile.h"
#include "Core/LocalDB.h"
#include "Deck/Player/PlayerDeckManager.h"
#include "Gameplay/AI/AIBrain.h"
#include "Gameplay/AI/AIBrainBehaviour.h"
#include "Gameplay/AI/AIFactory.h"
#include "Gameplay/AI/AIManager.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Hexagon/Map/Events/MapBakeCompleteEvent.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Map/MapManager.h"
#include "Gameplay/Interfaces/IMapUnit.h"
#include "Gameplay/Units/BattleUnitPoolFactory.h"
#include "Gameplay/Units/BattleUnitTemplate.h"
#include "Gameplay/Units/Projectiles/ProjectilePool.h"
#include "Gameplay/Units/StructureUnitPoolFactory.h"
#include "Gameplay/Units/StructureUnitTemplate.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/di/scope.h"
#include "engine/messaging/broker.h"

namespace Quorvane {

namespace {

// Started straight into the battle: the first arena's first brain, as Play would pick it.
std::shared_ptr<const AIBrain> FirstArenaBrain() {
  // Each step down the file is tested, so a missing file, an empty list or an entry of the wrong
  // type gives null and not an exception.
  auto j = AssetFile::Read("data/Arenas.json");
  if (!j) return nullptr;
  auto arenas = j->find("Arenas");
  if (arenas == j->end() || !arenas->is_array() || arenas->empty()) return nullptr;
  auto brains = arenas->front().find("AIBrains");
  if (brains == arenas->front().end() || !brains->is_array() || brains->empty() || !brains->front().is_string())
    return nullptr;
  return AIBrain::Load(brains->front().get<std::string>());
}

// The reference is taken by value because the coroutine keeps using it after the caller has
// returned. The manager and the flag are only referred to, so both must outlive the load; the flag
// is a member of the component the task is tied to.
engine::Task<> LoadMap(MapManager& manager, std::string reference, bool& failed) {
  failed = !co_await manager.CreateMapAsync(reference);
  if (failed) engine::Log::Error("[BattleSceneBuilder] The battle has no map: '{0}' could not be loaded", reference);
}

}  // namespace

void BattleSceneBuilder::Construct(const engine::Resolver& resolver) {
  _mapManager = resolver.TryResolve<MapManager>();
  _aiManager = resolver.TryResolve<AIManager>();
  _playerDeckManager = resolver.TryResolve<PlayerDeckManager>();
  _projectilePool = resolver.TryResolve<ProjectilePool>();
  _battleUnitPoolFactory = resolver.TryResolve<BattleUnitPoolFactory>();
  _structureUnitPoolFactory = resolver.TryResolve<StructureUnitPoolFactory>();
  // A roster set beforehand is kept. It has to be there before CreateBrain, which makes no live
  // opponent without one.
  if (!Roster) Roster = UnitRoster::Load();
  CreateBrain(resolver);
  if (auto* bake = resolver.TryResolve<engine::Broker<MapBakeCompleteEvent>>())
    _subscription.Add(bake->Subscribe([this](const MapBakeCompleteEvent& e) { OnMapBakeComplete(e); }));
}

void BattleSceneBuilder::OnDestroy() { _subscription.Dispose(); }

void BattleSceneBuilder::CreateBrain(const engine::Resolver& resolver) {
  LocalDB* db = LocalDB::Instance;
  GameData* data = db ? db->GameData() : nullptr;
  // Without a database or its data the tutorial counts as not done: the leave buttons are hidden
  // and the tutorial brain, if there is one, is played.
  bool tutorialDone = data && data->IsGameplayTutorialCompleted;
  // The leave buttons wait until the guided first match is over.
  if (engine::Object* quit = QuitButton.Get()) quit->SetActive(tutorialDone);
  if (engine::Object* surrender = SurrenderButton.Get()) surrender->SetActive(tutorialDone);
  // A brain already set on this component comes first, then the menu's choice, then the first
  // arena's. The manager's lists can still replace the result below.
  if (!Brain) Brain = BattleProperties::AIBrain;
  if (!Brain) Brain = FirstArenaBrain();
  AIManager* manager = _aiManager.Get();
  if (manager) {
    // The first match plays the tutorial brain; later ones the last listed brain of the chosen name.
    if (!tutorialDone && manager->TutorialBrain()) {
      Brain = manager->TutorialBrain();
    } else if (Brain) {
      // There is no break, so the last match wins: with the ids A, B, A and a chosen A, the third
      // entry is played. An empty list keeps the chosen brain without an error.
      std::shared_ptr<const AIBrain> chosen;
      for (const auto& listed : manager->AIBrainRefs())
        if (listed && listed->Id == Brain->Id) chosen = listed;
      if (chosen)
        Brain = chosen;
      else if (!manager->AIBrainRefs().empty())
        engine::Log::Error("[BattleSceneBuilder] No brain of the list has the id '{0}'; that brain plays as it was chosen",
                           Brain->Id);
    }
    if (!Brain && manager->TutorialBrain()) {
      engine::Log::Error("[BattleSceneBuilder] No opponent brain was chosen; the tutorial brain plays");
      Brain = manager->TutorialBrain();
    }
    // The live opponent has to be in the manager before the map is created, because the manager
    // hands the map only to the brain it holds at that moment.
    if (Brain && Roster) manager->AIBrain = AIFactory(resolver).Create(Brain, *Roster);
  }
  if (!Brain) engine::Log::Error("[BattleSceneBuilder] The match has no opponent brain; the opponent's deck stays empty");
}

void BattleSceneBuilder::CreateMapAsync() {
  MapManager* manager = _mapManager.Get();
  if (!manager) {
    engine::Log::Error("[BattleSceneBuilder] The battle scene has no map manager");
    return;
  }
  // Tied to this component: the load ends silently if the battle goes first.
  LoadMap(*manager, BattleProperties::Map, _mapFailed).TiedTo(*this).Forget();
}

// Returns the first problem found, in the order map load, unit catalogue, headquarters, cards,
// graph. The roster is tested before the lines that look into it. A graph that is not there yet is
// reported too, so the answer counts only after the load has ended.
std::string BattleSceneBuilder::StartProblem() const {
  if (_mapFailed) return "the map " + BattleProperties::Map + " could not be loaded";
  if (!Roster) return std::string("the unit catalogue ") + UnitRoster::kDataFolder + "/UnitCatalogue.json could not be loaded";
  if (!Roster->HasBase())
    return "the headquarters file " + UnitRoster::UnitFile(UnitRoster::kDataFolder, UnitRoster::kBaseUnitId) +
           " was refused";
  // The player's ids go in first, so a refused file of the player's deck is named before one of
  // the opponent's.
  std::vector<std::string> ids;
  if (PlayerDeckManager* deck = _playerDeckManager.Get())
    for (const auto& unit : deck->Units)
      if (IMapUnit* u = unit.Get()) ids.push_back(u->Id());
  if (Brain) ids.insert(ids.end(), Brain->Deck.begin(), Brain->Deck.end());
  for (const std::string& id : ids)
    if (!Roster->Contains(id)) return "the unit file " + UnitRoster::UnitFile(UnitRoster::kDataFolder, id) + " was refused";
  MapManager* maps = _mapManager.Get();
  HexGraph* graph = maps ? maps->HexGraph() : nullptr;
  if (!graph) return "the map " + BattleProperties::Map + " has no graph";
  return graph->LoadError();
}

// An id without battle unit data, or a missing factory, makes no pool and logs nothing. No level
// is passed here; the opponent's Place gives it when it takes a unit out.
void BattleSceneBuilder::AddBattlePool(bool isPlayer, const std::string& id) {
  const BattleUnitProps* props = Roster ? Roster->Battle(id) : nullptr;
  if (!props || !_battleUnitPoolFactory) return;
  auto prefab = BattleUnitTemplate::Make(id, *props, Roster->Model(id));
  if (BattleUnitPool* pool = _battleUnitPoolFactory->Create(isPlayer, prefab))
    _battleUnitPools.push_back(pool);
}

void BattleSceneBuilder::AddStructurePool(bool isPlayer, const std::string& id, int level) {
  const StructureUnitProps* props = Roster ? Roster->Structure(id) : nullptr;
  if (!props || !_structureUnitPoolFactory) return;
  auto prefab = StructureUnitTemplate::Make(id, *props, Roster->Model(id));
  if (StructureUnitPool* pool = _structureUnitPoolFactory->Create(isPlayer, prefab, level))
    _structureUnitPools.push_back(pool);
}

void BattleSceneBuilder::OnMapBakeComplete(const MapBakeCompleteEvent&) {
  // The deck's card ids with their levels, player first; a missing card makes no pool.
  std::vector<std::pair<std::string, int>> player;
  if (PlayerDeckManager* deck = _playerDeckManager.Get())
    for (size_t i = 0; i < deck->UnitTransforms.size(); ++i) {
      // The slots are counted by UnitTransforms, and the other two lists may be shorter. With 4
      // transforms, 3 units and 2 levels, the third card gets level 0 and the fourth slot is
      // skipped.
      IMapUnit* unit = i < deck->Units.size() ? deck->Units[i].Get() : nullptr;
      if (unit) player.emplace_back(unit->Id(), i < deck->Levels.size() ? deck->Levels[i] : 0);
    }
  std::vector<std::pair<std::string, int>> opponent;
  // The live deck is preferred, as its unknown ids are already gone. The brain's own list is the
  // fallback, and the roster lookups below skip what they don't know.
  AIBrainBehaviour* live = _aiManager.Get() ? _aiManager.Get()->AIBrain.Get() : nullptr;
  if (live)
    for (const auto& card : live->AIDeck.Units) opponent.emplace_back(card.Id, card.Level);
  else if (Brain)
    for (size_t i = 0; i < Brain->Deck.size(); ++i) opponent.emplace_back(Brain->Deck[i], Brain->LevelOf(i));

  // Battle unit pools for both sides come before any structure pool. A building that generates
  // units adds a pool for its UnitReference on its own side here, and gets its own pool in the
  // second pass.
  _battleUnitPools.clear();
  for (auto* side : {&player, &opponent})
    for (const auto& [id, level] : *side) {
      const UnitRoster::Unit* unit = Roster ? Roster->Find(id) : nullptr;
      if (!unit) continue;
      if (!unit->IsStructure())
        AddBattlePool(side == &player, id);
      else if (unit->Structure->CanGenerateUnit)
        AddBattlePool(side == &player, unit->Structure->UnitReference);
    }
  _structureUnitPools.clear();
  for (auto* side : {&player, &opponent})
    for (const auto& [id, level] : *side) {
      const UnitRoster::Unit* unit = Roster ? Roster->Find(id) : nullptr;
      if (unit && unit->IsStructure()) AddStructurePool(side == &player, id, level);
    }
  // Last: the projectile pools follow the unit pools that now exist.
  if (ProjectilePool* projectiles = _projectilePool.Get()) projectiles->Init();
}

}  // namespace Quorvane
