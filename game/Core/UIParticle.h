#pragma once
#include <string>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/life.h"

namespace engine {
class Canvas;
class RectTransform;
class UIParticleBurst;
}  // namespace engine

namespace Quorvane {

// A particle burst on a UI canvas, found by its Id, played in place or over a target and hidden
// again after a set time.
class UIParticle : public engine::Component {
 public:
  std::string Id;
  float _disableTime = 1.5f;
  engine::Handle<engine::UIParticleBurst> _particles;

  void OnEnable() override;
  void OnDestroy() override;

  void Play(const engine::RectTransform& target);
  void Play();

 private:
  void TakeParticles();
  engine::Task<> HideAfterDelay(engine::CancellationToken token);

  engine::CancellationSource _cts;
  engine::Handle<engine::Canvas> _canvas;
};

}  // namespace Quorvane
