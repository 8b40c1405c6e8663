/*
 * Lends out wall objects and takes them back, tracking each in one of two lists: free or out. Get
 * moves a wall to the out list and Release moves it back, or destroys it when enough are kept.
 */
#include "Gameplay/Hexagon/Graph/WallPool.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace Quorvane {

WallPool::WallPool(engine::World& world, engine::Template wallTemplate, engine::Transform* parent, int defaultCapacity,
                   int maxSize)
    : _world(world), _template(std::move(wallTemplate)), _maxSize(maxSize) {
  if (parent) _parent = &parent->gameObject();
  // Only reserves list space. No wall is made until Get finds nothing to reuse.
  _free.reserve(static_cast<size_t>(defaultCapacity));
  _out.reserve(static_cast<size_t>(defaultCapacity));
}

engine::Object& WallPool::Get() {
  engine::Object* wall = nullptr;
  // A kept wall may have been destroyed elsewhere, so stale handles are dropped until a live one
  // turns up. The wall released last is reused first.
  while (!wall && !_free.empty()) {
    wall = _free.back().Get();
    _free.pop_back();
  }
  if (!wall) {
    engine::Transform* parent = _parent ? &_parent->transform() : nullptr;
    wall = &_world.Instantiate(_template, parent);
  }
  wall->SetActive(true);
  _out.emplace_back(wall);
  return *wall;
}

void WallPool::Release(engine::Object& wall) {
  // Clears out walls that were destroyed while in use; until then they still count as active.
  std::erase_if(_out, [](const auto& h) { return !h; });
  auto it = std::find_if(_out.begin(), _out.end(), [&](const auto& h) { return h.Get() == &wall; });
  if (it == _out.end()) {
    engine::Log::Error("[WallPool] {0} is not out of the pool; it was released twice or is not a pooled wall",
                       wall.name());
    return;
  }
  _out.erase(it);
  if (static_cast<int>(_free.size()) >= _maxSize) {
    _world.Destroy(wall);
    return;
  }
  // A new life first: a rise or sink still tied to the wall's last life ends with it.
  wall.BumpLifeSerial();
  wall.SetActive(false);
  // The handle must be made after the life serial is bumped, or it would belong to the ended life
  // and Get would discard it.
  _free.emplace_back(&wall);
}

}  // namespace Quorvane
