#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/core/object.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

class UIBehaviour;
class Graphic;
class CanvasGroup;
class Canvas;
class Mask;
class RectMask2D;
class Button;
class ILayoutElement;
class ILayoutController;

// The UI components found on one object, gathered once and refreshed when the object's components
// change.
struct UiParts {
  std::vector<UIBehaviour*> behaviours;
  std::vector<Graphic*> graphics;
  template <class T>
  struct Part {
    T* part;
    Component* component;  // the same component, for its live check
  };
  std::vector<Part<ILayoutElement>> layoutElements;
  std::vector<Part<ILayoutController>> layoutControllers;  // self controllers (fitters) first
  // Elements that compute their sizes from children (layout groups) before parents read them.
  std::vector<Part<ILayoutElement>> layoutCalculators;
  CanvasGroup* group = nullptr;
  Canvas* canvas = nullptr;
  Mask* mask = nullptr;
  RectMask2D* rectMask = nullptr;
  Button* button = nullptr;
};

// A UI rectangle: anchors in the parent's rectangle, a pivot, an anchored position and a size
// delta, in canvas units. Rotation and scale are the object's Transform; the rectangle writes the
// transform's local x and y, and adopts a local position that other code set on the transform.
// World space under a canvas is screen pixels (origin bottom-left, y up).
class RectTransform : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const;
  Vector2 sizeDelta() const { return sizeDelta_; }
  void setAnchorMin(Vector2 v);
  void setAnchorMax(Vector2 v);
  void setAnchors(Vector2 min, Vector2 max);
  void setPivot(Vector2 v);
  void setAnchoredPosition(Vector2 v);
  void setAnchoredPositionX(float x) { setAnchoredPosition({x, anchoredPosition().y}); }
  void setAnchoredPositionY(float y) { setAnchoredPosition({anchoredPosition().x, y}); }
  void setSizeDelta(Vector2 v);

  // Lower-left and upper-right corners relative to the anchors.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void setOffsetMin(Vector2 v);
  void setOffsetMax(Vector2 v);
  // Fills the parent with the given insets (anchors 0..1).
  void Stretch(Vector2 offsetMin = {}, Vector2 offsetMax = {});
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The rectangle in local space, relative to the pivot.
  Rect rect() const;
  Vector2 size() const;
  // Bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;
  void GetWorldCorners(Vector3 (&out)[4]) const;

  // The parent's rectangle, or null when the parent has none.
  RectTransform* parentRect() const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsFirstSibling();
  void SetAsLastSibling();

  // Writes the placement into the transform now, this rectangle and its ancestors (after a reparent
  // or a parent's size change that the next canvas update would otherwise catch).
  void ForceUpdateRectTransforms();

  // Components of this object that the UI cares about.
  const UiParts& parts() const;

  // ---- for the canvas and layout code ----
  // A root canvas drives its rectangle from the screen.
  void DriveAsRoot(Vector2 size, Vector2 center, float scale);
  bool isRoot() const { return root_; }
  // Places the transform from the anchors (top-down) and adopts outside moves.
  void Sync();
  // The layout's last writes, so an unchanged layout does not fight code that moves a child.
  struct DrivenAxis {
    bool valid = false;
    float pos = 0, size = 0;
  };
  std::array<DrivenAxis, 2> driven;
  // Change tracking for UIBehaviour notifications.
  Vector2 lastNotifiedSize{-1, -1};
  uint64_t lastChildrenKey = 0;

 private:
  Vector2 AnchorReference() const;
  Vector2 ParentSize() const;
  // adopt: take a local position that other code wrote into the transform as the new placement.
  void Place(bool adopt);
  void PlaceChildren(bool adopt);
  // Children keep their placement across a change of this rectangle's size, anchors or pivot.
  template <class F>
  void Change(F&& change);

  Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100, 100};
  bool root_ = false;
  Vector2 rootSize_;
  // What this rectangle last wrote into the transform's local x and y.
  bool written_ = false;
  Vector2 written_xy_;

  mutable const Transform* parentFor_ = nullptr;
  mutable Handle<RectTransform> parentRect_;
  mutable UiParts parts_;
  mutable size_t partsCount_ = static_cast<size_t>(-1);
  mutable const Component* partsBackPtr_ = nullptr;
  mutable LifeRef partsBack_;
};

// The object's RectTransform, added when missing.
RectTransform& EnsureRectTransform(Object& o);
// A new UI object under parent (or at the root of the active scene), with a RectTransform.
RectTransform& CreateUiObject(World& world, std::string name, RectTransform* parent);

}  // namespace engine
