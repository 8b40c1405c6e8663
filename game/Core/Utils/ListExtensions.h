#pragma once
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"

namespace Quorvane {

struct ListExtensions {
  // Fisher-Yates from the back, drawing n - 1 numbers from the game's one generator (so a seeded
  // run replays).
  template <class T>
  static void Shuffle(std::vector<T>& list, engine::Random& random) {
    for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
      int j = random.Range(0, i + 1);
      std::swap(list[i], list[j]);
    }
  }
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    if (engine::World* w = engine::World::Current()) Shuffle(list, w->random());
  }
};

}  // namespace Quorvane
