#include "Gameplay/InputModule/AutoPlayer.h"
#include "Gameplay/UI/DragPanel/CardHandBuilder.h"
#include "HandFixture.h"
#include "Core/UI/UiFactory.h"

namespace Quorvane::testing {
namespace {

// The battle's own hand layout, played by the automated player through pointer events only.
struct AutoPlay : HandWorld {
  CardHandBuilder::Built built;
  AutoPlayer* autoPlayer = nullptr;

  void BuildLaidOut(const std::vector<float>& costs) {
    Build(costs);
    engine::RectTransform& hud = UiFactory::Canvas(*battle, "BattleCanvas");
    built = CardHandBuilder::Build(*battle, hud);
    built.hand->_playerDeckManager = hand->_playerDeckManager;
    built.hand->_gameResourceManager = resources;
    scope->Inject(built.hand->gameObject());
    Broker<MapCreateEvent>().Publish(MapCreateEvent(graph));
    h.world().Destroy(hand->gameObject());
    autoPlayer = &AutoPlayer::Create(h.world());
    h.Step();
  }
};

TEST_F(AutoPlay, PlacesAffordableCardsOnFreePlayerTilesThroughThePointer) {
  BuildLaidOut({2, 2, 2, 2, 2, 2});
  StartMatch();
  resources->PlayerResourceAmount = 4;
  h.Step(Frames(6));
  EXPECT_GE(autoPlayer->DragsStarted(), 2);
  ASSERT_EQ(createdUnits.size(), 2u);
  EXPECT_FLOAT_EQ(resources->PlayerResourceAmount, 0);
  for (auto& unit : createdUnits) {
    ASSERT_TRUE(unit);
    EXPECT_TRUE(unit->IsPlayer());
  }
  // Nothing is affordable any more: the player waits.
  int started = autoPlayer->DragsStarted();
  h.Step(Frames(4));
  EXPECT_EQ(autoPlayer->DragsStarted(), started);
}

TEST_F(AutoPlay, WaitsForTheMatchToStart) {
  BuildLaidOut({2, 2, 2, 2, 2});
  resources->PlayerResourceAmount = 10;
  h.Step(Frames(4));
  EXPECT_EQ(autoPlayer->DragsStarted(), 0);
  EXPECT_TRUE(createdUnits.empty());
}

}  // namespace
}  // namespace Quorvane::testing
