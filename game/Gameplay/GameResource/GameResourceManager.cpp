/*
 * Sets both sides' opening amounts and keeps the player's label and income bar in step with the
 * numbers. Other code changes the amounts directly, so Update polls the player's field and
 * rewrites the text only when it differs from the amount last shown. The bar is not polled: its
 * progress is pushed in through UpdateProgress.
 */
#include "Gameplay/GameResource/GameResourceManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Core/LocalDB.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

void GameResourceManager::Awake() {
  // Without a loaded save this is a first run, so the guided start applies.
  const GameData* data = LocalDB::Instance ? LocalDB::Instance->GameData() : nullptr;
  const bool tutorialDone = data && data->IsGameplayTutorialCompleted;
  PlayerResourceAmount = tutorialDone ? 4.0f : 3.0f;
  AIResourceAmount = tutorialDone ? 4.0f : 2.0f;
  WriteLabel();
}

void GameResourceManager::Update() {
  if (SameAmount(PlayerResourceAmount, _lastDisplayedAmount)) return;
  _lastDisplayedAmount = PlayerResourceAmount;
  WriteLabel();
}

void GameResourceManager::UpdateProgress(float percentage) {
  // Income frames can pass a little over 1; the bar never overflows its frame.
  const float fill = std::clamp(percentage, 0.0f, 1.0f);
  if (engine::RectTransform* rect = ProgressRect.Get()) rect->transform().setLocalScale({fill, 1, 1});
}

void GameResourceManager::WriteLabel() {
  if (engine::Text* label = CurrentRes.Get()) label->setText(FormatAmount(PlayerResourceAmount));
}

std::string GameResourceManager::FormatAmount(float amount) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(amount));
  std::string text = buffer;
  // 2.50 is cut to 2.5, and 3.00 to 3 once its bare point goes too.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative such as -0.001 prints as -0.00, which the trimming turns into -0.
  if (text == "-0") text = "0";
  return text;
}

bool GameResourceManager::SameAmount(float a, float b) {
  // The denormal floor matters at zero: with both amounts 0 the relative part is 0, and 0 < 0
  // would report a change every frame.
  const float tolerance =
      std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), 8 * std::numeric_limits<float>::denorm_min());
  return std::fabs(a - b) < tolerance;
}

}  // namespace Quorvane
