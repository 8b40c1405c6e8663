#pragma once
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/core/world.h"
#include "engine/di/entry_points.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace Quorvane {

class FxPool;
class Projectile;
class ProjectileFactory;
class UnitRoster;

// The one error the game raises itself: a projectile key with no entry in the pool. Shooters catch
// it; it never leaves their frame step.
class ProjectileKeyNotFound : public std::out_of_range {
 public:
  explicit ProjectileKeyNotFound(const std::string& key);
};

// Ready projectiles per key. Keys that the battle's pooled units use are made in advance; the others
// are made on demand. A projectile's object name is its key, which is how it finds its way back.
class ProjectilePool : public engine::Component, public engine::Injectable, public engine::IStartable {
 public:
  struct ProjectileEntry {
    std::string Key;
    engine::Template Prefab;
    int InitialSize = 10;
  };

  std::vector<ProjectileEntry> _entries;

  // One entry per projectile kind of the roster.
  static std::vector<ProjectileEntry> EntriesFrom(const UnitRoster& roster, int initialSize = 10);

  // Once per battle, after the unit pools of both decks exist.
  void Init();
  // A ready projectile at the place, active and bound to this pool. Throws ProjectileKeyNotFound
  // for a key without an entry.
  Projectile& Get(const std::string& key, engine::Vector3 position, engine::Quaternion rotation);
  // Get for shooters that carry on without a shot: null, with the error logged, for a missing key.
  Projectile* TryGet(const std::string& key, engine::Vector3 position, engine::Quaternion rotation);
  void Release(Projectile* projectile);

  bool HasQueue(const std::string& key) const { return _pools.count(key) > 0; }
  int ReadyCount(const std::string& key) const;

  void Construct(const engine::Resolver& resolver) override;
  void Start() override {}

 private:
  static bool IsKeyUsed(const std::string& key);
  Projectile* Make(const engine::Template& prefab);

  ProjectileFactory* _factory = nullptr;
  engine::Handle<FxPool> _fxPool;
  std::map<std::string, std::deque<engine::Handle<Projectile>>> _pools;
};

}  // namespace Quorvane
