// Placing by hand on each shipped map: every tile highlighted for the player at the start of a
// match takes a drop made through pointer events, the way a finger makes it.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "Core/GameData.h"
#include "Core/LocalDB.h"
#include "Core/Utils/Constants.h"
#include "FindOpponent/FindOpponentOverlay.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/GameResource/GameResourceManager.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/InputModule/AutoPlayerScreen.h"
#include "Gameplay/InputModule/UnitDragController.h"
#include "Gameplay/UI/DragPanel/UnitCard.h"
#include "Gameplay/UI/DragPanel/UnitCardsManager.h"
#include "Scenes/DirectStart.h"
#include "Scenes/GameLauncher.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas_system.h"
#include "tests/game/common/TestFiles.h"

namespace Quorvane {
namespace {

struct Screen {
  int width, height;
};

struct EveryTile : ::testing::TestWithParam<std::tuple<const char*, Screen>> {
  engine::testing::Harness h;
  // The chosen map is static and outlives the test, so it is cleared here to keep it from reaching
  // whichever test runs next.
  ~EveryTile() override { BattleProperties::Map.clear(); }

  // The battle on this map, on a screen of this size, once the match has started.
  void OpenBattle(const char* map, Screen screen) {
    // The save must be on disk and the map chosen before the scene loads. The camera gets its size
    // afterwards because it comes with the scene. It must match the canvas size, or points on the
    // map and points on the cards would be measured on different screens.
    SavePastTheGuide();
    GameLauncher::RegisterScenes(h.world());
    DirectStart::Prepare(h.world());
    BattleProperties::Map = map;
    h.world().Service<engine::CanvasSystem>().SetScreenSize(engine::Vector2(screen.width, screen.height));
    h.world().LoadSceneNow(Constants::GameScene);
    engine::Camera::main(h.world())->SetPixelSize(screen.width, screen.height);
    // The match counts as started once the opponent search overlay is gone, with up to 15 seconds
    // of frames to get there. A failed ASSERT leaves just this function, so callers must check
    // HasFatalFailure before they go on.
    ASSERT_TRUE(h.StepUntil([&] { return !h.world().FindObjectOfType<FindOpponentOverlay>(); }, h.FramesFor(15)));
  }

  // A player past the guided first match: every card of the hand may be played.
  void SavePastTheGuide() {
    GameData record;
    record.IsAudioOn = record.IsMusicOn = record.IsVibrationOn = true;
    record.IsGameplayTutorialCompleted = record.IsDeckCardUpgradeTutorialCompleted =
        record.IsBaseUpgradeTutorialCompleted = true;
    testing::WriteFile(h.dataDir() / LocalDB::_gameDataFileName, record.ToJson());
  }

  // Returns the first card in hand that has a unit, can be paid for, may be selected and is
  // visible, or null if there is none. Callers raise the resource and step a frame first, so that
  // the cards have seen the new amount.
  UnitCard* PlayableCard(UnitCardsManager& hand) {
    for (auto& card : hand.UnitCards())
      if (card && card->MapUnit() && card->DoesHaveEnoughResource && card->CanBeSelected() &&
          card->gameObject().activeInHierarchy())
        return card.Get();
    return nullptr;
  }
};

TEST_P(EveryTile, HighlightedAtTheStartTakesADropThroughThePointer) {
  const auto [map, screen] = GetParam();
  OpenBattle(map, screen);
  if (HasFatalFailure()) return;
  auto* drag = h.world().FindObjectOfType<UnitDragController>();
  auto* hand = h.world().FindObjectOfType<UnitCardsManager>();
  auto* resources = h.world().FindObjectOfType<GameResourceManager>();
  engine::Camera* camera = engine::Camera::main(h.world());
  ASSERT_TRUE(drag && hand && resources && camera && drag->Graph());
  // The list is taken once, before any drop, and kept as handles. The loop therefore covers the
  // tiles offered at the start, whatever the drops change later.
  std::vector<engine::Handle<HexNodeBehaviour>> tiles = drag->Graph()->AvailablePlayerStructureHexNodesList();
  ASSERT_FALSE(tiles.empty());

  for (auto& handle : tiles) {
    HexNodeBehaviour* tile = handle.Get();
    ASSERT_NE(tile, nullptr);
    SCOPED_TRACE("tile " + std::to_string(tile->Id));
    if (!tile->UnitsOnHex.empty()) continue;  // a unit of the match stands there now
    // The resource is refilled for each tile, so a refused drop cannot be put down to the cost of
    // the earlier ones.
    resources->PlayerResourceAmount = 100;
    h.Step();
    UnitCard* card = PlayableCard(*hand);
    ASSERT_NE(card, nullptr);
    // The tile's centre is projected at the height where structures stand. A point at another
    // height would generally land elsewhere on the screen.
    const engine::Vector3 at =
        camera->WorldToScreenPoint({tile->Coords.WorldX, HexGraph::GlobalBaseStructureYPosition, tile->Coords.WorldZ});
    // A dragged card rides above the finger, so the finger has to aim away from the tile.
    // FingerFor turns the wanted point into the finger position that leads to it.
    const engine::Vector2 finger = drag->FingerFor({at.x, at.y});
    const engine::Vector2 from = AutoPlayerScreen::Centre(*card->Rect());
    h.input().PointerDown(from);
    h.Step();
    ASSERT_TRUE(drag->IsDraggingUnit()) << "the card took the press";
    // The unit is taken while the drag is on, so that the same object can be examined after the
    // release.
    IMapUnit* unit = drag->CurrentUnit();
    ASSERT_NE(unit, nullptr);
    // The path is cut into eight equal moves with a frame after each, so the drag is seen crossing
    // from the hand to the map. The last move has the factor 8 / 8 = 1 and ends exactly at the
    // finger position.
    for (int i = 1; i <= 8; ++i) {
      h.input().PointerMove(from + (finger - from) * (static_cast<float>(i) / 8));
      h.Step();
    }
    h.input().PointerUp(finger);
    h.Step();
    // A unit whose drop was refused would be inactive again. The position checks then tell the
    // intended tile from a neighbouring one.
    EXPECT_TRUE(unit->gameObject().activeSelf()) << "placed, not sent back to its pool";
    const engine::Vector3 p = unit->transform().position();
    EXPECT_NEAR(p.x, tile->Coords.WorldX, 0.2f);
    EXPECT_NEAR(p.z, tile->Coords.WorldZ, 0.2f);
  }
}

// A phone's screen and the desktop window's.
INSTANTIATE_TEST_SUITE_P(ShippedMaps, EveryTile,
                         ::testing::Combine(::testing::Values("maps/Meadow.json", "maps/StonePass.json",
                                                              "maps/EmberRidge.json"),
                                            ::testing::Values(Screen{1080, 1920}, Screen{540, 960})));

using HeldCard = EveryTile;

// This runs once, with the map and screen named here. Under TEST_F the fixture has no parameter,
// so GetParam must not be called.
TEST_F(HeldCard, FollowsTheFingerAtItsOffsetAboveIt) {
  OpenBattle("maps/Meadow.json", {540, 960});
  if (HasFatalFailure()) return;
  auto* hand = h.world().FindObjectOfType<UnitCardsManager>();
  auto* resources = h.world().FindObjectOfType<GameResourceManager>();
  ASSERT_TRUE(hand && resources);
  resources->PlayerResourceAmount = 100;
  h.Step();
  UnitCard* card = PlayableCard(*hand);
  ASSERT_NE(card, nullptr);
  const engine::Vector2 from = AutoPlayerScreen::Centre(*card->Rect());
  h.input().PointerDown(from);
  h.Step();
  // Across the hand, staying low over it.
  const float scale = 540.0f / 1080;
  // The scale is 540 / 1080 = 0.5, so DragYOffset counts for half as many pixels on this screen.
  // Both points stay low, because the card itself is what is measured and it must still be
  // showing.
  for (engine::Vector2 finger : {engine::Vector2{from.x + 60, from.y - 20}, engine::Vector2{from.x - 90, 40}}) {
    h.input().PointerMove(finger);
    h.Step(2);
    ASSERT_TRUE(card->gameObject().activeSelf()) << "still over the hand";
    // The press was at the card's centre, so the centre should stay level with the finger sideways
    // and differ from it upwards by the scaled offset alone.
    const engine::Vector2 at = AutoPlayerScreen::Centre(*card->Rect());
    EXPECT_NEAR(at.x, finger.x, 1.0f) << "grabbed at its centre";
    EXPECT_NEAR(at.y, finger.y + UnitDragController::DragYOffset * scale, 1.0f);
  }
  h.input().PointerUp({from.x, 40});
  h.Step();
}

}  // namespace
}  // namespace Quorvane
