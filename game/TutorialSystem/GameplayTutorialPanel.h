#pragma once
#include <optional>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/math/vector.h"
#include "engine/tween/ease.h"

namespace engine {
class Object;
class RectTransform;
class Transform;
}  // namespace engine

namespace Quorvane {

// The first match's drag hint: a dimmer with a hole around the player's headquarters and a hand
// that slides again and again from its rest position to the screen point over a world target.
// Everything it animates runs in unscaled time, so it plays while the game is frozen.
class GameplayTutorialPanel : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> Hand;
  float _moveDuration = 0.9f;
  float _holdAtTarget = 0.35f;
  engine::Ease _moveEase = engine::Ease::OutCubic;
  bool _pulseWhileMoving = true;
  float _pulseScale = 1.06f;
  float _pulseHalfPeriod = 0.25f;
  engine::Handle<engine::Object> TutorialCanvas;

  bool IsRunning() const { return _isRunning; }
  bool HasLastConfig() const { return static_cast<bool>(_lastWorldTarget); }
  engine::Vector2 RestPosition() const { return _startAnchoredPos; }

  void ShowDrag(engine::Transform* worldTarget, std::optional<engine::Vector3> offsetWS = std::nullopt,
                bool followTarget = true, std::optional<float> moveDuration = std::nullopt,
                std::optional<float> holdAtTarget = std::nullopt);
  void StopHandAnimation() { Cancel(true, true, false); }
  void RestartHandAnimation();
  void Stop() { Cancel(true, true, true); }
  void OnDisable() override { Stop(); }

  // Half-pulses the scale tween is asked for over one slide; none for a half period of 0 or less.
  static int PulseLoops(float moveDuration, float halfPeriod);
  // The smallest hole, as a fraction of the dimmer's height: larger on a tablet (a shorter side of
  // at least 600 density-independent pixels). A density of 0 or less counts as 160.
  static float MinRadiusFraction(float dpi, engine::Vector2 screenSize);

 private:
  void Cancel(bool hideHand, bool resetToRest, bool touchCanvas);
  void StartHint(engine::Object* target, engine::Vector3 offset, bool follow, float moveDuration, float hold);
  void ApplyCutout();
  engine::Task<> Loop(engine::CancellationToken token, int runId);
  engine::Vector2 HandPositionOf(engine::Vector3 world) const;
  void KillHandTweens();

  engine::CancellationSource _cts;
  int _runId = 0;
  engine::Vector2 _startAnchoredPos;
  engine::Handle<engine::Object> _worldTarget;  // the target transform's object
  engine::Vector3 _worldOffsetWS;
  bool _followTarget = true;
  bool _isRunning = false;
  engine::Handle<engine::Object> _lastWorldTarget;
  engine::Vector3 _lastOffsetWS;
  bool _lastFollowTarget = true;
  float _lastMoveDuration = 0, _lastHoldAtTarget = 0;
};

}  // namespace Quorvane
