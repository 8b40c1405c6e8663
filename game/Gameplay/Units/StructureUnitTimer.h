#pragma once

namespace Quorvane {

// The generation timer of a building: the counter grows by the scaled frame time and fires once it
// reaches the cooldown plus an extra wait; on firing the counter restarts at 0 and the extra wait
// becomes the firing frame's time, so each period after the first is one frame longer.
struct StructureUnitTimer {
  float Current = 0;
  float LastExtra = 0;

  // Adds the frame's time; true when the timer fires this frame.
  bool Tick(float deltaTime, float cooldown) {
    Current += deltaTime;
    return TryFire(deltaTime, cooldown);
  }
  // The firing check alone, for callers that read the counter between adding and firing.
  bool TryFire(float deltaTime, float cooldown) {
    if (Current < cooldown + LastExtra) return false;
    Current = 0;
    LastExtra = deltaTime;
    return true;
  }
};

}  // namespace Quorvane
