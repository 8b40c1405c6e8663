/*
 * Finds and registers the battle's unit pools in two maps, one per kind of pool, through templates
 * that both kinds share. The maps hold handles, so a key can outlast its pool; Find then reports
 * it as missing, and Add gives the entry to the new pool.
 */
#include "Gameplay/Units/UnitPools.h"

#include "Gameplay/Units/BattleUnitPool.h"
#include "Gameplay/Units/StructureUnitPool.h"
#include "engine/core/log.h"

namespace Quorvane {

namespace {

template <class Pool>
Pool* Find(const std::map<std::string, engine::Handle<Pool>>& pools, const std::string& key, const char* kind) {
  auto it = pools.find(key);
  Pool* pool = it == pools.end() ? nullptr : it->second.Get();
  if (!pool) engine::Log::Error("[UnitPools] No {0} pool for key: {1}", kind, key);
  return pool;
}

template <class Pool>
bool Add(std::map<std::string, engine::Handle<Pool>>& pools, const std::string& key, Pool& pool) {
  // A new key gets an empty handle here, so it takes the same path as a key whose pool is gone.
  auto& slot = pools[key];
  // A pool left over from a battle that was not flushed is gone with its scene; it gives way.
  if (slot) return false;
  slot = engine::Handle<Pool>(&pool);
  return true;
}

}  // namespace

// For the id Archer this looks up PlayerArcher or AIArcher, among walking-unit pools only.
BattleUnitPool* UnitPools::FindBattleUnitPool(bool isPlayer, const std::string& id) {
  return Find(BattleUnitPools, Key(isPlayer, id), "walking-unit");
}

StructureUnitPool* UnitPools::FindStructureUnitPool(bool isPlayer, const std::string& id) {
  return Find(StructureUnitPools, Key(isPlayer, id), "structure");
}

bool UnitPools::Register(const std::string& key, BattleUnitPool& pool) { return Add(BattleUnitPools, key, pool); }

bool UnitPools::Register(const std::string& key, StructureUnitPool& pool) {
  return Add(StructureUnitPools, key, pool);
}

void UnitPools::Flush() {
  BattleUnitPools.clear();
  StructureUnitPools.clear();
}

}  // namespace Quorvane
