#pragma once
#include <map>
#include <string>

#include "Gameplay/Units/UnitModel.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace Quorvane {

class BaseUnit;
struct BaseUnitProps;

// Makes the two headquarters through the battle's resolver, so each is injected before its
// creation step. The map names its headquarters by reference; the factory holds those templates.
class BaseUnitFactory {
 public:
  explicit BaseUnitFactory(const engine::Resolver& resolver, std::map<std::string, engine::Template> templates = {})
      : _resolver(resolver), _templates(std::move(templates)) {}

  // Instantiates the template under parent, then stands it at (position x, 1.6, position z) with
  // rotation. Null, with an error, when the template carries no headquarters.
  BaseUnit* Create(const engine::Template& baseUnitAssetRef, engine::Transform& parent, engine::Vector3 position,
                   engine::Quaternion rotation) const;
  // The same for a template held under reference; null, with an error, for an unknown reference.
  BaseUnit* Create(const std::string& reference, engine::Transform& parent, engine::Vector3 position,
                   engine::Quaternion rotation) const;
  const engine::Template* Find(const std::string& reference) const;

  // A headquarters over the given data: its model once per side (a plain box without one), a muzzle
  // and a navigation cut of its footprint.
  static engine::Template DefaultTemplate(const BaseUnitProps& props, std::string name, const UnitModel& model = {});

 private:
  engine::Resolver _resolver;
  std::map<std::string, engine::Template> _templates;
};

}  // namespace Quorvane
