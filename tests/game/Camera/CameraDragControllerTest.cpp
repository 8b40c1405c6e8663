/*
 * Checks how the battle camera is framed, zoomed and panned. The controller moves a target object
 * that the camera follows, and its zoom size also sets how fast dragging moves that target. Input
 * counts only after the map has been created and baked, the match has started and `CanDrag` is on;
 * `StartMatch` goes through these steps in that order. `Make` must come first, since it builds the
 * camera and the controller. Tests then feed pointer, wheel or touch input and step enough frames
 * for the motion to end.
 */
#include <gtest/gtest.h>

#include "Gameplay/Events/GameStartEvent.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Map/Events/MapBakeCompleteEvent.h"
#include "Gameplay/Hexagon/Map/Events/MapCreateEvent.h"
#include "Gameplay/InputModule/CameraDragController.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/di/scope.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

// A scene with the battle's map and start brokers, a 1000 x 2000 camera and the target it follows.
struct CameraTest : ::testing::Test {
  engine::testing::Harness h;
  engine::Scene* scene = nullptr;
  engine::Scope* scope = nullptr;
  engine::Camera* camera = nullptr;
  engine::Transform* target = nullptr;
  CameraDragController* controller = nullptr;
  HexGraph* graph = nullptr;

  CameraTest() {
    h.world().RegisterScene("CameraTest", [this](engine::Scene& s) { scope = &engine::Scope::Install(s); });
    // Runs the builder registered above, which sets `scope`; the broker registrations below depend
    // on it. They are done here so that the brokers exist before Make builds the controller.
    scene = h.world().LoadSceneNow("CameraTest");
    scope->RegisterBroker<MapCreateEvent>();
    scope->RegisterBroker<MapBakeCompleteEvent>();
    scope->RegisterBroker<GameStartEvent>();
  }

  void Make(float startSize = 100, bool withCamera = true) {
    h.world().Build(*scene, [&] {
      engine::Object& t = h.world().CreateObjectIn(*scene, "Target");
      target = &t.transform();
      engine::Object& c = h.world().CreateObjectIn(*scene, "Camera");
      c.transform().setPosition({0, 50, -50});
      camera = &c.AddComponent<engine::Camera>();
      camera->SetPixelSize(1000, 2000);
      camera->orthographicSize = startSize;
      controller = &h.world().CreateObjectIn(*scene, "CameraDrag").AddComponent<CameraDragController>();
      // The references are set inside the Build callback because the controller has already
      // checked them when Make returns, as the test without a camera shows.
      controller->_targetToMove = &t;
      if (withCamera) controller->_virtualCamera = &c;
    });
  }

  void MakeGraph() {
    h.world().Build(*scene, [&] {
      engine::Object& g = h.world().CreateObjectIn(*scene, "Graph");
      graph = &g.AddComponent<HexGraph>();
      // The limits differ on all four sides, so mixing up two sides or the two axes would stop the
      // target at a visibly wrong place.
      graph->MinX = -8;
      graph->MaxX = 6;
      graph->MinZ = -20;
      graph->MaxZ = 4;
      engine::Object& p = h.world().CreateObjectIn(*scene, "PlayerBase");
      p.transform().setPosition({2, 0, -10});
      engine::Object& e = h.world().CreateObjectIn(*scene, "EnemyBase");
      e.transform().setPosition({2, 0, 10});
      graph->_playerBase = &p;
      graph->_enemyBase = &e;
    });
  }

  template <class E, class... A>
  void Publish(A&&... args) {
    // The arguments are forwarded into a braced event, so an event without fields is published
    // with no arguments.
    scope->Resolve<engine::Broker<E>>()->Publish(E{std::forward<A>(args)...});
  }

  // Map made and baked, match started, input allowed; waits out the start zoom when asked.
  void StartMatch(bool waitForZoom = true) {
    MakeGraph();
    Publish<MapCreateEvent>(engine::Handle<HexGraph>(graph));
    Publish<MapBakeCompleteEvent>();
    Publish<GameStartEvent>();
    controller->CanDrag = true;
    // Zooming is not allowed until the start zoom has run out, so tests of the wheel and the pinch
    // need this wait. The two extra frames are margin.
    if (waitForZoom) h.Step(h.FramesFor(CameraDragController::kStartZoomSeconds) + 2);
  }

  void Drag(engine::Vector2 from, engine::Vector2 to, int steps = 1) {
    h.input().PointerDown(from);
    // The press gets a frame of its own, so the controller knows the starting point before the
    // first move arrives.
    h.Step();
    for (int i = 1; i <= steps; ++i) {
      h.input().PointerMove(from + (to - from) * (static_cast<float>(i) / steps));
      h.Step();
    }
    h.input().PointerUp(to);
    h.Step();
  }
};

TEST_F(CameraTest, WithoutACameraItLogsAndStaysOff) {
  Make(100, false);
  EXPECT_TRUE(h.log().Contains("CameraDragController"));
  EXPECT_FALSE(controller->enabled());
  // Every event that normally switches the controller on is sent, and it must still stay off.
  StartMatch(false);
  h.Step(10);
  EXPECT_FALSE(controller->CanZoom());
}

struct SpeedCase {
  float startSize, size, speed;
};

class PanSpeedTest : public CameraTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(PanSpeedTest, StartSizeIsClampedAndSpeedFollowsTheZoom) {
  Make(GetParam().startSize);
  EXPECT_FLOAT_EQ(controller->CurrentOrthoSize(), GetParam().size);
  EXPECT_FLOAT_EQ(camera->orthographicSize, GetParam().size);
  EXPECT_FLOAT_EQ(controller->CurrentDragSpeed(), GetParam().speed);
}

// Sizes are held between 50 and 200, so 30 becomes 50 and 500 becomes 200. Speed falls evenly from
// 150 to 50 over that range: 125 is halfway and gives 100.
INSTANTIATE_TEST_SUITE_P(Sizes, PanSpeedTest,
                         ::testing::Values(SpeedCase{30, 50, 150}, SpeedCase{125, 125, 100}, SpeedCase{200, 200, 50},
                                           SpeedCase{500, 200, 50}));

TEST_F(CameraTest, TheMapFramesTheTargetAndTheCameraFollows) {
  Make();
  MakeGraph();
  Publish<MapCreateEvent>(engine::Handle<HexGraph>(graph));
  // First match: 12.5 back from the middle of the two headquarters.
  EXPECT_NEAR(target->position().x, 2, 1e-4);
  // The headquarters lie at z = -10 and 10, so their middle is 0, and 12.5 back from it is -12.5.
  EXPECT_NEAR(target->position().z, -12.5f, 1e-4);
  h.Step();
  // The camera keeps the offset it was built with, 50 behind the target: -12.5 - 50 = -62.5.
  EXPECT_NEAR(camera->transform().position().z, -62.5f, 1e-3);
  EXPECT_NEAR(camera->transform().position().x, 2, 1e-3);
}

TEST_F(CameraTest, NothingMovesBeforeTheBakeTheStartAndTheSwitch) {
  Make();
  MakeGraph();
  Publish<MapCreateEvent>(engine::Handle<HexGraph>(graph));
  engine::Vector3 start = target->position();
  controller->CanDrag = true;
  // Each of the three drags meets a different closed gate: first the map is not baked, then the
  // match has not started, then CanDrag is off. The 400 pixels are far more than a visible move
  // needs.
  Drag({500, 1000}, {900, 1000});
  Publish<MapBakeCompleteEvent>();
  Drag({500, 1000}, {900, 1000});
  EXPECT_FLOAT_EQ(target->position().x, start.x);
  Publish<GameStartEvent>();
  controller->CanDrag = false;
  Drag({500, 1000}, {900, 1000});
  EXPECT_FLOAT_EQ(target->position().x, start.x);
}

TEST_F(CameraTest, TheStartZoomJumpsInThenEasesBackAndOnlyThenAllowsZoom) {
  Make(120);
  StartMatch(false);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 55);
  // Turned during the start zoom, so it must be dropped. Had it been kept, the zoom could not end
  // at exactly 120.
  h.input().Wheel(5);
  h.Step(h.FramesFor(1.0));
  float mid = controller->CurrentOrthoSize();
  EXPECT_GT(mid, 55);
  EXPECT_LT(mid, 120);
  EXPECT_FALSE(controller->CanZoom());
  // 1.8 s in all, which is past the end of the start zoom.
  h.Step(h.FramesFor(0.8));
  EXPECT_FLOAT_EQ(controller->CurrentOrthoSize(), 120);
  EXPECT_TRUE(controller->CanZoom());
}

TEST_F(CameraTest, TheWheelZoomsWithinTheLimitsAndIgnoresTinyValues) {
  Make(120);
  StartMatch();
  // If it were applied, this would change the size by 0.09, which the exact comparison would
  // notice.
  h.input().Wheel(0.09f);  // axis 0.009: ignored
  h.Step(h.FramesFor(0.3));
  EXPECT_FLOAT_EQ(controller->CurrentOrthoSize(), 120);
  h.input().Wheel(2);  // axis 0.2: in by 2
  h.Step(h.FramesFor(0.3));
  EXPECT_FLOAT_EQ(controller->CurrentOrthoSize(), 118);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 118);
  // Asks for 500 more, far beyond the upper limit, so the size stops at 200 and the speed at its
  // lowest value, 50.
  h.input().Wheel(-500);
  h.Step(h.FramesFor(0.3));
  EXPECT_FLOAT_EQ(controller->CurrentOrthoSize(), 200);
  EXPECT_FLOAT_EQ(controller->CurrentDragSpeed(), 50);
}

TEST_F(CameraTest, AZoomThatChangesNothingStartsNoMotion) {
  Make(200);
  StartMatch();
  // Would lead to 203, but the limit brings the request back to the current 200, so there is
  // nothing to move.
  h.input().Wheel(-3);
  h.Step();
  h.Step();
  EXPECT_FLOAT_EQ(controller->CurrentOrthoSize(), 200);
  // A request mid-zoom stops the running one where it is and heads for the new size.
  h.input().Wheel(100);
  // Long enough for the zoom from 200 towards 100 to be under way, and short enough for it not to
  // have arrived.
  h.Step(h.FramesFor(0.1));
  float mid = controller->CurrentOrthoSize();
  EXPECT_LT(mid, 200);
  EXPECT_GT(mid, 100);
  h.input().Wheel(-100);
  h.Step(h.FramesFor(0.3));
  EXPECT_FLOAT_EQ(controller->CurrentOrthoSize(), 200);
}

TEST_F(CameraTest, APinchZoomsByTheChangeOfFingerDistance) {
  Make(120);
  StartMatch();
  h.input().TouchDown(0, {400, 1000});
  h.input().TouchDown(1, {600, 1000});
  // This frame records the starting distance of 200 pixels. Both fingers then move before the next
  // frame, so the controller sees one change, to 400.
  h.Step();
  h.input().TouchMove(0, {300, 1000});
  h.input().TouchMove(1, {700, 1000});
  h.Step();
  h.input().TouchUp(0, {300, 1000});
  h.input().TouchUp(1, {700, 1000});
  h.Step(h.FramesFor(0.3));
  // The fingers spread by 200 pixels: in by 20.
  EXPECT_FLOAT_EQ(controller->CurrentOrthoSize(), 100);
}

TEST_F(CameraTest, DraggingPansAgainstThePointerAndStopsAtTheBoundsOfEachAxis) {
  Make(125);  // speed 100
  StartMatch();
  engine::Vector3 start = target->position();  // (2, 0, -12.5)
  Drag({500, 1000}, {550, 1000});              // a twentieth of the width to the right
  h.Step(h.FramesFor(0.5));
  // 50 of 1000 pixels is a twentieth, and a twentieth of speed 100 is 5, so x goes from 2 to -3.
  // The half second lets the target settle first.
  EXPECT_NEAR(target->position().x, start.x - 5, 1e-2);
  EXPECT_NEAR(target->position().z, start.z, 1e-3);
  // Each axis is scaled by its own screen side: 100 of 2000 pixels is again a twentieth, so z goes
  // from -12.5 to -17.5.
  Drag({500, 1000}, {500, 1100});  // up by a twentieth of the height
  h.Step(h.FramesFor(0.5));
  EXPECT_NEAR(target->position().z, start.z - 5, 1e-2);
  // Five screen widths to the left would carry the target 500 to the right; it stops at MaxX, 6.
  // Neither this drag nor the next may disturb the other axis.
  Drag({500, 1000}, {-4500, 1000});
  h.Step(h.FramesFor(0.5));
  EXPECT_NEAR(target->position().x, 6, 1e-2);
  EXPECT_NEAR(target->position().z, start.z - 5, 1e-2);
  Drag({500, 1000}, {500, 5000});
  h.Step(h.FramesFor(0.5));
  EXPECT_NEAR(target->position().z, -20, 1e-2);
  EXPECT_NEAR(target->position().x, 6, 1e-2);
}

TEST_F(CameraTest, PanningWaitsWhileAUnitIsDragged) {
  Make(125);
  StartMatch();
  bool draggingUnit = true;
  // Asked through a callback that reads a local by reference, so changing the local below is
  // enough to allow panning again.
  controller->IsDraggingUnit = [&] { return draggingUnit; };
  engine::Vector3 start = target->position();
  Drag({500, 1000}, {550, 1000});
  h.Step(h.FramesFor(0.5));
  EXPECT_FLOAT_EQ(target->position().x, start.x);
  draggingUnit = false;
  Drag({500, 1000}, {550, 1000});
  h.Step(h.FramesFor(0.5));
  EXPECT_NEAR(target->position().x, start.x - 5, 1e-2);
}

#ifdef QUORVANE_DEV_TOOLS
TEST_F(CameraTest, DebugKeysSetTheTimeScale) {
  Make();
  StartMatch();
  h.input().Key(engine::KeyCode::A, true);
  h.Step();
  EXPECT_FLOAT_EQ(h.world().time().timeScale(), 20);
  // A is released before S is pressed, so the second check cannot be decided by a key still held
  // down.
  h.input().Key(engine::KeyCode::A, false);
  h.input().Key(engine::KeyCode::S, true);
  h.Step();
  EXPECT_FLOAT_EQ(h.world().time().timeScale(), 1);
}

#endif

TEST_F(CameraTest, ZoomOutShowsTheFieldAndEndsInput) {
  Make(120);
  StartMatch();
  // Moves the target away from x = 2 first, so that its return there is the work of ZoomOut.
  Drag({500, 1000}, {550, 1000});
  controller->ZoomOut();
  EXPECT_FALSE(controller->CanDrag);
  h.Step(h.FramesFor(CameraDragController::kEndZoomSeconds) + 2);
  EXPECT_NEAR(target->position().x, 2, 1e-3);
  // The closing view sits 9.5 back from the middle of the headquarters, closer than the 12.5 used
  // at the start.
  EXPECT_NEAR(target->position().z, -9.5f, 1e-3);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 65);
  // The wheel must have no effect once the closing zoom has run, so the size stays at 65.
  h.input().Wheel(5);
  h.Step(h.FramesFor(0.3));
  EXPECT_FLOAT_EQ(controller->CurrentOrthoSize(), 65);
}

}  // namespace
}  // namespace Quorvane
