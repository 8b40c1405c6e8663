/*
 * Drives an orthographic camera through a target object: input and events set _targetPos,
 * SmoothMove eases the target towards it, and LateUpdate puts the camera at the target plus a
 * fixed offset. When a map is made its tiles are measured into _sizeScale, which scales the zoom
 * limits, pan speed and framing distances. Panning needs CanDrag, a finished bake and a started
 * game; zooming also waits for the opening zoom to end.
 */
#include "Gameplay/InputModule/CameraDragController.h"

#include <algorithm>
#include <cmath>

#include "Core/LocalDB.h"
#include "Gameplay/Events/GameStartEvent.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexMetrics.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Hexagon/Map/Events/MapBakeCompleteEvent.h"
#include "Gameplay/Hexagon/Map/Events/MapCreateEvent.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_manager.h"

namespace Quorvane {

using engine::Mathf::Clamp;

// A broker that is not registered just leaves its event unheard. The callbacks hold a plain this,
// so the bag has to be disposed before the component is gone.
void CameraDragController::Construct(const engine::Resolver& resolver) {
  if (auto* broker = resolver.TryResolve<engine::Broker<MapBakeCompleteEvent>>())
    _subscription.Add(broker->Subscribe([this](const MapBakeCompleteEvent& e) { OnMapBakeComplete(e); }));
  if (auto* broker = resolver.TryResolve<engine::Broker<GameStartEvent>>())
    _subscription.Add(broker->Subscribe([this](const GameStartEvent& e) { OnGameStart(e); }));
  if (auto* broker = resolver.TryResolve<engine::Broker<MapCreateEvent>>())
    _subscription.Add(broker->Subscribe([this](const MapCreateEvent& e) { OnMapCreate(e); }));
}

engine::Transform* CameraDragController::Target() const {
  engine::Object* target = _targetToMove.Get();
  return target ? &target->transform() : nullptr;
}

void CameraDragController::Awake() {
  if (!_camera && _virtualCamera) _camera = _virtualCamera->GetComponent<engine::Camera>();
  engine::Camera* camera = _camera.Get();
  engine::Transform* target = Target();
  if (!camera || !target) {
    engine::Log::Error("[CameraDragController] The camera or its target is not set; the camera will not move");
    _missingCamera = true;
    // Events are dropped and the component is disabled. _missingCamera still guards OnGameStart
    // and ZoomOut, which can be called directly.
    _subscription.Dispose();
    setEnabled(false);
    return;
  }
  // Taken once, before the target first moves; LateUpdate relies on it for the camera's height and
  // distance.
  _followOffset = camera->transform().position() - target->position();
  SetSize(Clamp(camera->orthographicSize, MinSize(), MaxSize()));
  _targetPos = target->position();
}

void CameraDragController::SetSize(float size) {
  _currentOrthoSize = size;
  if (engine::Camera* camera = _camera.Get()) camera->orthographicSize = size;
  float t = engine::Mathf::InverseLerp(MinSize(), MaxSize(), size);
  // The closer the zoom, the faster the pan. With the default fields and scale 1, size 50 gives
  // 150, size 125 gives 100 and size 200 gives 50.
  _currentDragSpeed = (_zoomInDragSpeed + t * (_zoomOutDragSpeed - _zoomInDragSpeed)) * _sizeScale;
}

engine::Tween CameraDragController::TweenSize(float to, float duration) {
  // A handle, since the tween's callbacks could run after the component is gone; they then read 0
  // and write nothing. Going through SetSize keeps the pan speed in step with each new size.
  engine::Handle<CameraDragController> self(this);
  return engine::TweenManager::Of(world())
      .To([self] { return self ? self->_currentOrthoSize : 0.0f; },
          [self](float v) {
            if (auto* c = self.Get()) c->SetSize(v);
          },
          to, duration)
      .SetEase(engine::Ease::OutSine)
      .SetLink(gameObject());
}

engine::Vector3 CameraDragController::FieldMiddle(float back) const {
  HexGraph* graph = _graph.Get();
  engine::Object* player = graph ? graph->PlayerBase() : nullptr;
  engine::Object* enemy = graph ? graph->EnemyBase() : nullptr;
  // Without both headquarters the target's present position is used and back is ignored.
  if (!player || !enemy) {
    const engine::Transform* target = Target();
    return target ? target->position() : _targetPos;
  }
  engine::Vector3 middle = (player->transform().position() + enemy->transform().position()) * 0.5f;
  return middle + engine::Vector3{0, 0, -1} * back;
}

float CameraDragController::FittedSize(const HexGraph& graph) const {
  const engine::Camera* camera = _camera.Get();
  // The bounds start inverted, so a graph without live tiles leaves minX above maxX and the result
  // is 0.
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  for (const auto& node : graph.AllNodes)
    if (const HexNodeBehaviour* n = node.Get()) {
      engine::Vector3 p = n->transform().position();
      // Positions are tile centres, so the bounds grow by the corner radius along x and by the
      // apothem along z.
      minX = std::min(minX, p.x - HexMetrics::HexRadius);
      maxX = std::max(maxX, p.x + HexMetrics::HexRadius);
      minZ = std::min(minZ, p.z - HexMetrics::Apothem);
      maxZ = std::max(maxZ, p.z + HexMetrics::Apothem);
    }
  if (!camera || minX > maxX) return 0;
  // Every tile's corners, seen from the camera's angle, around the middle of the map.
  engine::Matrix4x4 view = camera->worldToCameraMatrix();
  engine::Vector3 centre = view.MultiplyPoint3x4(engine::Vector3{(minX + maxX) / 2, 0.5f, (minZ + maxZ) / 2});
  // Half extents in view space. An orthographic size is half the view's height, so the width is
  // divided by the aspect before the two are compared: halfX 40 at aspect 0.5 needs 80, which
  // beats a halfY of 50 and becomes 89.6 with the margin.
  float halfX = 0, halfY = 0;
  for (float x : {minX, maxX})
    for (float y : {0.0f, 1.0f})
      for (float z : {minZ, maxZ}) {
        engine::Vector3 c = view.MultiplyPoint3x4(engine::Vector3{x, y, z});
        halfX = std::max(halfX, std::fabs(c.x - centre.x));
        halfY = std::max(halfY, std::fabs(c.y - centre.y));
      }
  // A little room above for the territory panel.
  return std::max(halfY, halfX / camera->aspect()) * 1.12f;
}

void CameraDragController::ScaleToMap(const HexGraph& graph) {
  float fitted = FittedSize(graph);
  if (fitted <= 0) return;
  // Must be set before SetSize, whose limits depend on it. A fitted size of 90 gives scale 1.5,
  // and the default limits become 75 and 300.
  _sizeScale = fitted / kReferenceFittedSize;
  SetSize(fitted);
}

void CameraDragController::OnMapCreate(const MapCreateEvent& e) {
  _graph = e.Graph;
  HexGraph* graph = _graph.Get();
  if (!graph) return;
  _minX = graph->MinX;
  _maxX = graph->MaxX;
  _minZ = graph->MinZ;
  _maxZ = graph->MaxZ;
  LocalDB* db = LocalDB::Instance;
  // With no database or no data the tutorial counts as not done, which selects the larger back
  // offset.
  const GameData* data = db ? db->GameData() : nullptr;
  bool tutorialDone = data && data->IsGameplayTutorialCompleted;
  // Comes before FieldMiddle because the back offset is multiplied by the new scale.
  ScaleToMap(*graph);
  _targetPos = FieldMiddle((tutorialDone ? kBackOffset : kFirstMatchBackOffset) * _sizeScale);
  if (engine::Transform* target = Target()) target->setPosition(_targetPos);
}

void CameraDragController::OnGameStart(const GameStartEvent&) {
  if (_missingCamera) return;
  _isGameStarted = true;
  // The framed size is kept as the tween's end before the view jumps to the start size. This tween
  // is not held in _zoomHandle, so ChangeZoom could not stop it; _canZoom stays off until it
  // completes.
  float end = _currentOrthoSize;
  SetSize(kStartZoomSize * _sizeScale);
  engine::Handle<CameraDragController> self(this);
  TweenSize(end, kStartZoomSeconds).OnComplete([self] {
    if (auto* c = self.Get()) c->_canZoom = true;
  });
}

void CameraDragController::Update() {
  if (!CanDrag || !_isBakeCompleted || !_isGameStarted) return;
  // A card drag blocks only new input; the target goes on gliding to its last goal.
  if (!(IsDraggingUnit && IsDraggingUnit())) HandleDrag();
  SmoothMove();
}

// Runs after the updates, so the camera follows the target's final position of the frame, whether
// SmoothMove or the end tween moved it.
void CameraDragController::LateUpdate() {
  engine::Camera* camera = _camera.Get();
  engine::Transform* target = Target();
  if (camera && target) camera->transform().setPosition(target->position() + _followOffset);
}

void CameraDragController::HandleDrag() {
  engine::World& w = world();
  engine::Input& input = w.Service<engine::Input>();
#ifdef QUORVANE_DEV_TOOLS
  // Debug speed keys, in development builds only.
  if (input.GetKeyDown(engine::KeyCode::A)) w.time().setTimeScale(20);
  if (input.GetKeyDown(engine::KeyCode::S)) w.time().setTimeScale(1);
#endif

  engine::Vector2 pointer = input.mousePosition();
  if (input.GetMouseButtonDown(0)) {
    _isDragging = true;
    // Restarting from the press point keeps the view from jumping by the distance to the previous
    // drag's end.
    _lastPos = {pointer.x, pointer.y, 0};
  } else if (input.GetMouseButtonUp(0)) {
    _isDragging = false;
  }

  if (_canZoom) HandleZoomInput();

  engine::Transform* target = Target();
  engine::Camera* camera = _camera.Get();
  if (!_isDragging || !target || !camera || camera->pixelWidth() <= 0 || camera->pixelHeight() <= 0) return;
  _currentPos = {pointer.x, pointer.y, 0};
  engine::Vector3 p = target->position();
  float width = static_cast<float>(camera->pixelWidth());
  float height = static_cast<float>(camera->pixelHeight());
  // The pointer's travel as a share of the screen, times the pan speed, and reversed so that the
  // map follows the finger: 108 pixels to the left on a width of 1080 at speed 100 moves the goal
  // by +10.
  _targetPos.x = Clamp(p.x + (_lastPos.x - _currentPos.x) / width * _currentDragSpeed, _minX, _maxX);
  _targetPos.y = p.y;
  _targetPos.z = Clamp(p.z + (_lastPos.y - _currentPos.y) / height * _currentDragSpeed, _minZ, _maxZ);
  _lastPos = _currentPos;
}

void CameraDragController::SmoothMove() {
  engine::Transform* target = Target();
  if (!target) return;
  float dt = world().time().deltaTime();
  engine::Vector3 p = target->position();
  p.x = engine::Mathf::SmoothDamp(p.x, _targetPos.x, _velocity.x, _smoothSpeed, dt);
  p.y = engine::Mathf::SmoothDamp(p.y, _targetPos.y, _velocity.y, _smoothSpeed, dt);
  p.z = engine::Mathf::SmoothDamp(p.z, _targetPos.z, _velocity.z, _smoothSpeed, dt);
  target->setPosition(p);
}

void CameraDragController::HandleZoomInput() {
  engine::Input& input = world().Service<engine::Input>();
  float wheel = input.scrollAxis();
  // With the default step, a wheel value of 0.1 changes the size by 1 before scaling.
  if (std::fabs(wheel) > 0.01f) ChangeZoom(wheel * _zoomStep * 10);
  if (input.touchCount() == 2) {
    const engine::Touch& t0 = input.GetTouch(0);
    const engine::Touch& t1 = input.GetTouch(1);
    // Last frame's finger gap is rebuilt from the deltas. Spreading from 200 to 260 pixels gives
    // 0.1 * 60 = 6.
    float previous = ((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition)).Magnitude();
    float current = (t0.position - t1.position).Magnitude();
    ChangeZoom(_touchZoomSpeed * (current - previous));
  }
}

void CameraDragController::ChangeZoom(float delta) {
  // A positive delta shrinks the size and so zooms in.
  float to = Clamp(_currentOrthoSize - delta * _sizeScale, MinSize(), MaxSize());
  if (engine::Mathf::Approximately(to, _currentOrthoSize)) return;
  // A running zoom stops where it is; the new one starts from there.
  _zoomHandle.Kill();
  _zoomHandle = TweenSize(to, _zoomDuration);
}

void CameraDragController::ZoomOut() {
  // Also stops Update from reaching SmoothMove, which would otherwise pull the target against the
  // tween below.
  CanDrag = false;
  if (_missingCamera) return;
  if (engine::Transform* target = Target()) {
    _targetPos = FieldMiddle(kBackOffset * _sizeScale);
    engine::TweenManager::Of(world()).Move(*target, _targetPos, kEndMoveSeconds).SetLink(gameObject());
  }
  SetSize(_currentOrthoSize);
  engine::Handle<CameraDragController> self(this);
  TweenSize(kEndZoomSize * _sizeScale, kEndZoomSeconds).OnComplete([self] {
    if (auto* c = self.Get()) c->_canZoom = true;
  });
}

}  // namespace Quorvane
