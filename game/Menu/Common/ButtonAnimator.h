#pragma once
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/ui/event_system.h"

namespace Quorvane {

// Fixed press feedback: shrinks while held, with a click sound and a light tap.
class ButtonAnimator : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  std::shared_ptr<engine::AudioClip> _clickSound;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
};

}  // namespace Quorvane
