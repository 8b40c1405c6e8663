/*
 * Supplies markers from a queue filled at Awake. GetHighlight places and activates one, making
 * another when the queue runs dry, and ReturnToPool hides it and puts it back.
 */
#include "Gameplay/Hexagon/Map/HexHighlighter.h"

#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "engine/core/object.h"

namespace Quorvane {

void HexHighlighter::Awake() {
  for (int i = 0; i < _poolSize; ++i) _pool.emplace_back(&Make());
}

engine::Object& HexHighlighter::Make() {
  engine::Object& marker = world().Instantiate(_highlightReference, &transform());
  // Markers are made hidden; GetHighlight shows them once they are in place.
  marker.SetActive(false);
  ++_made;
  return marker;
}

engine::Object& HexHighlighter::GetHighlight(engine::Vector3 position) {
  engine::Object* marker = nullptr;
  // Skips markers destroyed while queued. The one waiting longest is taken first.
  while (!marker && !_pool.empty()) {
    marker = _pool.front().Get();
    _pool.pop_front();
  }
  if (!marker) marker = &Make();
  // Moved before it is activated, so it does not appear at its previous place. The given height is
  // ignored in favour of the fixed one.
  marker->transform().setPosition({position.x, HexGraph::HighlightYPosition, position.z});
  marker->SetActive(true);
  return *marker;
}

void HexHighlighter::ReturnToPool(engine::Object& marker) {
  marker.SetActive(false);
  _pool.emplace_back(&marker);
}

}  // namespace Quorvane
