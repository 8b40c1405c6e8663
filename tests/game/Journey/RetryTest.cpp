// The end screen's retry handler, after a lost match in an arena with an entry fee: the same match
// is played again, against the same opponent on the same map, and the fee is not charged twice.
#include "JourneyFixture.h"

#include "Gameplay/AI/AIBrain.h"
#include "Gameplay/AI/AIBrainBehaviour.h"
#include "Gameplay/AI/AIManager.h"
#include "Gameplay/Common/GameEndCanvas.h"
#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "LevelPanelSystem/LevelLosePanel.h"
#include "engine/di/scope.h"
#include "engine/messaging/broker.h"

namespace Quorvane::testing {
namespace {

struct Retry : JourneyFixture {
  // The brain the opponent plays, as named in its file.
  std::string LiveBrain() {
    AIManager* manager = h.world().FindObjectOfType<AIManager>(true);
    AIBrainBehaviour* live = manager ? manager->AIBrain.Get() : nullptr;
    return live && live->Brain ? live->Brain->Id : "";
  }
  std::string MapName() {
    HexGraph* graph = h.world().FindObjectOfType<MapManager>(true)->HexGraph();
    return graph ? graph->gameObject().scene().name() : "";
  }
};

TEST_F(Retry, RetryAfterALossPlaysTheSameMatchAgainWithoutTheFee) {
  BootToMenu(true, [](GameData& d) {
    d.Coins = 500;
    d.Arenas.at(1).IsUnlocked = d.Arenas.at(1).IsUnlockedShown = true;
    d.TotalTrophies = 200;
    d.Arenas.at(1).Trophies = 130;
    d.CurrentArenaIndex = 1;
  });
  PlayToMatch();
  ASSERT_GT(BattleProperties::EntryFee, 0) << "the second arena charges a fee";
  EXPECT_EQ(Data().Coins, 500 - BattleProperties::EntryFee) << "Play paid it";
  const int coins = Data().Coins;
  const std::string map = MapName();
  const std::string brain = LiveBrain();
  const auto chosen = BattleProperties::AIBrain;
  ASSERT_FALSE(map.empty());
  ASSERT_FALSE(brain.empty());

  engine::Scope::Of(*h.world().activeScene())->Resolve<engine::Broker<GameLostEvent>>()->Publish(GameLostEvent{});
  auto* lose = h.world().FindObjectOfType<LevelLosePanel>(true);
  ASSERT_TRUE(h.StepUntil([&] { return lose->IsSettled(); }, h.FramesFor(4)));
  engine::Handle<GameEndCanvas> canvas(h.world().FindObjectOfType<GameEndCanvas>(true));
  canvas->Retry();
  ASSERT_TRUE(h.StepUntil([&] { return !canvas; }, h.FramesFor(5))) << "the battle was left";
  ASSERT_TRUE(ReachScene(Constants::GameScene));
  ASSERT_TRUE(h.StepUntil([&] { return !h.world().FindObjectOfType<FindOpponentOverlay>(); }, h.FramesFor(10)));

  EXPECT_EQ(Data().Coins, coins) << "no fee is charged again";
  EXPECT_EQ(MapName(), map);
  EXPECT_EQ(BattleProperties::AIBrain, chosen);
  EXPECT_EQ(LiveBrain(), brain) << "the same opponent";
  EXPECT_FALSE(h.world().FindObjectOfType<GameEndCanvas>(true)->gameObject().activeSelf()) << "a fresh match";
}

}  // namespace
}  // namespace Quorvane::testing
