/*
 * Keeps a list and a set of tiles in step, so that joining twice or leaving twice changes nothing.
 */
#include "Gameplay/Hexagon/Graph/HexNodeSet.h"

#include <algorithm>

#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"

namespace Quorvane {

bool HexNodeSet::Add(HexNodeBehaviour& node) {
  // The set decides first, so a tile already present never gets a second list entry.
  if (!_set.insert(&node).second) return false;
  _list.emplace_back(&node);
  return true;
}

bool HexNodeSet::Remove(const HexNodeBehaviour& node) {
  if (_set.erase(&node) == 0) return false;
  // Compares raw pointers, so an entry whose handle has gone stale is still found. Erasing keeps
  // the order of the rest.
  auto it = std::find_if(_list.begin(), _list.end(), [&](const auto& h) { return h.Raw() == &node; });
  if (it != _list.end()) _list.erase(it);
  return true;
}

void HexNodeSet::Clear() {
  _list.clear();
  _set.clear();
}

}  // namespace Quorvane
