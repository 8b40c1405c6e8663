#pragma once
#include "Gameplay/UI/BarTarget.h"
#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {
class WorldBar;
class Transform;
}  // namespace engine

namespace Quorvane {

// World-space bar over a unit-generating building, filling toward its next unit. Placed once when
// the building shows it; a bar whose target is gone ignores calls and hides.
class SpawnProgress : public engine::Component {
 public:
  engine::Vector3 PlayerSpawnProgressOffset{1.5f, 4, -3};
  engine::Vector3 AiSpawnProgressOffset{1.5f, 4, 0};

  void SetTarget(engine::Transform& target);
  engine::Object* Target() const { return target_.Get(); }

  void SetPosition(bool isPlayer);
  void UpdateFill(float percentage);

  float FillAmount() const { return fill_; }
  engine::WorldBar* FillBar() const { return bar_; }

  void Awake() override;
  void LateUpdate() override;

 private:
  bool Usable();

  BarTarget target_;
  engine::WorldBar* bar_ = nullptr;
  float fill_ = 0;
};

}  // namespace Quorvane
