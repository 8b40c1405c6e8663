/*
 * Builds UI objects in code. Canvas makes a root, Rect and Stretch add child rectangles under a
 * parent, and Image and Label attach something visible to a rectangle that already exists, so each
 * call feeds on the reference returned by an earlier one. Rounded and Icon fetch sprites from the
 * world's library and use the rectangle they are given just to reach that world.
 */
#include "Core/UI/UiFactory.h"

#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

engine::RectTransform& UiFactory::Canvas(engine::Scene& scene, const std::string& name, int sortingOrder) {
  engine::Object& o = scene.CreateObject(name);
  o.AddComponent<engine::Canvas>().setSortingOrder(sortingOrder);
  o.AddComponent<engine::CanvasScaler>();
  // The result is dropped because the request itself is what gets the event system running for
  // this canvas.
  scene.world().Service<engine::EventSystem>();
  return engine::EnsureRectTransform(o);
}

engine::RectTransform& UiFactory::Rect(engine::RectTransform& parent, const std::string& name, engine::Vector2 anchor,
                                       engine::Vector2 position, engine::Vector2 size) {
  engine::RectTransform& rt = engine::CreateUiObject(parent.world(), name, &parent);
  // With both anchors on one point the rectangle doesn't stretch with its parent, and the size
  // delta is its full size. Anchor {0.5, 1}, position {0, -100} and size {400, 120} put it from 40
  // to 160 units below the parent's top edge.
  rt.setAnchors(anchor, anchor);
  rt.setPivot({0.5f, 0.5f});
  rt.setAnchoredPosition(position);
  rt.setSizeDelta(size);
  return rt;
}

engine::RectTransform& UiFactory::Stretch(engine::RectTransform& parent, const std::string& name) {
  engine::RectTransform& rt = engine::CreateUiObject(parent.world(), name, &parent);
  rt.Stretch();
  return rt;
}

engine::Image& UiFactory::Image(engine::RectTransform& rt, engine::Color color, const engine::Sprite& sprite) {
  auto& image = rt.gameObject().AddComponent<engine::Image>();
  image.setColor(color);
  if (sprite) {
    image.setSprite(sprite);
    if (sprite.sliced()) image.type = engine::Image::Type::Sliced;
  }
  return image;
}

engine::Text& UiFactory::Label(engine::RectTransform& rt, const std::string& text, int fontSize, engine::Color color,
                               engine::TextAnchor alignment, bool bold) {
  auto& label = rt.gameObject().AddComponent<engine::Text>();
  label.setText(text);
  label.setFontSize(fontSize);
  label.setColor(color);
  label.alignment = alignment;
  label.bold = bold;
  // Text takes no pointer hits, so a label doesn't block the control it lies on.
  label.raycastTarget = false;
  return label;
}

engine::Sprite UiFactory::Rounded(engine::RectTransform& any, float radiusPx) {
  return any.world().Service<engine::SpriteLibrary>().RoundedRect(radiusPx);
}

engine::Sprite UiFactory::Icon(engine::RectTransform& any, const std::string& name) {
  return any.world().Service<engine::SpriteLibrary>().Get(name);
}

}  // namespace Quorvane
