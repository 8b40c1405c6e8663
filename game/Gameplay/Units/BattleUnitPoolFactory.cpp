#include "Gameplay/Units/BattleUnitPoolFactory.h"

#include "Gameplay/Units/BattleUnitPool.h"
#include "Gameplay/Units/UnitPools.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace Quorvane {

BattleUnitPool* BattleUnitPoolFactory::Create(bool isPlayer, const engine::Template& battleUnitAssetRef) const {
  engine::Object& object = _resolver.Instantiate(_pool);
  auto* pool = object.GetComponent<BattleUnitPool>();
  if (!pool) {
    engine::Log::Error("[BattleUnitPoolFactory] Pool template {0} carries no BattleUnitPool", _pool.name);
    return nullptr;
  }
  object.transform().SetPositionAndRotation({0, 0, 0}, engine::Quaternion::Identity());
  pool->Initialize(battleUnitAssetRef, isPlayer);
  // The kind's id is known from its copies; a pool without copies falls back to the template's name.
  if (pool->Id.empty()) pool->Id = pool->KindId().empty() ? battleUnitAssetRef.name : pool->KindId();
  object.setName(UnitPools::Prefix(isPlayer) + "_" + battleUnitAssetRef.name);
  UnitPools::Register(UnitPools::Key(isPlayer, pool->Id), *pool);
  return pool;
}

}  // namespace Quorvane
