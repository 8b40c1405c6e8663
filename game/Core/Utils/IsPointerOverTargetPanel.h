#pragma once

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

namespace Quorvane {

struct IsPointerOverTargetPanel {
  // Whether the pointer lies inside the panel's rectangle: left and bottom edges inside, right and
  // top edges outside.
  static bool Check(const engine::RectTransform& panel, const engine::Canvas& canvas);
};

}  // namespace Quorvane
