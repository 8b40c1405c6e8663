/*
 * Builds health bars from a template under this canvas and keeps a handle to each one it hands
 * out.
 */
#include "Gameplay/UI/HealthBars/HealthBarCanvas.h"

#include "engine/core/object.h"
#include "engine/render/billboard.h"

namespace Quorvane {

engine::Template HealthBarCanvas::DefaultHealthBar() {
  return {"HealthBar", [](engine::Object& root) {
            auto& bar = root.AddComponent<engine::WorldBar>();
            bar.size = {2.2f, 0.3f};
            bar.labelSize = {0.55f, 0.55f};
            bar.showLabel = true;
            root.AddComponent<HealthBar>();
          }};
}

HealthBar& HealthBarCanvas::CreateHealthBar(engine::Transform& target) {
  engine::Object& made = world().Instantiate(HealthBarRef, &transform());
  made.SetActive(false);
  HealthBar* bar = made.GetComponent<HealthBar>();
  // A template without a HealthBar gets one here, so the caller has a bar to use whichever
  // template is set.
  if (!bar) bar = &made.AddComponent<HealthBar>();
  bar->SetTarget(target);
  InstantiatedHealthBars.emplace_back(bar);
  return *bar;
}

}  // namespace Quorvane
