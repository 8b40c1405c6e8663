#pragma once
#include <string>

#include "Gameplay/Units/ReadyCopies.h"
#include "engine/core/life.h"
#include "engine/core/world.h"
#include "engine/di/entry_points.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace Quorvane {

class HealthBarCanvas;
class SpawnProgressCanvas;
class StructureUnit;
class StructureUnitFactory;

// One side's ready copies of one building kind; the same cycle as the walking-unit pool. A taken
// building is put on the given ground position at building height.
class StructureUnitPool : public engine::Component, public engine::Injectable {
 public:
  static constexpr float kParkHeight = 1000;
  static constexpr float kBuildingHeight = 1.6f;

  std::string Id;
  int _poolSize = 24;

  const engine::Template& UnitReference() const { return _unitReference; }
  const std::string& ProjectileKey() const { return _projectileKey; }
  // The kind's id as its copies carry it.
  const std::string& KindId() const { return _kindId; }
  int ReadyCount() const { return _pool.Count(); }
  int MadeCount() const { return _madeCount; }
  // Whether this copy waits here now.
  bool Holds(const StructureUnit& copy) const { return _pool.Holds(copy); }

  void Initialize(const engine::Template& unitReference, bool isPlayer);
  StructureUnit* GetStructureUnit(engine::Transform& parentTransform, engine::Vector3 position,
                                  engine::Quaternion rotation, int level);
  void ReturnStructureUnit(StructureUnit& obj);

  static engine::Template DefaultTemplate();

  void Construct(const engine::Resolver& resolver) override;

 private:
  StructureUnit* Make();
  void GiveBars(StructureUnit& unit);
  void Take(StructureUnit& unit, engine::Transform& parentTransform, engine::Vector3 position,
            engine::Quaternion rotation, int level);

  StructureUnitFactory* _factory = nullptr;
  engine::Handle<SpawnProgressCanvas> _spawnProgressCanvas;
  engine::Handle<HealthBarCanvas> _healthBarCanvas;
  engine::Template _unitReference;
  std::string _prefix;
  std::string _projectileKey;
  std::string _kindId;
  ReadyCopies<StructureUnit> _pool;
  int _madeCount = 0;
};

}  // namespace Quorvane
