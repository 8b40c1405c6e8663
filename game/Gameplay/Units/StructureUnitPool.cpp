/*
 * Hands out buildings of one kind for one side and takes them back for reuse. Initialize fills the
 * ready list up front; GetStructureUnit takes the oldest waiting copy, or has one made when none
 * waits; ReturnStructureUnit parks it again as an inactive child of the pool, high above the map.
 * Construct has to run first, since making a copy needs the factory it resolves.
 */
#include "Gameplay/Units/StructureUnitPool.h"

#include "Gameplay/UI/HealthBars/HealthBar.h"
#include "Gameplay/UI/HealthBars/HealthBarCanvas.h"
#include "Gameplay/UI/Spawns/SpawnProgress.h"
#include "Gameplay/UI/Spawns/SpawnProgressCanvas.h"
#include "Gameplay/Units/StructureUnit.h"
#include "Gameplay/Units/StructureUnitFactory.h"
#include "Gameplay/Units/LevelTable.h"
#include "Gameplay/Units/UnitPools.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/di/scope.h"

namespace Quorvane {

void StructureUnitPool::Construct(const engine::Resolver& resolver) {
  _factory = resolver.Resolve<StructureUnitFactory>();
  // Both canvases are optional: GiveBars skips the bar whose canvas is missing.
  _spawnProgressCanvas = resolver.TryResolve<SpawnProgressCanvas>();
  _healthBarCanvas = resolver.TryResolve<HealthBarCanvas>();
}

engine::Template StructureUnitPool::DefaultTemplate() {
  return {"StructureUnitPool", [](engine::Object& root) { root.AddComponent<StructureUnitPool>(); }};
}

void StructureUnitPool::Initialize(const engine::Template& unitReference, bool isPlayer) {
  _unitReference = unitReference;
  _prefix = UnitPools::Prefix(isPlayer);
  for (int i = 0; i < _poolSize; ++i) {
    StructureUnit* unit = Make();
    // A failed copy ends the filling, so the pool may hold fewer than _poolSize copies, or none.
    if (!unit) return;
    unit->transform().SetParent(&transform(), true);
    unit->gameObject().SetActive(false);
    unit->transform().setPosition({0, kParkHeight, 0});
    _pool.Add(*unit);
    GiveBars(*unit);
    unit->gameObject().setName(_prefix + "_" + unit->gameObject().name() + "_" + std::to_string(i));
  }
}

StructureUnit* StructureUnitPool::GetStructureUnit(engine::Transform& parentTransform, engine::Vector3 position,
                                                   engine::Quaternion rotation, int level) {
  if (StructureUnit* unit = _pool.TakeOldest()) {
    Take(*unit, parentTransform, position, rotation, level);
    return unit;
  }
  // The pool grows on demand: with 24 copies made and all of them out, the next call makes a 25th,
  // which joins the ready list when it is returned.
  StructureUnit* unit = Make();
  if (!unit) return nullptr;
  unit->gameObject().SetActive(false);
  unit->transform().SetParent(&transform(), true);
  Take(*unit, parentTransform, position, rotation, level);
  GiveBars(*unit);
  return unit;
}

void StructureUnitPool::ReturnStructureUnit(StructureUnit& obj) {
  // Listed twice, one copy could be handed to two callers.
  if (_pool.Holds(obj)) {
    engine::Log::Warning("[StructureUnitPool] {0} is already in its pool", obj.gameObject().name());
    return;
  }
  obj.transform().SetParent(&transform(), true);
  obj.gameObject().SetActive(false);
  obj.transform().SetPositionAndRotation({0, kParkHeight, 0}, engine::Quaternion::Identity());
  // Ends the life the building had in play, so handles taken during it read as null although the
  // object itself lives on.
  obj.gameObject().BumpLifeSerial();
  _pool.Add(obj);
}

StructureUnit* StructureUnitPool::Make() {
  if (!_factory) {
    engine::Log::Error("[StructureUnitPool] {0} has no factory", gameObject().name());
    return nullptr;
  }
  StructureUnit* unit = _factory->Create(_unitReference);
  if (!unit) return nullptr;
  ++_madeCount;
  // Read off the copy, because the pool factory registers the pool under this id when Id is empty.
  _kindId = unit->Id();
  _projectileKey = unit->StructureUnitProps().ProjectileAssetReference;
  return unit;
}

// Runs once for each copy made and not on each take, so a reused building keeps its bars.
void StructureUnitPool::GiveBars(StructureUnit& unit) {
  if (SpawnProgressCanvas* canvas = _spawnProgressCanvas.Get())
    unit.SpawnProgress = &canvas->CreateSpawnProgress(unit.transform());
  if (HealthBarCanvas* canvas = _healthBarCanvas.Get()) unit.HealthBar = &canvas->CreateHealthBar(unit.transform());
}

void StructureUnitPool::Take(StructureUnit& unit, engine::Transform& parentTransform, engine::Vector3 position,
                             engine::Quaternion rotation, int level) {
  unit.gameObject().BumpLifeSerial();
  unit.transform().SetParent(&parentTransform, true);
  // The height passed in is dropped: {4, 7, 9} becomes {4, 1.6, 9}.
  unit.transform().SetPositionAndRotation({position.x, kBuildingHeight, position.z}, rotation);
  unit.SetCurrentLevel(LevelTable::ForUnit(level, unit.StructureUnitProps()));
}

}  // namespace Quorvane
