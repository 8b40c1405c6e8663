#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/life.h"

namespace engine {
class RectTransform;
}

namespace Quorvane {

// Raises the open tab of the tab bar and lowers the others.
class TabElevator : public engine::Component {
 public:
  std::vector<engine::Handle<engine::RectTransform>> tabRects;
  float elevatedY = 30;
  float normalY = 0;
  float duration = 0.2f;

  void SetActiveTab(engine::RectTransform* selectedTab);
  engine::RectTransform* CurrentActive() const { return _currentActive.Get(); }

  void OnDestroy() override;

 private:
  engine::Handle<engine::RectTransform> _currentActive;
};

}  // namespace Quorvane
