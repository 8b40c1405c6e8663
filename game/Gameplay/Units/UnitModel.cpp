/*
 * Turns a JSON list of coloured shapes into one shared mesh and puts it on map objects. FromJson
 * reads and checks part by part, gives up at the first part that breaks a rule, and assigns each
 * distinct accent colour a slot; only then does Bake join the parts and group their triangles by
 * slot. Build adds a renderer with the team material first and the accents after it. Part slots,
 * submeshes and materials all follow this one order, so it can only be changed in all of them
 * together.
 */
#include "Gameplay/Units/UnitModel.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Gameplay/Units/PropsReader.h"
#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/render/mesh_renderer.h"

namespace Quorvane {

namespace {

// More parts than this is a slip of the pen, and every part is drawn for every unit on the field.
constexpr size_t kMaxParts = 16;
// A part larger or farther out than this would overhang its tile by far.
constexpr float kMaxReach = 8;

struct ShapeInfo {
  const char* name;
  UnitModel::Shape shape;
};
// Names must match exactly, case included. A new shape needs an entry here, a case in ShapeMesh
// and a mention in FromJson's error text.
constexpr std::array<ShapeInfo, 7> kShapes{{{"Box", UnitModel::Shape::Box},
                                            {"Cylinder", UnitModel::Shape::Cylinder},
                                            {"Sphere", UnitModel::Shape::Sphere},
                                            {"Capsule", UnitModel::Shape::Capsule},
                                            {"Cone", UnitModel::Shape::Cone},
                                            {"Pyramid", UnitModel::Shape::Pyramid},
                                            {"Hex", UnitModel::Shape::Hex}}};

// A square-based pyramid of unit size: the four-sided cone turned so that its faces look along the axes.
engine::Mesh Pyramid() {
  // The radius is half the diagonal of a unit square, about 0.707. A corner at (0.707, 0) lands
  // 0.5 out on both axes after the 45 degree turn, which gives a base of 1 by 1.
  engine::Mesh m = engine::MakeCone(std::sqrt(0.5f), 1, 4);
  engine::Quaternion turn = engine::Quaternion::Euler(0, 45, 0);
  for (auto& p : m.positions) p = turn * p;
  for (auto& n : m.normals) n = turn * n;
  // The turn draws the sides in from about 0.707 to 0.5, so bounds taken before it no longer fit.
  m.RecalculateBounds();
  return m;
}

// Coarser than the engine's primitives: a unit is a handful of pixels wide on the map. Every mesh
// spans one unit each way but the capsule, which stands two tall so its ends stay round.
engine::Mesh ShapeMesh(UnitModel::Shape shape) {
  switch (shape) {
    case UnitModel::Shape::Box: return engine::MakeBox(engine::Vector3::One());
    case UnitModel::Shape::Cylinder: return engine::MakeCylinder(0.5f, 1, 10);
    case UnitModel::Shape::Sphere: return engine::MakeSphere(0.5f, 10, 6);
    case UnitModel::Shape::Capsule: return engine::MakeCapsule(0.5f, 2, 10, 2);
    case UnitModel::Shape::Cone: return engine::MakeCone(0.5f, 1, 10);
    case UnitModel::Shape::Pyramid: return Pyramid();
    case UnitModel::Shape::Hex: return engine::MakeHexPrism(0.5f, 1, 1);
  }
  // Only a value outside the enum gets here; the empty mesh adds nothing to the bake.
  return {};
}

}  // namespace

// All or nothing: the model is built in a local and returned only once each part and the team
// colour rule have passed.
std::optional<UnitModel> UnitModel::FromJson(const AssetFile::Json& json, const std::string& file,
                                             const std::string& field) {
  if (!json.is_array() || json.empty() || json.size() > kMaxParts) {
    AssetFile::Refuse(file, field, "must be a list of 1 to " + std::to_string(kMaxParts) + " parts");
    return std::nullopt;
  }
  UnitModel model;
  std::vector<std::string> colours;
  for (size_t i = 0; i < json.size(); ++i) {
    // With the field "Model", the third part gets the prefix "Model[2].", so an error can point to
    // the very entry.
    PropsReader r(json[i], file, field + "[" + std::to_string(i) + "].");
    Part part;
    std::string shape, colour;
    r.Text("Shape", shape);
    r.Vector("At", part.At);
    r.Vector("Size", part.Size);
    r.Vector("Turn", part.Turn);
    r.Text("Colour", colour);
    r.RejectUnknownFields();
    // At and Turn may be left out and then keep Part's defaults.
    r.Required("Shape");
    r.Required("Size");
    r.Required("Colour");
    // Stops before the value checks, which would otherwise complain about the empty text of a
    // field that was never given.
    if (!r.ok()) return std::nullopt;
    auto known = std::find_if(kShapes.begin(), kShapes.end(), [&](const ShapeInfo& s) { return shape == s.name; });
    if (known == kShapes.end())
      r.Fail("Shape", "must be Box, Cylinder, Sphere, Capsule, Cone, Pyramid or Hex, not " + shape);
    else
      part.Form = known->shape;
    // The smallest side speaks for all three: [1, 0, 2] is judged by its 0. Bake divides by these
    // sides, so none may be zero.
    r.Positive("Size", std::min({part.Size.x, part.Size.y, part.Size.z}));
    if (r.ok() && std::max({part.Size.x, part.Size.y, part.Size.z}) > kMaxReach)
      r.Fail("Size", "must be at most " + std::to_string(int(kMaxReach)) + " each way");
    if (r.ok() && std::max({std::abs(part.At.x), std::abs(part.At.y), std::abs(part.At.z)}) > kMaxReach)
      r.Fail("At", "must lie within " + std::to_string(int(kMaxReach)) + " of the middle each way");
    // Seven characters are the # and six digits; other lengths are turned away before parsing.
    // "Team" yields no colour here and leaves the part in slot 0.
    auto rgb = colour.size() == 7 ? engine::Color::FromHex(colour) : std::nullopt;
    if (colour != "Team" && !rgb) r.Fail("Colour", "must be Team or a colour written #RRGGBB, not " + colour);
    if (!r.ok()) return std::nullopt;
    if (rgb) {
      // Colours are compared as text, so #FF0000 and #ff0000 take two slots. The first accent gets
      // slot 1, and a later part with the same text shares it.
      auto same = std::find(colours.begin(), colours.end(), colour);
      if (same == colours.end()) {
        colours.push_back(colour);
        model.accents_.push_back(engine::MakeMaterial("Accent" + colour, *rgb));
        // The push may have moved the vector's storage, so the iterator is taken anew.
        same = colours.end() - 1;
      }
      part.Slot = 1 + static_cast<int>(same - colours.begin());
    }
    model.parts_.push_back(part);
  }
  // Both sides field the same kinds: the side's colour must show on every one.
  if (std::none_of(model.parts_.begin(), model.parts_.end(), [](const Part& p) { return p.Slot == 0; })) {
    AssetFile::Refuse(file, field, "needs at least one part whose Colour is Team");
    return std::nullopt;
  }
  model.Bake();
  return model;
}

// Scales, turns and then moves each part's vertices into one mesh, collecting triangles per slot
// on the way. Scaling has to come first, as Size is measured along the part's own axes.
void UnitModel::Bake() {
  engine::Mesh baked;
  baked.name = "UnitModel";
  std::vector<std::vector<int>> slots(1 + accents_.size());
  for (const Part& part : parts_) {
    const engine::Mesh shape = ShapeMesh(part.Form);
    engine::Vector3 size = part.Size;
    // The capsule's mesh is two tall: a Size.y of 3 becomes a scale of 1.5, and so a height of 3.
    if (part.Form == Shape::Capsule) size.y /= 2;
    engine::Quaternion turn = engine::Quaternion::Euler(part.Turn.x, part.Turn.y, part.Turn.z);
    // A shape's indices count from its own first vertex. After 24 vertices of earlier parts, its
    // index 5 becomes 29.
    const int first = static_cast<int>(baked.positions.size());
    for (size_t v = 0; v < shape.positions.size(); ++v) {
      baked.positions.push_back(part.At + turn * engine::Vector3::Scale(shape.positions[v], size));
      // Normals stretch against the scale.
      engine::Vector3 n = shape.normals[v];
      // Dividing by the scale keeps normals upright on the surface: at Size (2, 1, 1) a slope's
      // (0.7, 0.7, 0) becomes (0.35, 0.7, 0) before normalizing, as the stretched slope is
      // flatter.
      baked.normals.push_back((turn * engine::Vector3(n.x / size.x, n.y / size.y, n.z / size.z)).Normalized());
    }
    for (int index : shape.indices) slots[static_cast<size_t>(part.Slot)].push_back(first + index);
  }
  for (const auto& slot : slots) {
    // Start and count, noted before the slot's indices are appended. Slots of 36 and 12 indices
    // give {0, 36} and {36, 12}.
    baked.subMeshes.push_back({static_cast<int>(baked.indices.size()), static_cast<int>(slot.size())});
    baked.indices.insert(baked.indices.end(), slot.begin(), slot.end());
  }
  baked.RecalculateBounds();
  mesh_ = std::make_shared<const engine::Mesh>(std::move(baked));
}

engine::MeshRenderer& UnitModel::Build(engine::Object& object, const engine::MaterialRef& team) const {
  auto& renderer = object.AddComponent<engine::MeshRenderer>();
  renderer.SetMesh(mesh_);
  // Only this first material differs between the sides; the mesh and the accents are shared by all
  // renderers built from the model.
  std::vector<engine::MaterialRef> looks{team};
  looks.insert(looks.end(), accents_.begin(), accents_.end());
  renderer.SetSharedMaterials(std::move(looks));
  return renderer;
}

}  // namespace Quorvane
