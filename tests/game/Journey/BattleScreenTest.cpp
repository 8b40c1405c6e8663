// The battle screen as the menu's Play opens it: the camera, the settings popup with leaving, and
// surrendering, each exercised through the pointer and followed back to the menu.
#include "JourneyFixture.h"

#include "Gameplay/Common/BattleSceneBuilder.h"
#include "Gameplay/InputModule/CameraDragController.h"
#include "Gameplay/InputModule/UnitDragController.h"
#include "Gameplay/UI/DragPanel/UnitCard.h"
#include "Gameplay/UI/DragPanel/UnitCardsManager.h"
#include "GameplaySettingsSystem/GameplaySettingsPopup.h"
#include "LevelPanelSystem/LevelLosePanel.h"
#include "QuitGameSystem/QuitGameOverlay.h"
#include "ResignSystem/ResignOverlay.h"
#include "engine/input/input.h"

namespace Quorvane::testing {
namespace {

// These tests drive the battle screen through pointer presses, drags and taps, starting from the
// menu each time. Each boots to the menu and plays into a match before it looks up scene objects,
// then steps frames so that zooms, popups and panels can settle before they are read. The two
// tests that leave a match also set and save a trophy count first, to see the loss taken from it.
struct BattleScreen : JourneyFixture {
  CameraDragController& Camera() { return *h.world().FindObjectOfType<CameraDragController>(); }
  engine::Vector3 CameraTarget() { return Named("CameraTarget")->transform().position(); }
  // Press, four evenly spaced moves and release, with a frame after the press and each move so the
  // drag is seen as motion and not as a jump. From x 200 to 320 the moves land on 230, 260, 290
  // and 320. The closing half second lets the camera come to rest.
  void Drag(engine::Vector2 from, engine::Vector2 to) {
    h.input().PointerDown(from);
    h.Step();
    for (int i = 1; i <= 4; ++i) {
      h.input().PointerMove(from + (to - from) * (i / 4.0f));
      h.Step();
    }
    h.input().PointerUp(to);
    h.Step(h.FramesFor(0.5));
  }
};

TEST_F(BattleScreen, TheFirstMatchHidesLeavingAndSurrenderAndHoldsTheCamera) {
  BootToMenu(false);
  PlayToMatch();
  auto* builder = h.world().FindObjectOfType<BattleSceneBuilder>();
  ASSERT_NE(builder, nullptr);
  // Both references must be set before the hidden checks below follow them.
  ASSERT_TRUE(builder->SurrenderButton && builder->QuitButton);
  EXPECT_FALSE(builder->SurrenderButton->activeSelf());
  EXPECT_FALSE(builder->QuitButton->activeSelf());
  EXPECT_FALSE(Camera().CanDrag);
  EXPECT_NE(Named("SettingsButton"), nullptr) << "the sound settings stay at hand";
}

TEST_F(BattleScreen, TheCameraPansWithADragAndZoomsWithTheWheelButNotWhileACardIsHeld) {
  BootToMenu(true);
  PlayToMatch();
  CameraDragController& camera = Camera();
  EXPECT_TRUE(camera.CanDrag);
  // The map frames the camera at its fitted size; the start zoom eases back to it.
  EXPECT_GT(camera.SizeScale(), 0.3f);
  EXPECT_LT(camera.SizeScale(), 0.9f);
  // Zooming is not asked for until the start zoom has run its course.
  h.Step(h.FramesFor(CameraDragController::kStartZoomSeconds));
  ASSERT_TRUE(camera.CanZoom());

  engine::Vector3 start = CameraTarget();
  Drag({200, 560}, {320, 560});
  EXPECT_LT(CameraTarget().x, start.x - 0.5f) << "dragging right moves the view's target left";

  float size = camera.CurrentOrthoSize();
  h.input().Wheel(3);
  h.Step(h.FramesFor(0.4));
  // A smaller orthographic size shows less of the map, which is a closer view.
  EXPECT_LT(camera.CurrentOrthoSize(), size) << "the wheel zooms in";

  // A held card drags its unit, not the camera.
  auto* hand = h.world().FindObjectOfType<UnitCardsManager>();
  UnitCard& card = *hand->UnitCards().front().Get();
  // The card must be affordable before it is pressed, so the test waits up to 10 s for the
  // resource to build up.
  ASSERT_TRUE(h.StepUntil([&] { return card.DoesHaveEnoughResource; }, h.FramesFor(10)));
  engine::Vector3 held = CameraTarget();
  engine::Vector3 c = card.transform().position();
  h.input().PointerDown({c.x, c.y});
  h.Step();
  // Shows that the press took hold of the unit; without this a camera that stays still would prove
  // little.
  EXPECT_TRUE(h.world().FindObjectOfType<UnitDragController>()->IsDraggingUnit());
  for (int i = 1; i <= 4; ++i) {
    // The finger ends 120 across and 320 up, at least as far as the drag that moved the camera
    // earlier.
    h.input().PointerMove({c.x + 30.0f * i, c.y + 80.0f * i});
    h.Step();
  }
  EXPECT_NEAR(CameraTarget().x, held.x, 1e-3);
  EXPECT_NEAR(CameraTarget().z, held.z, 1e-3);
  h.input().PointerUp({c.x + 120, c.y + 320});
  h.Step();
}

TEST_F(BattleScreen, TheSettingsButtonOpensThePopupAndLeavingReturnsToTheMenuWithTheLoss) {
  BootToMenu(true);
  // Saved before the match starts, and above 15 so that the whole loss can be taken: 40 - 15 = 25.
  Data().Arenas[0].Trophies = 40;
  LocalDB::Instance->SaveGameData();
  PlayToMatch();
  TapNamed("SettingsButton");
  auto* popup = h.world().FindObjectOfType<GameplaySettingsPopup>();
  ASSERT_NE(popup, nullptr) << "the popup is open";
  h.Step(h.FramesFor(0.3));
  TapNamed("QuitButton");
  h.Step(h.FramesFor(0.5));
  // The popup is only switched off, so the pointer found earlier can still be read.
  EXPECT_FALSE(popup->gameObject().activeSelf());
  ASSERT_NE(h.world().FindObjectOfType<QuitGameOverlay>(), nullptr) << "leaving asks first";
  TapNamed("QuitGameOverlayYes");
  ASSERT_TRUE(ReachScene(Constants::MenuScene));
  EXPECT_EQ(Data().Arenas[0].Trophies, 40 - 15);
}

TEST_F(BattleScreen, SurrenderingEndsTheMatchAsALossSettledByTheDefeatPanel) {
  BootToMenu(true);
  Data().Arenas[0].Trophies = 40;
  LocalDB::Instance->SaveGameData();
  PlayToMatch();
  TapNamed("SurrenderButton");
  h.Step(h.FramesFor(0.5));
  ASSERT_NE(h.world().FindObjectOfType<ResignOverlay>(), nullptr);
  TapNamed("ResignOverlayYes");
  auto* lose = h.world().FindObjectOfType<LevelLosePanel>();
  ASSERT_NE(lose, nullptr) << "the defeat panel opens";
  // Surrender locks the camera as soon as the panel is there, before any further frames are
  // stepped here.
  EXPECT_FALSE(Camera().CanDrag) << "the camera pulls out for the end";
  h.Step(h.FramesFor(3));
  // Read while the defeat panel is still open, so the loss is already settled before the leave
  // button is tapped.
  EXPECT_EQ(Data().Arenas[0].Trophies, 40 - 15);
  TapNamed("LeaveButton");
  EXPECT_TRUE(ReachScene(Constants::MenuScene));
}

}  // namespace
}  // namespace Quorvane::testing
