/*
 * Builds the dependency scope of one battle scene. The constructor stores the scene references and
 * runs Configure at once, which sets the frame rate and then registers message brokers,
 * process-wide services, factories and the scene components that the references carry. A null
 * reference is skipped without a message, so whatever resolves such a component has to cope with
 * its absence. Disposal tears down the base scope and then flushes the list of unit pools.
 */
#include "Gameplay/Common/GameLifetimeScope.h"

#include "Core/LocalDB.h"
#include "Currency/CurrencyManager.h"
#include "Deck/Player/PlayerDeckManager.h"
#include "Gameplay/Common/BattleSceneBuilder.h"
#include "Gameplay/Common/MatchState.h"
#include "Gameplay/Effects/FxPool.h"
#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/GameResource/GameResourceManager.h"
#include "Gameplay/Units/BaseUnitFactory.h"
#include "Gameplay/Events/GameStartEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "Gameplay/Hexagon/Map/Events/MapBakeCompleteEvent.h"
#include "Gameplay/Hexagon/Map/Events/MapCreateEvent.h"
#include "Gameplay/Hexagon/Map/HexHighlighter.h"
#include "Gameplay/Hexagon/Map/MapManager.h"
#include "Gameplay/UI/Domination/DominationPanel.h"
#include "Gameplay/UI/HealthBars/HealthBarCanvas.h"
#include "Gameplay/Units/Events/UnitCreateEvent.h"
#include "Gameplay/Units/AIUnitsParent.h"
#include "Gameplay/Units/BattleUnitFactory.h"
#include "Gameplay/Units/BattleUnitPool.h"
#include "Gameplay/Units/BattleUnitPoolFactory.h"
#include "Gameplay/Units/Events/UnitDestroyEvent.h"
#include "Gameplay/Units/MapUnitsManager.h"
#include "Gameplay/Units/PlayerUnitsParent.h"
#include "Gameplay/Units/Projectiles/ProjectileFactory.h"
#include "Gameplay/Units/Projectiles/ProjectilePool.h"
#include "Gameplay/Units/StructureUnitFactory.h"
#include "Gameplay/Units/StructureUnitPool.h"
#include "Gameplay/Units/StructureUnitPoolFactory.h"
#include "Gameplay/Units/TargetFinding/TargetFindingManager.h"
#include "Gameplay/Units/UnitPools.h"
#include "engine/core/log.h"

namespace Quorvane {

GameLifetimeScope::GameLifetimeScope(engine::World& world, References references)
    : engine::Scope(nullptr, &world), _references(references) {
  // Members are initialised before the constructor body runs, so _references is complete when
  // Configure reads it.
  Configure();
}

void GameLifetimeScope::Dispose() {
  // The base scope goes first, so UnitPools keeps its entries until that teardown has returned.
  engine::Scope::Dispose();
  UnitPools::Flush();
}

// Looks the service up by its type T; name appears only in the log. A missing service gives a
// warning and stays unregistered, and the rest of Configure carries on.
template <class T>
void GameLifetimeScope::RegisterProcessService(const char* name) {
  // Found among every loaded object, inactive ones included: the boot scene made it.
  if (T* service = world()->FindObjectOfType<T>(true))
    RegisterInstance(*service);
  else
    engine::Log::Warning("[GameLifetimeScope] No {0} in the process; the battle runs without it", name);
}

void GameLifetimeScope::Configure() {
  world()->time().setTargetFrameRate(60);
  ProvideGlobalBrokers();
  RegisterProcessService<PlayerDeckManager>("PlayerDeckManager");
  RegisterProcessService<LocalDB>("LocalDB");
  // MatchState finds the won and lost brokers through TryResolve, so leaving one out would raise
  // no error there: that outcome would simply go unheard.
  RegisterBroker<GameStartEvent>();
  RegisterBroker<GameWonEvent>();
  RegisterBroker<GameLostEvent>();
  // Made first when the scope is built, so it hears the deciding message before anyone else.
  Register<MatchState>().AsEntryPoint();
  if (_references._mapManager) RegisterInstance(*_references._mapManager);
  if (_references._mapUnitsManager) RegisterInstance(*_references._mapUnitsManager).AsEntryPoint();
  if (_references._targetFindingManager) RegisterInstance(*_references._targetFindingManager).AsEntryPoint();
  RegisterBroker<MapCreateEvent>();
  RegisterBroker<MapBakeCompleteEvent>();
  if (_references._gameResourceManager) RegisterInstance(*_references._gameResourceManager);
  if (_references._playerUnitsParent) RegisterInstance(*_references._playerUnitsParent);
  if (_references._aiUnitsParent) RegisterInstance(*_references._aiUnitsParent);
  if (_references._fxPool) RegisterInstance(*_references._fxPool);
  Register<BattleUnitFactory>();
  Register<StructureUnitFactory>();
  // The template map is moved, not copied, so _references._baseUnitTemplates must not be relied on
  // after this line.
  Register<BaseUnitFactory>(std::move(_references._baseUnitTemplates));
  RegisterBroker<Events::UnitCreateEvent>();
  RegisterBroker<Events::UnitDestroyEvent>();
  // A template without a build function counts as not given, and the pool's default template takes
  // its place. The structure pool below follows the same rule.
  Register<BattleUnitPoolFactory>(_references._battleUnitPool.build ? _references._battleUnitPool
                                                                    : BattleUnitPool::DefaultTemplate());
  Register<StructureUnitPoolFactory>(_references._structureUnitPool.build ? _references._structureUnitPool
                                                                          : StructureUnitPool::DefaultTemplate());
  // Projectiles go under their parent object, else under the pool itself.
  engine::Transform* projectilesParent = _references._projectilesParent;
  // An explicit parent wins. With no parent but a pool, the pool's own transform is used; with
  // neither, the pointer stays null and no ProjectileFactory is registered.
  if (!projectilesParent && _references._projectilePool) projectilesParent = &_references._projectilePool->transform();
  if (projectilesParent) Register<ProjectileFactory>(*projectilesParent);
  if (_references._projectilePool) RegisterInstance(*_references._projectilePool).AsEntryPoint();
  if (_references._hexHighlighter) RegisterInstance(*_references._hexHighlighter).AsEntryPoint();
  if (_references._healthBarCanvas) RegisterInstance(*_references._healthBarCanvas);
  if (_references._dominationPanel) RegisterInstance(*_references._dominationPanel);
  RegisterProcessService<CurrencyManager>("CurrencyManager");
  if (_references._battleSceneBuilder) RegisterInstance(*_references._battleSceneBuilder);
}

}  // namespace Quorvane
