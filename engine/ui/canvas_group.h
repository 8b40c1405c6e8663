#pragma once
#include "engine/ui/ui_behaviour.h"

namespace engine {

// Alpha, pointer blocking and interactivity for a subtree; multiplies with the groups above unless
// ignoreParentGroups.
class CanvasGroup : public UIBehaviour {
 public:
  float alpha() const { return alpha_; }
  void setAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  // False lets pointer rays pass through the subtree to what lies below.
  bool blocksRaycasts = true;
  // False makes the buttons of the subtree non-interactable.
  bool interactable = true;
  bool ignoreParentGroups = false;

 private:
  float alpha_ = 1;
};

// What the groups from an object up to the canvas add up to.
struct GroupState {
  float alpha = 1;
  bool blocksRaycasts = true;
  bool interactable = true;
  void Apply(const CanvasGroup& g);
};

}  // namespace engine
