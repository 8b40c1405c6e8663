#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"

namespace engine {

class Camera;
class RenderDevice;
class Renderer;
class World;

// Something drawn flat on the screen at the projected point of its object's position plus offset,
// after the world (DrawOrder::WorldBars), facing the camera by construction. Sizes are in world
// units, so billboards shrink and grow with the camera's zoom like a world-space canvas.
class Billboard : public Component {
 public:
  Vector3 offset;

  Vector3 anchor() const;
  // Called once a frame while live, far billboards first.
  virtual void DrawBillboard(RenderDevice& device, Vector2 screenPoint, float pixelsPerUnit) = 0;

  void OnEnable() override;
  void OnDisable() override;
};

// A bar: a background, a fill from the left and, optionally, a label box at its left end
// (a health bar with the level number).
class WorldBar : public Billboard {
 public:
  Vector2 size{4.0f, 0.5f};
  float fill = 1;  // 0..1
  Color fillColor = Color::FromBytes(90, 200, 90);
  Color backgroundColor = Color(0.08f, 0.08f, 0.1f, 0.85f);
  float padding = 0.08f;  // between the background's edge and the fill

  bool showLabel = false;
  Vector2 labelSize{0.9f, 0.9f};
  Color labelBackground = Color::FromBytes(90, 200, 90);
  Color labelFrame = Color(0.08f, 0.08f, 0.1f, 0.85f);
  // Drawn centred in the box, fitted with its aspect kept, tinted.
  Texture label;
  Color labelTint = Color::White();

  void DrawBillboard(RenderDevice& device, Vector2 screenPoint, float pixelsPerUnit) override;

  // Where the parts land for a screen point and zoom (what DrawBillboard fills).
  struct Layout {
    Rect background, fill, labelFrame, labelBox, label;
  };
  Layout LayoutAt(Vector2 screenPoint, float pixelsPerUnit) const;
};

// The live billboards and their drawer (DrawOrder::WorldBars). A World service.
class Billboards {
 public:
  explicit Billboards(World& world);
  ~Billboards();
  Billboards(const Billboards&) = delete;
  Billboards& operator=(const Billboards&) = delete;

  void Add(Billboard& b);
  void Remove(Billboard& b);
  int count() const { return static_cast<int>(live_.size()); }
  void Draw(RenderDevice& device, const Camera& camera);

 private:
  struct Entry {
    float depth;
    Vector2 point;
    Billboard* billboard;
  };
  World& world_;
  Renderer& renderer_;
  int drawer_ = 0;
  std::vector<Billboard*> live_;
  std::vector<Entry> frame_;
};

}  // namespace engine
