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

// The defeat screen: paints the map in the opponent's colour at once; two seconds later reveals
// itself, takes the arena's trophies, saves and offers the way home.
class LevelLosePanel : public engine::Component, public engine::Injectable {
 public:
  static constexpr float kRevealDelay = 2.0f;
  static constexpr float kButtonPause = 0.27f;

  std::shared_ptr<engine::AudioClip> Clip;
  engine::Handle<engine::Object> _background;
  engine::Handle<engine::RectTransform> _defeatImage, _defeatLabel, _homeButton;
  engine::Handle<engine::CanvasGroup> _trophiesPanel, _rewardPanel;
  engine::Handle<engine::Text> _trophiesAmountText;

  void Open(bool isLose);
  void Continue();
  bool IsSettled() const { return _settled; }

  void Construct(const engine::Resolver& resolver) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Task<> ShowDefeatAsync(engine::CancellationToken token);
  void ShowButtons();

  engine::Handle<LocalDB> _localDB;
  MatchState* _matchState = nullptr;
  engine::CancellationSource _cts;
  bool _opened = false;
  // Set only once the save file holds the result.
  bool _settled = false;
};

}  // namespace Quorvane
