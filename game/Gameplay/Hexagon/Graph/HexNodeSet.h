#pragma once
#include <unordered_set>
#include <vector>

#include "engine/core/life.h"

namespace Quorvane {

class HexNodeBehaviour;

// Tiles held twice and always changed together: a list in order of joining (picking by index) and
// a set (membership at drop time). The set only compares identities; the list hands out handles.
class HexNodeSet {
 public:
  // Whether the tile was newly added.
  bool Add(HexNodeBehaviour& node);
  // Whether the tile was there.
  bool Remove(const HexNodeBehaviour& node);
  bool Contains(const HexNodeBehaviour& node) const { return _set.count(&node) > 0; }
  void Clear();

  const std::vector<engine::Handle<HexNodeBehaviour>>& List() const { return _list; }
  const std::unordered_set<const HexNodeBehaviour*>& Set() const { return _set; }
  size_t size() const { return _list.size(); }
  bool empty() const { return _list.empty(); }

 private:
  std::vector<engine::Handle<HexNodeBehaviour>> _list;
  std::unordered_set<const HexNodeBehaviour*> _set;
};

}  // namespace Quorvane
