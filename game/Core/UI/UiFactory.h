#pragma once
#include <string>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_types.h"

namespace engine {
class Image;
class RectTransform;
class Scene;
class Text;
}  // namespace engine

namespace Quorvane {

// Shorthands for building scene UI in code. Positions and sizes are canvas units (1080 x 1920).
class UiFactory {
 public:
  // A root canvas scaled from the reference resolution, with the scene's event system running.
  static engine::RectTransform& Canvas(engine::Scene& scene, const std::string& name, int sortingOrder = 0);
  // An anchored rectangle; anchor is where its pivot sits in the parent (0..1 each way).
  static engine::RectTransform& Rect(engine::RectTransform& parent, const std::string& name, engine::Vector2 anchor,
                                     engine::Vector2 position, engine::Vector2 size);
  // Covers the whole parent.
  static engine::RectTransform& Stretch(engine::RectTransform& parent, const std::string& name);
  static engine::Image& Image(engine::RectTransform& rt, engine::Color color, const engine::Sprite& sprite = {});
  static engine::Text& Label(engine::RectTransform& rt, const std::string& text, int fontSize, engine::Color color,
                             engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, bool bold = false);
  // A rounded sprite from the procedural library.
  static engine::Sprite Rounded(engine::RectTransform& any, float radiusPx);
  static engine::Sprite Icon(engine::RectTransform& any, const std::string& name);
};

}  // namespace Quorvane
