/*
 * Keeps a queue of waiting projectiles for each key and lends them to shooters. Construct has to
 * come before Init, because Make needs the factory. Init fills the queues, Get takes from the
 * front or makes a new projectile, and Release puts a shot back in the queue named by its object.
 * The queues hold handles, so a projectile destroyed while waiting is passed over.
 */
#include "Gameplay/Units/Projectiles/ProjectilePool.h"

#include "Gameplay/Effects/FxPool.h"
#include "Gameplay/Units/BattleUnitPool.h"
#include "Gameplay/Units/Projectiles/Projectile.h"
#include "Gameplay/Units/Projectiles/ProjectileFactory.h"
#include "Gameplay/Units/StructureUnitPool.h"
#include "Gameplay/Units/UnitPools.h"
#include "Gameplay/Units/UnitRoster.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/di/scope.h"

namespace Quorvane {

ProjectileKeyNotFound::ProjectileKeyNotFound(const std::string& key)
    : std::out_of_range("ProjectilePool: no entry found for key '" + key + "'") {}

std::vector<ProjectilePool::ProjectileEntry> ProjectilePool::EntriesFrom(const UnitRoster& roster, int initialSize) {
  std::vector<ProjectileEntry> entries;
  for (const auto& [id, props] : roster.Projectiles()) entries.push_back({id, Projectile::MakeTemplate(props), initialSize});
  return entries;
}

void ProjectilePool::Construct(const engine::Resolver& resolver) {
  _factory = resolver.Resolve<ProjectileFactory>();
  _fxPool = resolver.TryResolve<FxPool>();
}

// Reads the static unit pool tables as they stand now, so a key asked about before its unit pool
// is registered counts as unused.
bool ProjectilePool::IsKeyUsed(const std::string& key) {
  for (const auto& [name, pool] : UnitPools::BattleUnitPools)
    if (pool && pool->ProjectileKey() == key) return true;
  for (const auto& [name, pool] : UnitPools::StructureUnitPools)
    if (pool && pool->ProjectileKey() == key) return true;
  return false;
}

void ProjectilePool::Init() {
  _pools.clear();
  for (const ProjectileEntry& entry : _entries) {
    if (entry.Key.empty() || !entry.Prefab.build) {
      engine::Log::Warning("Invalid ProjectileEntry: {0}", entry.Key);
      continue;
    }
    // An unused key still gets its empty queue: Get refuses a key that is absent from _pools, but
    // builds on demand when the queue is merely empty.
    std::deque<engine::Handle<Projectile>> queue;
    if (IsKeyUsed(entry.Key)) {
      for (int i = 0; i < entry.InitialSize; ++i) {
        Projectile* projectile = Make(entry.Prefab);
        // Further tries would use the same template and factory, so the first failure ends the
        // filling.
        if (!projectile) break;
        projectile->gameObject().SetActive(false);
        projectile->gameObject().setName(entry.Key);
        queue.emplace_back(projectile);
      }
    }
    _pools[entry.Key] = std::move(queue);
  }
}

Projectile& ProjectilePool::Get(const std::string& key, engine::Vector3 position, engine::Quaternion rotation) {
  auto it = _pools.find(key);
  if (it == _pools.end()) throw ProjectileKeyNotFound(key);
  Projectile* projectile = nullptr;
  auto& queue = it->second;
  // Handles of destroyed projectiles give null and are dropped: with three waiting and the first
  // one gone, the second is lent and one stays.
  while (!projectile && !queue.empty()) {
    projectile = queue.front().Get();
    queue.pop_front();
  }
  if (projectile) {
    projectile->gameObject().BumpLifeSerial();
  } else {
    for (const ProjectileEntry& entry : _entries)
      if (entry.Key == key && entry.Prefab.build) {
        projectile = Make(entry.Prefab);
        break;
      }
    // The entry's template carries no projectile: a shot cannot be made, as with a missing key.
    if (!projectile) throw ProjectileKeyNotFound(key);
  }
  projectile->transform().SetPositionAndRotation(position, rotation);
  // Release finds the queue by this name, and a projectile made on demand has not been given it
  // yet.
  projectile->gameObject().setName(key);
  // Release ignores an inactive object, so a shot has to be active to be taken back.
  projectile->gameObject().SetActive(true);
  projectile->SetPool(this);
  return *projectile;
}

Projectile* ProjectilePool::TryGet(const std::string& key, engine::Vector3 position, engine::Quaternion rotation) {
  try {
    return &Get(key, position, rotation);
  } catch (const ProjectileKeyNotFound& e) {
    engine::Log::Error("{0}", e.what());
    return nullptr;
  }
}

void ProjectilePool::Release(Projectile* projectile) {
  if (!projectile || projectile->gameObject().name().empty()) return;
  engine::Object& object = projectile->gameObject();
  // Released twice, it would be handed to two shooters.
  if (!object.activeSelf()) return;
  auto it = _pools.find(object.name());
  if (it == _pools.end()) {
    world().Destroy(object);
    return;
  }
  object.SetActive(false);
  // The bump comes before the handle is queued, so that handle is taken in the new life and not in
  // the one that just ended.
  object.BumpLifeSerial();
  it->second.emplace_back(projectile);
}

// Counts handles, including those whose projectile was destroyed while waiting, so fewer may
// really be ready.
int ProjectilePool::ReadyCount(const std::string& key) const {
  auto it = _pools.find(key);
  return it == _pools.end() ? 0 : static_cast<int>(it->second.size());
}

Projectile* ProjectilePool::Make(const engine::Template& prefab) {
  if (!_factory) {
    engine::Log::Error("[ProjectilePool] No projectile factory");
    return nullptr;
  }
  // The pose is provisional; Get sets the real one on each loan.
  Projectile* projectile = _factory->Create(prefab, {0, 0, 0}, engine::Quaternion::Identity());
  if (projectile) projectile->FxPool = _fxPool.Get();
  return projectile;
}

}  // namespace Quorvane
