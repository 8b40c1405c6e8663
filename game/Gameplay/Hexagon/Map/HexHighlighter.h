#pragma once
#include <deque>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/core/world.h"
#include "engine/math/vector.h"

namespace Quorvane {

// The pool of placement markers shown while the player holds a card. It only grows: markers made
// on demand stay for later.
class HexHighlighter : public engine::Component {
 public:
  int _poolSize = 24;
  engine::Template _highlightReference;

  // A marker at (x, 1.3, z) of position, active.
  engine::Object& GetHighlight(engine::Vector3 position);
  // Deactivates the marker and queues it again.
  void ReturnToPool(engine::Object& marker);
  int QueuedCount() const { return static_cast<int>(_pool.size()); }
  int MadeCount() const { return _made; }

  void Awake() override;

 private:
  engine::Object& Make();

  std::deque<engine::Handle<engine::Object>> _pool;
  int _made = 0;
};

}  // namespace Quorvane
