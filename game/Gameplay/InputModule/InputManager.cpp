/*
 * Connects button calls to the battle: they change the time scale, force a result or show the
 * settings popup. Win and Lose only publish an event, so the result itself is handled by the
 * subscribers. The popup handle is filled in Awake and looked up again on opening if it is still
 * empty.
 */
#include "Gameplay/InputModule/InputManager.h"

#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "GameplaySettingsSystem/GameplaySettingsPopup.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"

namespace Quorvane {

void InputManager::Construct(const engine::Resolver& resolver) {
  // A scope without these brokers leaves the pointers null, and Win and Lose then do nothing.
  _publisherLost = resolver.TryResolve<engine::Broker<GameLostEvent>>();
  _publisherWon = resolver.TryResolve<engine::Broker<GameWonEvent>>();
}

void InputManager::Awake() {
  // The popup starts hidden.
  _gameplaySettingsPopup = world().FindObjectOfType<GameplaySettingsPopup>(true);
}

void InputManager::x10() { world().time().setTimeScale(10); }

// Writes a fixed 1, so a scale set elsewhere is not restored.
void InputManager::x1() { world().time().setTimeScale(1); }

void InputManager::Win() {
  if (_publisherWon) _publisherWon->Publish(GameWonEvent{});
}

void InputManager::Lose() {
  if (_publisherLost) _publisherLost->Publish(GameLostEvent{});
}

void InputManager::OpenSettingsPopup() {
  // Made in the same scene: it may not have been listed yet when this one was created.
  if (!_gameplaySettingsPopup) _gameplaySettingsPopup = world().FindObjectOfType<GameplaySettingsPopup>(true);
  if (GameplaySettingsPopup* popup = _gameplaySettingsPopup.Get())
    popup->Show();
  else
    engine::Log::Error("[InputManager] The battle has no GameplaySettingsPopup to open");
}

}  // namespace Quorvane
