#pragma once
#include <string>

#include "Gameplay/UI/BarTarget.h"
#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/tween/tween.h"

namespace engine {
class WorldBar;
class Transform;
}  // namespace engine

namespace Quorvane {

// World-space health bar over a unit, building, headquarters or hit wall: tinted by side, with the
// level number (1-based) in a frame at its left end. Drawn by the WorldBar on its object, which
// faces the camera by construction. A bar whose target is gone ignores calls and hides.
class HealthBar : public engine::Component {
 public:
  static constexpr engine::Vector3 kDefaultOffset{0, 2, 0};

  engine::Vector3 WorldOffset = kDefaultOffset;
  engine::Color PlayerColor = engine::Color::FromBytes(72, 148, 240);
  engine::Color EnemyColor = engine::Color::FromBytes(226, 74, 62);
  // Pixel size the level number is rendered at before the bar fits it into its frame.
  int LevelTextPixelSize = 32;

  void SetTarget(engine::Transform& target);
  engine::Object* Target() const { return target_.Get(); }

  void UpdateFill(float percentage, int levelText, bool isPlayer, bool canOverrideOffset, engine::Vector3 offset,
                  bool overridePosition, engine::Vector3 position);
  // Drains the fill to empty in 0.1 s; the level frame keeps its visibility.
  void Die(int levelText, bool isPlayer, bool canOverrideOffset, engine::Vector3 offset);
  void Die(int levelText, bool isPlayer, bool canOverrideOffset, engine::Vector3 offset, bool overridePosition,
           engine::Vector3 position);

  // What it shows.
  float FillAmount() const { return fill_; }
  const std::string& LevelText() const { return levelText_; }
  bool LevelFrameShown() const { return levelFrame_; }
  engine::Color Tint() const { return tint_; }
  bool FollowsFixedAnchor() const { return overridePosition_; }
  engine::WorldBar* FillBar() const { return bar_; }

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  bool Usable();
  void SetFill(float share);
  void TintFor(bool isPlayer);
  void SetLevel(int level);
  void SetOffset(bool canOverrideOffset, engine::Vector3 offset);
  void Drain();
  void Place();

  BarTarget target_;
  engine::WorldBar* bar_ = nullptr;  // on this object: lives and dies with it
  engine::Tween drain_;
  float fill_ = 1;
  std::string levelText_;
  bool levelFrame_ = true;
  engine::Color tint_ = engine::Color::White();
  bool overridePosition_ = false;
  engine::Vector3 overridenPosition_;
};

}  // namespace Quorvane
