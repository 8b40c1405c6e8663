#pragma once
#include "engine/core/life.h"
#include "engine/math/vector.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/ui_event.h"

namespace engine {

// Moves content inside a viewport (its own rectangle when none) by dragging, with inertia and
// elastic or clamped edges. Positions are the content's anchored position; the viewport is expected
// to be the content's parent. Runs its motion in LateUpdate on unscaled time.
class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Handle<RectTransform> content;
  Handle<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  // Seconds the content takes to spring back inside (elastic).
  float elasticity = 0.1f;
  bool inertia = true;
  // Share of the velocity left after one second.
  float decelerationRate = 0.135f;
  // Canvas units per wheel notch.
  float scrollSensitivity = 40;

  // Canvas units per second.
  Vector2 velocity() const { return velocity_; }
  void setVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool isDragging() const { return dragging_; }

  // 0 shows the left (bottom) edge of the content, 1 the right (top) edge.
  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void setNormalizedPosition(Vector2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
  }
  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void setHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  void setVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

  // With the normalised position after every move.
  UiEvent<Vector2> onValueChanged;

  RectTransform& viewRect() const;

  void LateUpdate() override;
  void OnDisable() override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 private:
  struct Box {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
    bool operator==(const Box& o) const { return min == o.min && max == o.max; }
  };
  struct Bounds {
    Box view, content;
  };
  Bounds ComputeBounds() const;
  Vector2 CalculateOffset(const Bounds& b, Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 p);
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float value, int axis);
  bool Live() const { return isActiveAndEnabled() && content.Get(); }

  Vector2 velocity_;
  bool dragging_ = false;
  bool scrolling_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  bool hasPrev_ = false;
  Bounds prev_;
  Vector2 prevPosition_;
};

// Pulling past an edge moves less the farther it goes.
float RubberDelta(float overStretching, float viewSize);

}  // namespace engine
