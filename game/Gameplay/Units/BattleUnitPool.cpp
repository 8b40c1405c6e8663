/*
 * Keeps copies of one unit kind ready for one side. Initialize fills the pool, GetBattleUnit hands
 * out the oldest waiting copy or makes another, and ReturnBattleUnit stops a copy, starts a new
 * life for it and parks it. Construct must run before Initialize, because making a copy needs the
 * factory. Make and Take hold the steps shared by both ways of supplying a copy.
 */
#include "Gameplay/Units/BattleUnitPool.h"

#include "Gameplay/UI/HealthBars/HealthBar.h"
#include "Gameplay/UI/HealthBars/HealthBarCanvas.h"
#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/BattleUnitFactory.h"
#include "Gameplay/Units/LevelTable.h"
#include "Gameplay/Units/UnitPools.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/di/scope.h"
#include "engine/nav/nav_agent.h"

namespace Quorvane {

namespace {

// Found on the object: handles the unit keeps to its own parts go stale with each new life.
void StopAgent(BattleUnit& unit) {
  if (auto* agent = unit.GetComponent<engine::NavAgent>()) agent->canMove = false;
}

}  // namespace

void BattleUnitPool::Construct(const engine::Resolver& resolver) {
  _factory = resolver.Resolve<BattleUnitFactory>();
  // The canvas is optional: without it units are made with no health bar.
  _healthBarCanvas = resolver.TryResolve<HealthBarCanvas>();
}

engine::Template BattleUnitPool::DefaultTemplate() {
  return {"BattleUnitPool", [](engine::Object& root) { root.AddComponent<BattleUnitPool>(); }};
}

void BattleUnitPool::Initialize(const engine::Template& unitReference, bool isPlayer) {
  _unitReference = unitReference;
  _prefix = UnitPools::Prefix(isPlayer);
  for (int i = 0; i < _poolSize; ++i) {
    BattleUnit* unit = Make();
    // One failure ends the set-up, as the same template would fail again; copies made so far stay
    // usable.
    if (!unit) return;
    unit->transform().SetParent(&transform(), true);
    unit->gameObject().SetActive(false);
    // With prefix "P" and template name "Archer", the fourth copy becomes "P_Archer_3".
    unit->gameObject().setName(_prefix + "_" + unit->gameObject().name() + "_" + std::to_string(i));
    _pool.Add(*unit);
    if (HealthBarCanvas* canvas = _healthBarCanvas.Get()) unit->HealthBar = &canvas->CreateHealthBar(unit->transform());
    Number(*unit);
    Park(*unit);
  }
}

BattleUnit* BattleUnitPool::GetBattleUnit(engine::Transform& parentTransform, engine::Vector3 /*position*/,
                                          engine::Quaternion /*rotation*/, int level) {
  if (BattleUnit* unit = _pool.TakeOldest()) {
    Take(*unit, parentTransform, level);
    return unit;
  }
  // A copy made on demand skips the waiting list and joins it only when it is returned.
  BattleUnit* unit = Make();
  if (!unit) return nullptr;
  unit->gameObject().SetActive(false);
  unit->transform().SetParent(&transform(), true);
  Take(*unit, parentTransform, level);
  if (HealthBarCanvas* canvas = _healthBarCanvas.Get()) unit->HealthBar = &canvas->CreateHealthBar(unit->transform());
  Number(*unit);
  return unit;
}

void BattleUnitPool::ReturnBattleUnit(BattleUnit& obj) {
  // Returned twice, a copy would be handed out to two callers.
  if (_pool.Holds(obj)) {
    engine::Log::Warning("[BattleUnitPool] {0} is already in its pool", obj.gameObject().name());
    return;
  }
  obj.transform().SetParent(&transform(), true);
  obj.gameObject().SetActive(false);
  StopAgent(obj);
  obj.ClearDestination();
  // The new life starts after the old one is wound up; from here handles taken earlier read as
  // gone.
  obj.gameObject().BumpLifeSerial();
  _pool.Add(obj);
  if (CanShowLogs) engine::Log::Info("Returned to pool {0}", obj.gameObject().name());
  Park(obj);
}

BattleUnit* BattleUnitPool::Make() {
  if (!_factory) {
    engine::Log::Error("[BattleUnitPool] {0} has no factory", gameObject().name());
    return nullptr;
  }
  BattleUnit* unit = _factory->Create(_unitReference);
  if (!unit) return nullptr;
  ++_madeCount;
  // Id and projectile key come from the copy itself, so both are empty until the first one is
  // made.
  _kindId = unit->Id();
  _projectileKey = unit->BattleUnitProps().ProjectileAssetReference;
  return unit;
}

void BattleUnitPool::Take(BattleUnit& unit, engine::Transform& parentTransform, int level) {
  unit.gameObject().BumpLifeSerial();
  unit.transform().SetParent(&parentTransform, true);
  // Copies fresh from the factory never passed through ReturnBattleUnit, so the agent is stopped
  // here as well.
  StopAgent(unit);
  unit.SetCurrentLevel(LevelTable::ForUnit(level, unit.BattleUnitProps()));
}

void BattleUnitPool::Number(BattleUnit& unit) {
  // The running number is added only while logging is on, and _unitCount advances only then.
  if (!CanShowLogs) return;
  unit.gameObject().setName(unit.gameObject().name() + "_" + std::to_string(_unitCount));
  engine::Log::Info("Creating {0}", unit.gameObject().name());
  ++_unitCount;
}

// Run after the copy is parented to the pool; the height is set as a world position.
void BattleUnitPool::Park(BattleUnit& unit) { unit.transform().setPosition({0, kParkHeight, 0}); }

}  // namespace Quorvane
