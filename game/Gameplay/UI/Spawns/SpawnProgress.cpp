/*
 * Shows a building's progress toward its next unit on a WorldBar. SetTarget comes first;
 * SetPosition then places the bar once, and UpdateFill changes only the fill. Each of these two
 * calls, and LateUpdate, goes through Usable, which hides the bar once the target is gone.
 */
#include "Gameplay/UI/Spawns/SpawnProgress.h"

#include "Gameplay/UI/BarFill.h"
#include "engine/core/object.h"
#include "engine/render/billboard.h"

namespace Quorvane {

void SpawnProgress::SetTarget(engine::Transform& target) { target_ = BarTarget(&target.gameObject()); }

void SpawnProgress::Awake() {
  bar_ = GetComponent<engine::WorldBar>();
  if (!bar_) bar_ = &gameObject().AddComponent<engine::WorldBar>();
  // Carries over a share that was set before the WorldBar was known.
  bar_->fill = fill_;
}

bool SpawnProgress::Usable() {
  if (target_) return true;
  if (gameObject().activeSelf()) gameObject().SetActive(false);
  return false;
}

void SpawnProgress::SetPosition(bool isPlayer) {
  if (!Usable()) return;
  transform().setPosition(target_.Get()->transform().position() +
                          (isPlayer ? PlayerSpawnProgressOffset : AiSpawnProgressOffset));
}

void SpawnProgress::UpdateFill(float percentage) {
  if (!Usable()) return;
  fill_ = BarFill::Clamp(percentage);
  if (bar_) bar_->fill = fill_;
}

void SpawnProgress::LateUpdate() {
  // The bar stays where SetPosition put it; it only has to notice its building is gone.
  Usable();
}

}  // namespace Quorvane
