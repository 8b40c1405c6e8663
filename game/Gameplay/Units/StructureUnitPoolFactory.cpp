#include "Gameplay/Units/StructureUnitPoolFactory.h"

#include "Gameplay/Units/StructureUnitPool.h"
#include "Gameplay/Units/UnitPools.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace Quorvane {

StructureUnitPool* StructureUnitPoolFactory::Create(bool isPlayer, const engine::Template& structureUnitAssetRef, int /*currentLevel*/) const {
  engine::Object& object = _resolver.Instantiate(_pool);
  auto* pool = object.GetComponent<StructureUnitPool>();
  if (!pool) {
    engine::Log::Error("[StructureUnitPoolFactory] Pool template {0} carries no StructureUnitPool", _pool.name);
    return nullptr;
  }
  object.transform().SetPositionAndRotation({0, 0, 0}, engine::Quaternion::Identity());
  pool->Initialize(structureUnitAssetRef, isPlayer);
  // The kind's id is known from its copies; a pool without copies falls back to the template's name.
  if (pool->Id.empty()) pool->Id = pool->KindId().empty() ? structureUnitAssetRef.name : pool->KindId();
  object.setName(UnitPools::Prefix(isPlayer) + "_" + structureUnitAssetRef.name);
  UnitPools::Register(UnitPools::Key(isPlayer, pool->Id), *pool);
  return pool;
}

}  // namespace Quorvane
