/*
 * Switches the reward chips between their two looks and writes their amounts. The Show and Hide
 * methods each pick one currency's widgets and pass them to Look, which makes the change.
 */
#include "ArenaSystem/RewardsController.h"

#include "Utils/NumberFormatter.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

// The tick is active only when claimed, while image and text turn from white to grey. A null part
// is skipped.
void RewardsController::Look(engine::RectTransform* tick, engine::Image* image, engine::Text* text, bool claimed) {
  const engine::Color c = claimed ? _grayedColor : engine::Color::White();
  if (tick) tick->gameObject().SetActive(claimed);
  if (image) image->setColor(c);
  if (text) text->setColor(c);
}

void RewardsController::ShowCoins() { Look(_coinTickIcon.Get(), _coinRewardsImage.Get(), _coinRewardsText.Get(), false); }
void RewardsController::ShowGems() { Look(_gemTickIcon.Get(), _gemRewardsImage.Get(), _gemRewardsText.Get(), false); }
// Nothing disappears here: the chip stays visible, greyed, with its tick on.
void RewardsController::HideCoins() { Look(_coinTickIcon.Get(), _coinRewardsImage.Get(), _coinRewardsText.Get(), true); }
void RewardsController::HideGems() { Look(_gemTickIcon.Get(), _gemRewardsImage.Get(), _gemRewardsText.Get(), true); }

// Both setters share _stringBuilder, so each formats its number just before using it.
void RewardsController::SetCoinRewardsText(int amount) {
  NumberFormatter::FormatNumber(_stringBuilder, amount);
  if (auto* t = _coinRewardsText.Get()) t->setText(_stringBuilder);
}

void RewardsController::SetGemRewardsText(int amount) {
  NumberFormatter::FormatNumber(_stringBuilder, amount);
  if (auto* t = _gemRewardsText.Get()) t->setText(_stringBuilder);
}

}  // namespace Quorvane
