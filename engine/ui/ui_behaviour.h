#pragma once
#include "engine/core/component.h"

namespace engine {

class RectTransform;

// Base of the UI components. The canvas update step calls the two notifications when it sees the
// change (once per frame, or at ForceUpdateCanvases).
class UIBehaviour : public Component {
 public:
  // Every UI component lives on an object with a RectTransform; it is added when missing.
  void Awake() override;

  RectTransform& rectTransform() const;

  // The object's rectangle changed size since the last canvas update.
  virtual void OnRectTransformDimensionsChange() {}
  // Direct children were added, removed or reordered since the last canvas update.
  virtual void OnTransformChildrenChanged() {}
};

}  // namespace engine
