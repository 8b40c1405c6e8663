#pragma once
#include <memory>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"

namespace engine {
class AudioClip;
class CanvasGroup;
class Object;
class RectTransform;
class Text;
}  // namespace engine

namespace Quorvane {

class LocalDB;
class MatchState;

// The victory screen: paints the map in the player's colour at once; two seconds later reveals
// itself, credits the trophies and the coin and gem rewards, saves and offers the way back.
class LevelWinPanel : public engine::Component, public engine::Injectable {
 public:
  static constexpr float kRevealDelay = 2.0f;
  static constexpr float kButtonPause = 1.01f;

  std::shared_ptr<engine::AudioClip> Clip;
  engine::Handle<engine::Object> _background;
  engine::Handle<engine::RectTransform> _victoryImage, _victoryLabel, _gemHolder, _coinHolder, _continueButton;
  engine::Handle<engine::CanvasGroup> _trophiesPanel, _rewardPanel;
  engine::Handle<engine::Text> _trophiesAmountText, _coinRewardAmountText, _gemRewardAmountText;

  void Open(bool isWin);
  // Tells the menus to play the trophy bar and the rewards, and goes back to them.
  void Continue();
  // Whether this opening has credited and saved the match.
  bool IsSettled() const { return _settled; }

  void Construct(const engine::Resolver& resolver) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Task<> ShowVictoryAsync(engine::CancellationToken token);
  void ShowButtons();

  engine::Handle<LocalDB> _localDB;
  MatchState* _matchState = nullptr;
  engine::CancellationSource _cts;
  bool _opened = false;
  // Set only once the save file holds the result.
  bool _settled = false;
};

}  // namespace Quorvane
