#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"

namespace engine {
class Button;
}

namespace Quorvane {

class AIBrain;
class PlayerDeckManager;

// Developer panel: one button per opponent brain, showing its name and its deck's unit ids.
class AIDeckPanel : public engine::Component, public engine::Injectable {
 public:
  // Button i belongs to brain i; child 0 carries the name label, child 1 the deck label.
  std::vector<engine::Handle<engine::Button>> _buttons;
  std::vector<std::shared_ptr<const AIBrain>> AIBrains;

  void Construct(const engine::Resolver& resolver) override;
  void Awake() override;
  void SelectAIBrain(int index);

  // Each id followed by a line break.
  static std::string DeckText(const AIBrain& brain);

 private:
  PlayerDeckManager* _playerDeckManager = nullptr;
};

}  // namespace Quorvane
