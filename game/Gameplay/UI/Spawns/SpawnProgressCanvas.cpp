/*
 * Builds generation bars from a template under this canvas, hands them out inactive with their
 * target set, and keeps a handle to each.
 */
#include "Gameplay/UI/Spawns/SpawnProgressCanvas.h"

#include "engine/core/object.h"
#include "engine/render/billboard.h"

namespace Quorvane {

engine::Template SpawnProgressCanvas::DefaultSpawnProgress() {
  return {"SpawnProgress", [](engine::Object& root) {
            auto& bar = root.AddComponent<engine::WorldBar>();
            bar.size = {1.8f, 0.22f};
            bar.fill = 0;
            bar.fillColor = engine::Color::FromBytes(250, 200, 60);
            root.AddComponent<SpawnProgress>();
          }};
}

SpawnProgress& SpawnProgressCanvas::CreateSpawnProgress(engine::Transform& target) {
  engine::Object& made = world().Instantiate(SpawnProgressRef, &transform());
  made.SetActive(false);
  SpawnProgress* bar = made.GetComponent<SpawnProgress>();
  // A replaced template may lack the component; adding it here keeps the returned reference valid.
  if (!bar) bar = &made.AddComponent<SpawnProgress>();
  bar->SetTarget(target);
  InstantiatedSpawnProgresses.emplace_back(bar);
  return *bar;
}

}  // namespace Quorvane
