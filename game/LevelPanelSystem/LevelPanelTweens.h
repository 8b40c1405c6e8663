#pragma once

namespace engine {
class CanvasGroup;
class Image;
class Object;
class RectTransform;
}  // namespace engine

namespace Quorvane {

// The reveal steps both end-of-match panels share.
class LevelPanelTweens {
 public:
  // Shows the dimmer and fades its image in to 0.85.
  static void Dim(engine::Object& background);
  // Shows it, sets scale 0 and pops it to 1.2 then settles at 1.
  static void PopIn(engine::RectTransform& rect, float delay);
  // The result picture pops in while it falls into place, then rises.
  static void Picture(engine::RectTransform& rect);
  // Shows the line at alpha 0 and fades it in.
  static void FadeIn(engine::CanvasGroup& group, float delay);
  // The leave button: tilted and at scale 0, it waits, springs up, wobbles and settles; unscaled time.
  static void PopButton(engine::RectTransform& rect, float firstPause);
};

}  // namespace Quorvane
