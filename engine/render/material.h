#pragma once
#include <memory>
#include <string>

#include "engine/math/color.h"

namespace engine {

// How a surface looks: a colour under the world's light. A value; renderers hold them through
// MaterialRef so that one changed shared material shows on every renderer that uses it.
struct Material {
  std::string name;
  Color color = Color::White();
  // Drawn at full colour, ignoring the light (markers, highlights).
  bool unlit = false;

  bool operator==(const Material&) const = default;
};

using MaterialRef = std::shared_ptr<Material>;

inline MaterialRef MakeMaterial(std::string name, Color color, bool unlit = false) {
  return std::make_shared<Material>(Material{std::move(name), color, unlit});
}

}  // namespace engine
