#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/AssetFile.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {
class MeshRenderer;
class Object;
}  // namespace engine

namespace Quorvane {

// The look of one unit or building kind on the map, read from the "Model" list of its unit file:
// plain shapes, each placed, sized and turned in the unit's own space, either in its side's colour
// ("Colour": "Team", at least one part) or in a fixed accent colour ("#RRGGBB").
//   {"Shape": "Box" | "Cylinder" | "Sphere" | "Capsule" | "Cone" | "Pyramid" | "Hex",
//    "At": [x, y, z], "Size": [width, height, depth], "Turn": [x, y, z] degrees, "Colour": ...}
// Every shape spans its Size: a cylinder or cone stands Size.y tall, a hex's corners reach
// Size.x / 2 from its middle. The parts are baked once into one coarse mesh per kind, its side's
// colour in material slot 0 and each accent colour in a slot of its own, so a crowd of units costs
// one renderer each.
class UnitModel {
 public:
  enum class Shape { Box, Cylinder, Sphere, Capsule, Cone, Pyramid, Hex };
  struct Part {
    Shape Form = Shape::Box;
    engine::Vector3 At;
    engine::Vector3 Size = engine::Vector3::One();
    engine::Vector3 Turn;
    // Material slot: 0 for the side's colour, else 1 + the index of its colour in Accents().
    int Slot = 0;
  };

  bool Empty() const { return parts_.empty(); }
  const std::vector<Part>& Parts() const { return parts_; }
  // One material per accent colour, in slot order from slot 1.
  const std::vector<engine::MaterialRef>& Accents() const { return accents_; }
  const std::shared_ptr<const engine::Mesh>& Mesh() const { return mesh_; }
  // Height of the highest point above the model's origin.
  float Top() const { return mesh_ ? mesh_->bounds.max().y : 0; }

  // Reads the "Model" list; nothing, with an error naming the file and the part's field, when it breaks a rule.
  static std::optional<UnitModel> FromJson(const AssetFile::Json& json, const std::string& file,
                                           const std::string& field = "Model");

  // Draws the model on object, its side's parts in team.
  engine::MeshRenderer& Build(engine::Object& object, const engine::MaterialRef& team) const;

 private:
  void Bake();

  std::vector<Part> parts_;
  std::vector<engine::MaterialRef> accents_;
  std::shared_ptr<const engine::Mesh> mesh_;
};

}  // namespace Quorvane
