/*
 * Fills developer buttons with opponent names and decks, and records which opponent was picked.
 * Awake pairs buttons with brains by index, while SelectAIBrain writes the chosen index to the
 * deck manager.
 */
#include "Deck/Player/AIDeckPanel.h"

#include "Deck/Player/PlayerDeckManager.h"
#include "Gameplay/AI/AIBrain.h"
#include "engine/core/object.h"
#include "engine/di/scope.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace Quorvane {

namespace {

// Does nothing when the button has too few children or the child holds no text.
void SetChildLabel(engine::Button& button, int child, const std::string& text) {
  engine::Transform& t = button.transform();
  if (child >= t.childCount()) return;
  if (auto* label = t.GetChild(child).gameObject().GetComponentInChildren<engine::Text>(true)) label->setText(text);
}

}  // namespace

void AIDeckPanel::Construct(const engine::Resolver& resolver) { _playerDeckManager = resolver.Resolve<PlayerDeckManager>(); }

std::string AIDeckPanel::DeckText(const AIBrain& brain) {
  std::string text;
  for (const std::string& id : brain.Deck) text += id + "\n";
  return text;
}

void AIDeckPanel::Awake() {
  // Stops at the shorter list. An empty button or brain is skipped without shifting the later
  // pairs.
  for (size_t i = 0; i < _buttons.size() && i < AIBrains.size(); ++i) {
    engine::Button* button = _buttons[i].Get();
    const AIBrain* brain = AIBrains[i].get();
    if (!button || !brain) continue;
    SetChildLabel(*button, 0, brain->DisplayName());
    SetChildLabel(*button, 1, DeckText(*brain));
  }
}

void AIDeckPanel::SelectAIBrain(int index) {
  // Falls back to the process-wide manager when none was injected. The index is stored without a
  // range check.
  PlayerDeckManager* deck = _playerDeckManager ? _playerDeckManager : PlayerDeckManager::Instance;
  if (deck) deck->SelectedAIIndex = index;
}

}  // namespace Quorvane
