#pragma once
#include "Scenes/MenuTabsBuilder.h"

namespace engine {
class Image;
class Object;
class RectTransform;
class Scene;
}  // namespace engine

namespace Quorvane {

class TutorialButtonController;

// The menus' tutorial pieces, built in code: the cut-outs that point at a tab or a button, the hand
// icons drawn over everything, and the button locks of the two guided upgrades.
class MenuTutorialBuilder {
 public:
  // Sorting orders over the menu canvas: the dimmers, then the hands over them.
  static constexpr int kDimmerOrder = 1;
  static constexpr int kHandOrder = 2;

  // A screen dimmer whose hole is the tab (it follows the tab as it rises); starts hidden. The
  // dimmer image is for fading it in.
  static engine::Object& TabCutout(engine::RectTransform& tab, const char* name, engine::Image*& dimmer);
  // A dimmer over the parent with a soft hole that follows the target; starts hidden.
  static engine::Object& HoleOver(engine::RectTransform& parent, engine::RectTransform& target);
  // A hand under the target pointing up at it, drawn over the dimmers; starts hidden.
  static engine::RectTransform& HandUnder(engine::RectTransform& target);
  // Draws the rectangle (and what it holds) over the menu canvas's dimmers.
  static void OnTop(engine::RectTransform& rect, int order = kHandOrder);

  // The button locks: each step keeps its tab and its upgrade button usable.
  static TutorialButtonController& BuildButtonLocks(engine::Scene& scene, const MenuTabsBuilder::Built& tabs);
};

}  // namespace Quorvane
