/*
 * Looks layer names up in one process-wide table by linear search, and gives an unknown name the
 * first free user slot.
 */
#include "engine/physics/layers.h"

#include <array>

#include "engine/core/log.h"

namespace engine {

namespace {
std::array<std::string, Layers::kCount>& Table() {
  static std::array<std::string, Layers::kCount> names = [] {
    std::array<std::string, Layers::kCount> n;
    n[Layers::kDefault] = "Default";
    n[Layers::kUI] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

int Layers::FindLayer(std::string_view name) {
  // An empty string marks a free slot, so it must not match one.
  if (name.empty()) return -1;
  auto& t = Table();
  for (int i = 0; i < kCount; ++i)
    if (t[i] == name) return i;
  return -1;
}

int Layers::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  if (int found = FindLayer(name); found >= 0) return found;
  auto& t = Table();
  // Slots 1 to 4 are never handed out: the first new name gets 6, the next 7.
  for (int i = kFirstUser; i < kCount; ++i)
    if (t[i].empty()) {
      t[i] = std::string(name);
      return i;
    }
  Log::Error("No free layer for '{0}'", std::string(name));
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  static const std::string none;
  if (layer < 0 || layer >= kCount) return none;
  return Table()[layer];
}

}  // namespace engine
