#pragma once
#include <functional>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"
#include "engine/math/vector.h"
#include "engine/messaging/subscription.h"
#include "engine/tween/tween.h"

namespace engine {
class Camera;
class Object;
class Transform;
}  // namespace engine

namespace Quorvane {

class HexGraph;
struct GameStartEvent;
struct MapBakeCompleteEvent;
struct MapCreateEvent;

// The battle camera: follows a movable target, frames the map when it is made, zooms in briefly at
// the start, pans by drag and zooms by wheel or pinch inside the map's bounds, and pulls out at the end.
class CameraDragController : public engine::Component, public engine::Injectable {
 public:
  static constexpr float kStartZoomSize = 55;
  static constexpr float kStartZoomSeconds = 1.75f;
  static constexpr float kEndZoomSize = 65;
  static constexpr float kEndZoomSeconds = 1.15f;
  static constexpr float kEndMoveSeconds = 0.75f;
  static constexpr float kBackOffset = 9.5f;
  static constexpr float kFirstMatchBackOffset = 12.5f;
  // The sizes and speeds above were tuned for a field that fits the view at this size; a map that
  // fits at another size scales them all in proportion.
  static constexpr float kReferenceFittedSize = 60;

  engine::Handle<engine::Object> _targetToMove;
  // Where to look for the camera when _camera is not set.
  engine::Handle<engine::Object> _virtualCamera;
  // Its orthographic size is the zoom; it keeps its offset from the target.
  engine::Handle<engine::Camera> _camera;
  float _zoomInDragSpeed = 150;
  float _zoomOutDragSpeed = 50;
  float _smoothSpeed = 0.05f;
  float _minX = -10, _maxX = 10, _minZ = -10, _maxZ = 10;
  float _minOrthographic = 50, _maxOrthographic = 200;
  float _zoomStep = 1;
  float _touchZoomSpeed = 0.1f;
  float _zoomDuration = 0.25f;
  // Panning waits while a card is being dragged onto the map.
  std::function<bool()> IsDraggingUnit;

  bool CanDrag = false;

  void Construct(const engine::Resolver& resolver) override;
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override { _subscription.Dispose(); }

  // The end-of-match move: input off, the whole field in view.
  void ZoomOut();

  float CurrentOrthoSize() const { return _currentOrthoSize; }
  // 1 until a map with tiles is framed; then its fitted size over the reference size.
  float SizeScale() const { return _sizeScale; }
  float CurrentDragSpeed() const { return _currentDragSpeed; }
  bool CanZoom() const { return _canZoom; }
  engine::Vector3 TargetPos() const { return _targetPos; }

  void OnMapCreate(const MapCreateEvent& e);
  void OnMapBakeComplete(const MapBakeCompleteEvent&) { _isBakeCompleted = true; }
  void OnGameStart(const GameStartEvent&);

 private:
  void HandleDrag();
  void HandleZoomInput();
  void SmoothMove();
  void ChangeZoom(float delta);
  // Size to the field and the lens, and the pan speed that goes with it.
  void SetSize(float size);
  engine::Tween TweenSize(float to, float duration);
  engine::Vector3 FieldMiddle(float back) const;
  // The size at which every tile of the map fits the view around its middle; 0 without tiles.
  float FittedSize(const HexGraph& graph) const;
  void ScaleToMap(const HexGraph& graph);
  float MinSize() const { return _minOrthographic * _sizeScale; }
  float MaxSize() const { return _maxOrthographic * _sizeScale; }
  engine::Transform* Target() const;

  engine::DisposableBag _subscription;
  engine::Vector3 _targetPos;
  engine::Vector3 _lastPos, _currentPos;
  engine::Vector3 _velocity;
  engine::Vector3 _followOffset;
  bool _isDragging = false;
  bool _isBakeCompleted = false, _isGameStarted = false;
  engine::Tween _zoomHandle;
  float _currentDragSpeed = 0;
  float _currentOrthoSize = 0;
  bool _canZoom = false;
  float _sizeScale = 1;
  bool _missingCamera = false;
  engine::Handle<HexGraph> _graph;
};

}  // namespace Quorvane
