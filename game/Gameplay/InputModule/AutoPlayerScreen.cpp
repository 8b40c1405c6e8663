/*
 * Collects the buttons that a press at their centre would really reach, and searches that list by
 * name or by a visible child. Named and Marked return pointers into the vector they are given, so
 * the caller must keep that vector alive while using the result.
 */
#include "Gameplay/InputModule/AutoPlayerScreen.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

std::vector<AutoPlayerScreen::Pressable> AutoPlayerScreen::Buttons(engine::World& world) {
  std::vector<Pressable> out;
  auto& canvases = world.Service<engine::CanvasSystem>();
  // Done first so that the corners and the raycast below work on the current layout.
  canvases.UpdateCanvases();
  for (engine::Button* button : world.FindObjectsOfType<engine::Button>()) {
    if (!button->IsInteractable()) continue;
    auto* rect = button->gameObject().GetComponent<engine::RectTransform>();
    if (!rect) continue;
    engine::Vector2 centre = Centre(*rect);
    if (!OnScreen(world, centre)) continue;
    // A finger there reaches this button and not something drawn over it.
    engine::Object* hit = canvases.Raycast(centre);
    // Compares the object that handles the click, not the one hit, so a label lying on the button
    // still counts as the button.
    if (engine::EventSystem::GetEventHandler<engine::IPointerClickHandler>(hit) != &button->gameObject()) continue;
    out.push_back({button, centre});
  }
  return out;
}

const AutoPlayerScreen::Pressable* AutoPlayerScreen::Named(const std::vector<Pressable>& buttons,
                                                           std::string_view name) {
  for (const Pressable& p : buttons)
    if (p.button->gameObject().name() == name) return &p;
  return nullptr;
}

const AutoPlayerScreen::Pressable* AutoPlayerScreen::Marked(const std::vector<Pressable>& buttons,
                                                            std::string_view child) {
  for (const Pressable& p : buttons)
    for (const engine::Transform* t : p.button->transform().children())
      if (t->gameObject().name() == child && t->gameObject().activeInHierarchy()) return &p;
  return nullptr;
}

engine::Vector2 AutoPlayerScreen::Centre(const engine::RectTransform& rect) {
  auto corners = rect.GetWorldCorners();
  // Corners 0 and 2 are diagonal opposites: (100, 40) and (300, 120) give the centre (200, 80).
  engine::Vector3 c = (corners[0] + corners[2]) * 0.5f;
  return {c.x, c.y};
}

bool AutoPlayerScreen::OnScreen(engine::World& world, engine::Vector2 point) {
  engine::Vector2 size = world.Service<engine::CanvasSystem>().screenSize();
  // The far edges are outside: at a width of 1080, x = 1079 passes and 1080 does not.
  return point.x >= 0 && point.y >= 0 && point.x < size.x && point.y < size.y;
}

}  // namespace Quorvane
