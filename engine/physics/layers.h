#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// A set of layers, one bit per layer (0..31).
struct LayerMask {
  uint32_t value = 0;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t bits) : value(bits) {}

  static constexpr LayerMask All() { return LayerMask(~0u); }
  static constexpr LayerMask None() { return LayerMask(0u); }
  // The mask of one layer; empty for a layer outside 0..31 (an unknown name gives -1).
  static constexpr LayerMask Of(int layer) { return layer >= 0 && layer < 32 ? LayerMask(1u << layer) : None(); }

  constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer & 1u) != 0; }
  constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
  constexpr LayerMask operator&(LayerMask o) const { return LayerMask(value & o.value); }
  constexpr LayerMask operator~() const { return LayerMask(~value); }
  constexpr bool operator==(const LayerMask&) const = default;
};

// The named-layer table: a project setting, so one table for the process. "Default" is 0 and "UI"
// is 5; other names take the free slots from 6 up on first use.
class Layers {
 public:
  static constexpr int kDefault = 0;
  static constexpr int kUI = 5;
  static constexpr int kFirstUser = 6;
  static constexpr int kCount = 32;

  // The layer of a name, allocated on first use; -1 for an empty name or when the table is full.
  static int NameToLayer(std::string_view name);
  // The layer of a name already in the table, else -1.
  static int FindLayer(std::string_view name);
  // "" for an unnamed or out-of-range layer.
  static const std::string& LayerToName(int layer);

  // The mask of the named layers (allocating names as NameToLayer does).
  template <class... Names>
  static LayerMask Mask(const Names&... names) {
    LayerMask m;
    ((m = m | LayerMask::Of(NameToLayer(std::string_view(names)))), ...);
    return m;
  }
};

}  // namespace engine
