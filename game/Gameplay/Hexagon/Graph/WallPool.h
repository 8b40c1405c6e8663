#pragma once
#include <vector>

#include "engine/core/life.h"
#include "engine/core/world.h"

namespace Quorvane {

// The graph's walls: made from the wall template under the walls' parent when the pool is empty,
// activated when taken, deactivated when released, destroyed when more than maxSize would be kept.
// A released wall starts a new life, so handles and waits tied to its former life go stale.
class WallPool {
 public:
  WallPool(engine::World& world, engine::Template wallTemplate, engine::Transform* parent, int defaultCapacity = 50,
           int maxSize = 500);

  engine::Object& Get();
  // A wall that is not out of this pool (already released, or not its own) is refused with an error.
  void Release(engine::Object& wall);

  int CountInactive() const { return static_cast<int>(_free.size()); }
  int CountActive() const { return static_cast<int>(_out.size()); }
  int CountAll() const { return CountActive() + CountInactive(); }

 private:
  engine::World& _world;
  engine::Template _template;
  engine::Handle<engine::Object> _parent;
  int _maxSize;
  std::vector<engine::Handle<engine::Object>> _free;
  std::vector<engine::Handle<engine::Object>> _out;
};

}  // namespace Quorvane
