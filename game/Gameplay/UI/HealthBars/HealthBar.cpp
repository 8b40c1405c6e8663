/*
 * Shows a unit's health share and level on a WorldBar and keeps that bar over its target.
 * UpdateFill and Die set the colour, fill, level and offset, then Place moves the bar at once, and
 * LateUpdate places it again so that it follows a moving target. Direct updates and the drain
 * tween both go through SetFill, which keeps fill_ and the drawn bar equal. SetTarget has to come
 * first: without a live target, Usable hides the object and the calls change nothing.
 */
#include "Gameplay/UI/HealthBars/HealthBar.h"

#include "Gameplay/UI/BarFill.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/billboard.h"
#include "engine/render/font.h"
#include "engine/tween/tween_manager.h"

namespace Quorvane {

void HealthBar::SetTarget(engine::Transform& target) { target_ = BarTarget(&target.gameObject()); }

void HealthBar::Awake() {
  bar_ = GetComponent<engine::WorldBar>();
  if (!bar_) {
    bar_ = &gameObject().AddComponent<engine::WorldBar>();
    bar_->size = {2.2f, 0.3f};
    bar_->labelSize = {0.55f, 0.55f};
  }
  bar_->showLabel = levelFrame_;
}

// A bar switched on again starts full. A drain left from its last use is killed first, or it would
// go on pulling the fill to 0.
void HealthBar::OnEnable() {
  drain_.Kill();
  SetFill(1);
}

bool HealthBar::Usable() {
  if (target_) return true;
  // The target was destroyed: nothing left to show.
  if (gameObject().activeSelf()) gameObject().SetActive(false);
  return false;
}

void HealthBar::SetFill(float share) {
  fill_ = BarFill::Clamp(share);
  if (bar_) bar_->fill = fill_;
}

void HealthBar::TintFor(bool isPlayer) {
  tint_ = isPlayer ? PlayerColor : EnemyColor;
  if (!bar_) return;
  bar_->fillColor = tint_;
  bar_->labelBackground = tint_;
}

void HealthBar::SetLevel(int level) {
  // Levels count from 0, so level 0 reads "1". The -1 that hides the frame in UpdateFill gives
  // "0", which stays out of sight.
  std::string text = std::to_string(level + 1);
  if (text == levelText_ && bar_ && bar_->label) return;
  levelText_ = std::move(text);
  if (bar_) bar_->label = world().Service<engine::TextRenderer>().RenderRun(levelText_, LevelTextPixelSize, true);
}

void HealthBar::SetOffset(bool canOverrideOffset, engine::Vector3 offset) {
  WorldOffset = canOverrideOffset ? offset : kDefaultOffset;
}

void HealthBar::UpdateFill(float percentage, int levelText, bool isPlayer, bool canOverrideOffset,
                           engine::Vector3 offset, bool overridePosition, engine::Vector3 position) {
  if (!Usable()) return;
  levelFrame_ = levelText != -1;
  if (bar_) bar_->showLabel = levelFrame_;
  TintFor(isPlayer);
  overridePosition_ = overridePosition;
  overridenPosition_ = position;
  // A running drain would overwrite the new share at its next step.
  drain_.Kill();
  SetFill(percentage);
  SetLevel(levelText);
  SetOffset(canOverrideOffset, offset);
  Place();
}

void HealthBar::Die(int levelText, bool isPlayer, bool canOverrideOffset, engine::Vector3 offset) {
  if (!Usable()) return;
  TintFor(isPlayer);
  Drain();
  SetLevel(levelText);
  SetOffset(canOverrideOffset, offset);
  Place();
}

void HealthBar::Die(int levelText, bool isPlayer, bool canOverrideOffset, engine::Vector3 offset,
                    bool overridePosition, engine::Vector3 position) {
  if (!Usable()) return;
  // Stored before the shorter overload runs, because that one ends in Place, which reads the
  // anchor.
  overridePosition_ = overridePosition;
  overridenPosition_ = position;
  Die(levelText, isPlayer, canOverrideOffset, offset);
}

void HealthBar::Drain() {
  drain_.Kill();
  // Starts from the current fill, so a bar at 0.4 drains from 0.4. The link ties the tween to the
  // object its lambdas write to.
  drain_ = engine::TweenManager::Of(world())
               .To([this] { return fill_; }, [this](float v) { SetFill(v); }, 0.0f, 0.1f)
               .SetEase(engine::Ease::OutQuad)
               .SetLink(gameObject());
}

void HealthBar::Place() {
  engine::Object* target = target_.Get();
  if (!target) return;
  engine::Vector3 anchor = overridePosition_ ? overridenPosition_ : target->transform().position();
  transform().setPosition(anchor + WorldOffset);
}

void HealthBar::LateUpdate() {
  if (!Usable()) return;
  Place();
}

}  // namespace Quorvane
