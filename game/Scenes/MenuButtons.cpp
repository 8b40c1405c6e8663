/*
 * Turns a rect into a button with press feedback; TextButton first makes the rect, its fill and
 * its label. The click sound is looked up by name in the world's audio service, so that service
 * must exist before Pressable or CardPress runs. No click handler is attached here: the caller
 * adds its own to the returned button.
 */
#include "Scenes/MenuButtons.h"

#include "Menu/Common/BreathingAnimation.h"
#include "Menu/Common/ButtonAnimator.h"
#include "Menu/Common/HeartbeatAnimation.h"
#include "Core/UI/UiFactory.h"
#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

engine::Button& MenuButtons::Pressable(engine::RectTransform& rt, ButtonClick::ButtonAnimationType idle) {
  auto& button = rt.gameObject().AddComponent<engine::Button>();
  // The idle pulse sits beside the feedback, which finds it when it is created.
  if (idle == ButtonClick::ButtonAnimationType::Breathing) rt.gameObject().AddComponent<BreathingAnimation>();
  // The None type matches neither test, so the button gets its press feedback without a pulse.
  if (idle == ButtonClick::ButtonAnimationType::Heartbeat) rt.gameObject().AddComponent<HeartbeatAnimation>();
  auto& click = rt.gameObject().AddComponent<ButtonClick>();
  click._clickSound = rt.world().Service<engine::AudioSystem>().Clip("click");
  click._animationType = idle;
  return button;
}

engine::Button& MenuButtons::CardPress(engine::RectTransform& rt) {
  auto& button = rt.gameObject().AddComponent<engine::Button>();
  rt.gameObject().AddComponent<ButtonAnimator>()._clickSound = rt.world().Service<engine::AudioSystem>().Clip("click");
  return button;
}

// Passes no idle type on, so these buttons do not pulse. The label is stretched over the whole
// rect, which keeps it centred at any size.
engine::Button& MenuButtons::TextButton(engine::RectTransform& parent, const std::string& name, const std::string& label,
                                        engine::Vector2 anchor, engine::Vector2 pos, engine::Vector2 size,
                                        engine::Color color) {
  auto& rt = UiFactory::Rect(parent, name, anchor, pos, size);
  UiFactory::Image(rt, color, UiFactory::Rounded(rt, 20));
  UiFactory::Label(UiFactory::Stretch(rt, "Label"), label, 38, engine::Color::White(), engine::TextAnchor::MiddleCenter,
                   true);
  return Pressable(rt);
}

}  // namespace Quorvane
