#pragma once
#include <map>
#include <string>

#include "engine/core/life.h"

namespace Quorvane {

class BattleUnitPool;
class StructureUnitPool;

// Every unit pool of the battle, keyed by "Player" or "AI" followed directly by the unit id. Lives
// for the whole run, so it is flushed before a new battle builds its pools: the first pool
// registered under a key wins.
class UnitPools {
 public:
  static constexpr const char* kPlayerPrefix = "Player";
  static constexpr const char* kAIPrefix = "AI";

  static inline std::map<std::string, engine::Handle<BattleUnitPool>> BattleUnitPools;
  static inline std::map<std::string, engine::Handle<StructureUnitPool>> StructureUnitPools;

  static std::string Prefix(bool isPlayer) { return isPlayer ? kPlayerPrefix : kAIPrefix; }
  static std::string Key(bool isPlayer, const std::string& id) { return Prefix(isPlayer) + id; }

  // The pool listed for the side and unit id; null, with an error, when none is (or it is gone).
  static BattleUnitPool* FindBattleUnitPool(bool isPlayer, const std::string& id);
  static StructureUnitPool* FindStructureUnitPool(bool isPlayer, const std::string& id);

  // Lists the pool unless a live pool already holds the key; whether it was listed.
  static bool Register(const std::string& key, BattleUnitPool& pool);
  static bool Register(const std::string& key, StructureUnitPool& pool);

  static void Flush();
};

}  // namespace Quorvane
