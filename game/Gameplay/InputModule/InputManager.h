#pragma once
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"

namespace engine {
template <class E>
class Broker;
}

namespace Quorvane {

class GameplaySettingsPopup;
struct GameLostEvent;
struct GameWonEvent;

// Handlers of the battle screen's settings button and its debug buttons (speed, forced win or loss).
class InputManager : public engine::Component, public engine::Injectable {
 public:
  void Construct(const engine::Resolver& resolver) override;
  void Awake() override;

  void x10();
  void x1();
  void Win();
  void Lose();
  void OpenSettingsPopup();

 private:
  engine::Handle<GameplaySettingsPopup> _gameplaySettingsPopup;
  // The battle scope's brokers; they live as long as the scene.
  engine::Broker<GameLostEvent>* _publisherLost = nullptr;
  engine::Broker<GameWonEvent>* _publisherWon = nullptr;
};

}  // namespace Quorvane
