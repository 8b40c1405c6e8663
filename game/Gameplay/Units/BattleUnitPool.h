#pragma once
#include <string>

#include "Gameplay/Units/ReadyCopies.h"
#include "engine/core/life.h"
#include "engine/core/world.h"
#include "engine/di/entry_points.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace Quorvane {

class BattleUnit;
class BattleUnitFactory;
class HealthBarCanvas;

// One side's ready copies of one walking-unit kind. Copies are made at set-up, taken for play and
// returned on death; the pool only makes more when all of its copies are in play, and keeps them.
// Waiting copies are inactive, parented to the pool and parked above it; each return and each take
// starts a new life of the copy, so references to a former life read as gone.
class BattleUnitPool : public engine::Component, public engine::Injectable {
 public:
  static constexpr float kParkHeight = 1000;

  // Logs creations and returns, and numbers the names of the copies.
  bool CanShowLogs = false;
  std::string Id;
  int _poolSize = 24;

  const engine::Template& UnitReference() const { return _unitReference; }
  // The projectile key the kind refers to ("" for none), read from its copies.
  const std::string& ProjectileKey() const { return _projectileKey; }
  // The kind's id as its copies carry it.
  const std::string& KindId() const { return _kindId; }
  int ReadyCount() const { return _pool.Count(); }
  // Copies ever made, up front and on demand.
  int MadeCount() const { return _madeCount; }
  // Whether this copy waits here now.
  bool Holds(const BattleUnit& copy) const { return _pool.Holds(copy); }

  void Initialize(const engine::Template& unitReference, bool isPlayer);
  // Takes a copy, inactive and parented to parentTransform where it was parked; the caller gives it
  // its side and place. position and rotation are not used.
  BattleUnit* GetBattleUnit(engine::Transform& parentTransform, engine::Vector3 position, engine::Quaternion rotation,
                            int level);
  void ReturnBattleUnit(BattleUnit& obj);

  // The pool template: one object with a pool at its defaults.
  static engine::Template DefaultTemplate();

  void Construct(const engine::Resolver& resolver) override;

 private:
  BattleUnit* Make();
  void Take(BattleUnit& unit, engine::Transform& parentTransform, int level);
  void Number(BattleUnit& unit);
  void Park(BattleUnit& unit);

  BattleUnitFactory* _factory = nullptr;
  engine::Handle<HealthBarCanvas> _healthBarCanvas;
  engine::Template _unitReference;
  std::string _prefix;
  std::string _projectileKey;
  std::string _kindId;
  ReadyCopies<BattleUnit> _pool;
  int _unitCount = 0;
  int _madeCount = 0;
};

}  // namespace Quorvane
