/*
 * Drives the hint as a chain: ShowDrag fills in omitted values and stores the request, StartHint
 * cancels the previous run and prepares the canvas, the cutout and the hand, and Loop then plays
 * lap after lap. RestartHandAnimation feeds the stored request through the same path. Every run
 * gets a fresh cancellation source and a higher run number, which keeps an old coroutine from
 * disturbing its successor. All the ways of stopping go through Cancel and differ only in what
 * they hide or reset.
 */
#include "TutorialSystem/GameplayTutorialPanel.h"

#include <algorithm>
#include <cmath>

#include "Core/UI/SoftCutoutDriver.h"
#include "Core/UI/TutorialCutoutUtil.h"
#include "Gameplay/Units/BaseUnit.h"
#include "engine/async/waits.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/rect_tweens.h"

namespace Quorvane {

namespace {
constexpr float kFallbackDpi = 160;
constexpr float kTabletShortSideDp = 600;
}  // namespace

// The result is even because a yoyo pulse needs one loop out and one back to end at its starting
// scale. With a 0.9 slide and a 0.25 half period, 3.6 rounds to 4 and gives 8 loops. A slide much
// shorter than the half period still gets 2.
int GameplayTutorialPanel::PulseLoops(float moveDuration, float halfPeriod) {
  // Written as a negated test so that NaN is turned away as well as zero and negatives.
  if (!(halfPeriod > 0)) return 0;
  // Rounds a half to the even neighbour.
  int k = static_cast<int>(std::nearbyint(moveDuration / halfPeriod));
  return 2 * std::max(k, 1);
}

float GameplayTutorialPanel::MinRadiusFraction(float dpi, engine::Vector2 screenSize) {
  if (!(dpi > 0)) dpi = kFallbackDpi;
  // A shorter side of 1200 pixels at 320 dpi is 160 / 320 * 1200 = 600 and counts as a tablet; at
  // 400 dpi it is 480 and does not.
  bool tablet = kFallbackDpi / dpi * std::min(screenSize.x, screenSize.y) >= kTabletShortSideDp;
  return tablet ? 0.1f : 0.05f;
}

void GameplayTutorialPanel::ShowDrag(engine::Transform* worldTarget, std::optional<engine::Vector3> offsetWS,
                                     bool followTarget, std::optional<float> moveDuration,
                                     std::optional<float> holdAtTarget) {
  if (!Hand) {
    engine::Log::Warning("[GameplayTutorialPanel] Hand reference is missing.");
    return;
  }
  if (!worldTarget) {
    engine::Log::Warning("[GameplayTutorialPanel] worldTarget is null.");
    return;
  }
  // Stored before the start so that RestartHandAnimation can repeat this call. The durations are
  // kept as given; StartHint clamps negatives each time.
  _lastWorldTarget = &worldTarget->gameObject();
  _lastOffsetWS = offsetWS.value_or(engine::Vector3{});
  _lastFollowTarget = followTarget;
  _lastMoveDuration = moveDuration.value_or(_moveDuration);
  _lastHoldAtTarget = holdAtTarget.value_or(_holdAtTarget);
  StartHint(&worldTarget->gameObject(), _lastOffsetWS, _lastFollowTarget, _lastMoveDuration, _lastHoldAtTarget);
}

// Works after Stop too, since Cancel leaves the stored request alone. It gives up only when the
// stored target was never set or no longer exists. Whatever a stop or a disable may have switched
// off is switched on again before the new run.
void GameplayTutorialPanel::RestartHandAnimation() {
  engine::Object* target = _lastWorldTarget.Get();
  if (!target) {
    engine::Log::Warning("[GameplayTutorialPanel] Restart requested but there is no last configuration.");
    return;
  }
  if (!gameObject().activeInHierarchy()) gameObject().SetActive(true);
  if (!enabled()) setEnabled(true);
  if (engine::Object* canvas = TutorialCanvas.Get(); canvas && !canvas->activeSelf()) canvas->SetActive(true);
  if (engine::RectTransform* hand = Hand.Get()) {
    hand->gameObject().SetActive(true);
    hand->transform().setLocalScale({1, 1, 1});
  }
  KillHandTweens();
  StartHint(target, _lastOffsetWS, _lastFollowTarget, _lastMoveDuration, _lastHoldAtTarget);
}

// The slide is created on the rectangle and the pulse on its transform, so both have to be named
// as targets.
void GameplayTutorialPanel::KillHandTweens() {
  engine::RectTransform* hand = Hand.Get();
  if (!hand) return;
  auto& tweens = engine::TweenManager::Of(world());
  tweens.KillTweensOf(hand);
  tweens.KillTweensOf(&hand->transform());
}

void GameplayTutorialPanel::Cancel(bool hideHand, bool resetToRest, bool touchCanvas) {
  _isRunning = false;
  _cts.Cancel();
  if (engine::RectTransform* hand = Hand.Get()) {
    // The tweens go first, because a live one would overwrite the scale and position set below.
    KillHandTweens();
    hand->transform().setLocalScale({1, 1, 1});
    if (resetToRest) hand->setAnchoredPosition(_startAnchoredPos);
    if (hideHand) hand->gameObject().SetActive(false);
  }
  if (touchCanvas)
    if (engine::Object* canvas = TutorialCanvas.Get()) canvas->SetActive(false);
}

void GameplayTutorialPanel::StartHint(engine::Object* target, engine::Vector3 offset, bool follow, float moveDuration,
                                      float hold) {
  // Ends the old run without hiding or moving the hand, and leaves the canvas as it is.
  Cancel(false, false, false);
  if (engine::Object* canvas = TutorialCanvas.Get()) canvas->SetActive(true);
  // A canvas shown just now has not been laid over the screen yet.
  engine::Canvas::ForceUpdateCanvases(world());
  // Needs the layout forced above, since it reads the canvas height. It also runs before the hand
  // is checked, so the hole appears even without a hand.
  ApplyCutout();
  engine::RectTransform* hand = Hand.Get();
  if (!hand) return;
  hand->gameObject().SetActive(true);
  _worldTarget = target;
  _worldOffsetWS = offset;
  _followTarget = follow;
  // ShowDrag takes its defaults from these two fields, so a later call that omits a duration
  // reuses the one from the latest run.
  _moveDuration = std::max(0.0f, moveDuration);
  _holdAtTarget = std::max(0.0f, hold);
  _startAnchoredPos = hand->anchoredPosition();
  // The old source has been cancelled and would stop the new loop before its first lap, hence a
  // new one.
  _cts = engine::CancellationSource{};
  _isRunning = true;
  Loop(_cts.Token(), ++_runId).Forget();
}

// Sizes scale with the canvas height: at 1000, the values passed are 20 and a minimum radius of
// 50, or 100 on a tablet. Without a player base or a driver it returns silently and the cutout
// stays as it was.
void GameplayTutorialPanel::ApplyCutout() {
  BaseUnit* headquarters = nullptr;
  for (BaseUnit* base : world().FindObjectsOfType<BaseUnit>(true))
    if (base->IsPlayer()) {
      headquarters = base;
      break;
    }
  auto* driver = world().FindObjectOfType<SoftCutoutDriver>(true);
  if (!headquarters || !driver) return;
  const engine::Camera* camera = engine::Camera::main(world());
  if (!camera) {
    engine::Log::Warning("[GameplayTutorialPanel] Cutout init skipped: there is no main camera to project with");
    return;
  }
  float h = driver->CanvasHeight();
  auto& canvases = world().Service<engine::CanvasSystem>();
  float minRadius = MinRadiusFraction(canvases.screenDpi(), canvases.screenSize()) * h;
  TutorialCutoutUtil::ApplyCutoutOnce(driver, &headquarters->transform(), camera, 0.02f * h, 0, minRadius);
}

// Converts world to screen, then screen to the local space of the hand's parent, so the result is
// valid only under that parent.
engine::Vector2 GameplayTutorialPanel::HandPositionOf(engine::Vector3 point) const {
  const engine::Camera* camera = engine::Camera::main(const_cast<engine::World&>(world()));
  engine::Vector2 screen{point.x, point.y};
  if (!camera)
    engine::Log::Warning("[GameplayTutorialPanel] The main camera is missing; the raw world x and y are used instead");
  else {
    engine::Vector3 s = camera->WorldToScreenPoint(point);
    screen = {s.x, s.y};
  }
  engine::RectTransform* hand = Hand.Get();
  engine::Transform* parent = hand ? hand->transform().parent() : nullptr;
  auto* parentRect = parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  if (!parentRect) {
    engine::Log::Warning("[GameplayTutorialPanel] The hand has no UI-rectangle parent; it goes to zero");
    return {};
  }
  engine::Vector2 local;
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parentRect, screen, nullptr, local);
  return local;
}

engine::Task<> GameplayTutorialPanel::Loop(engine::CancellationToken token, int runId) {
  // However this loop ends, it stops counting as running, unless a newer run has taken over.
  // The frame may go after the panel does, so it holds the panel weakly.
  struct RunEnd {
    engine::Handle<GameplayTutorialPanel> panel;
    int id;
    ~RunEnd() {
      // If run 1 unwinds after run 2 has started, _runId is already 2 and the flag of run 2 stays
      // set.
      if (GameplayTutorialPanel* p = panel.Get(); p && p->_runId == id) p->_isRunning = false;
    }
  } runEnd{engine::Handle<GameplayTutorialPanel>(*this), runId};
  auto& tweens = engine::TweenManager::Of(world());
  while (!token.IsCancellationRequested()) {
    // Fetched anew on each lap and after the waits, because the hand can be destroyed while the
    // coroutine is suspended.
    engine::RectTransform* hand = Hand.Get();
    if (!hand) co_return;
    engine::Object* target = _worldTarget.Get();
    // Read once per lap, so a target or camera that moves is caught up with at the next slide, not
    // during the current one.
    engine::Vector3 at = target ? target->transform().position() : engine::Vector3{};
    engine::Vector2 goal = HandPositionOf(at + _worldOffsetWS);
    // SetUpdate(true) selects unscaled time. At a time scale of 0 a scaled slide would not
    // advance, and the wait below would not end.
    engine::Tween slide =
        engine::RectTweens::AnchorPos(*hand, goal, _moveDuration).SetEase(_moveEase).SetUpdate(true);
    engine::Tween pulse;
    if (int loops = PulseLoops(_moveDuration, _pulseHalfPeriod); _pulseWhileMoving && loops > 0)
      pulse = tweens.Scale(hand->transform(), _pulseScale, _pulseHalfPeriod)
                  .SetLoops(loops, engine::LoopType::Yoyo)
                  .SetUpdate(true);
    // Polled: a closure with captures inside a co_await is destroyed twice on cancellation.
    while (slide.IsActive()) co_await engine::NextFrame(token);
    // With the default values the pulse is asked for 8 * 0.25 = 2 seconds against a 0.9 second
    // slide. The remainder is cut here, and the scale is reset because a kill can leave it
    // halfway.
    if (pulse.IsActive()) {
      pulse.Kill();
      if (engine::RectTransform* h = Hand.Get()) h->transform().setLocalScale({1, 1, 1});
    }
    if (_holdAtTarget > 0) co_await engine::Delay(_holdAtTarget, engine::DelayType::Unscaled, token);
    if (engine::RectTransform* h = Hand.Get()) h->setAnchoredPosition(_startAnchoredPos);
    if (!_followTarget && !_worldTarget) co_return;
    // Yields even when both durations are 0; otherwise such laps could repeat within a single
    // frame without end.
    co_await engine::NextFrame(token);
  }
}

}  // namespace Quorvane
