// The battle's set-up: the search overlay, the pools of both decks once the map is baked, the
// reveal and the one GameStartEvent that starts the clock.
#include <gtest/gtest.h>

#include "FindOpponent/FindOpponentOverlay.h"
#include "FindOpponent/OpponentPanel.h"
#include "Gameplay/AI/AIBrain.h"
#include "Gameplay/AI/AIBrainBehaviour.h"
#include "Gameplay/AI/AIManager.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Common/BattleSceneBuilder.h"
#include "Core/LocalDB.h"
#include "Gameplay/Events/GameStartEvent.h"
#include "Gameplay/Hexagon/Map/Events/MapBakeCompleteEvent.h"
#include "Gameplay/UI/Countdown/CountdownTimer.h"
#include "Gameplay/Units/UnitPools.h"
#include "Scenes/GameScene.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/di/scope.h"
#include "engine/messaging/broker.h"
#include "engine/testing/harness.h"
#include "engine/ui/text.h"

namespace Quorvane {
namespace {

struct MatchSetup : ::testing::Test {
  engine::testing::Harness h;
  int starts = 0;
  int bakes = 0;
  engine::DisposableBag bag;
  FindOpponentOverlay* overlay = nullptr;

  void SetUp() override {
    BattleProperties::Map.clear();
    BattleProperties::AIBrain = nullptr;
    BattleProperties::EntryFee = 0;
    GameScene::Register(h.world());
  }
  void TearDown() override {
    BattleProperties::Map.clear();
    BattleProperties::AIBrain = nullptr;
    BattleProperties::EntryFee = 0;
  }

  void OpenBattle() {
    engine::Scene* scene = h.world().LoadSceneNow("GameScene");
    ASSERT_NE(scene, nullptr);
    engine::Scope* scope = engine::Scope::Of(*scene);
    ASSERT_NE(scope, nullptr);
    bag.Add(scope->Resolve<engine::Broker<GameStartEvent>>()->Subscribe([this](const GameStartEvent&) { ++starts; }));
    bag.Add(scope->Resolve<engine::Broker<MapBakeCompleteEvent>>()->Subscribe([this](const MapBakeCompleteEvent&) {
      ++bakes;
    }));
    overlay = h.world().FindObjectOfType<FindOpponentOverlay>();
    ASSERT_NE(overlay, nullptr);
  }
  const std::string& Title() { return overlay->_titleText.Get()->text(); }
};

TEST_F(MatchSetup, RevealsTheOpponentAfterTheBakeThenStartsTheMatchOnce) {
  BattleProperties::AIBrain = AIBrain::Load("data/brains/Captain.json");
  ASSERT_NE(BattleProperties::AIBrain, nullptr);
  OpenBattle();
  h.Step();
  EXPECT_EQ(Title(), "Finding Opponent...");
  EXPECT_EQ(overlay->AIPanel.Get()->_nickText.Get()->text(), "Captain");
  EXPECT_EQ(overlay->AIPanel.Get()->_levelText.Get()->text(), "3");
  EXPECT_EQ(overlay->PlayerPanel.Get()->_nickText.Get()->text(), "You");
  EXPECT_EQ(overlay->EntryFeeText.Get()->text(), "-0");
  // The live opponent plays the chosen brain.
  AIBrainBehaviour* live = h.world().FindObjectOfType<AIManager>()->AIBrain.Get();
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->Brain, BattleProperties::AIBrain);
  EXPECT_FALSE(live->AIDeck.Units.empty());
  ASSERT_TRUE(h.StepUntil([&] { return bakes > 0; }, 60));

  // The opponent's pools: every battle card, the unit its barracks makes, and one per building.
  EXPECT_NE(UnitPools::FindBattleUnitPool(false, "Knight"), nullptr);
  EXPECT_NE(UnitPools::FindBattleUnitPool(false, "Swordsman"), nullptr);
  EXPECT_NE(UnitPools::FindStructureUnitPool(false, "Barracks"), nullptr);
  EXPECT_NE(UnitPools::FindStructureUnitPool(false, "GoldMine"), nullptr);
  EXPECT_EQ(UnitPools::FindBattleUnitPool(false, "Barracks"), nullptr);
  EXPECT_EQ(UnitPools::FindStructureUnitPool(false, "Knight"), nullptr);

  auto* timer = h.world().FindObjectOfType<CountdownTimer>();
  ASSERT_NE(timer, nullptr);
  h.Step(h.FramesFor(overlay->_minWaitTime) - 2);
  EXPECT_EQ(Title(), "Finding Opponent...");
  h.Step(3);
  EXPECT_EQ(Title(), FindOpponentOverlay::kFoundTitle);
  EXPECT_FALSE(overlay->SearchPanel.Get()->activeSelf());
  EXPECT_TRUE(overlay->AIPanel.Get()->gameObject().activeSelf());
  EXPECT_EQ(overlay->EntryFeeText.Get()->alpha(), 0) << "no fee, no fee label";
  EXPECT_EQ(starts, 0);
  EXPECT_FALSE(timer->IsRunning());

  EXPECT_TRUE(h.StepUntil([&] { return starts > 0; }, h.FramesFor(overlay->_showAITime) + 2));
  EXPECT_FALSE(overlay->gameObject().activeSelf());
  EXPECT_TRUE(timer->IsRunning());
  h.Step(h.FramesFor(3));
  EXPECT_EQ(starts, 1);
}

TEST_F(MatchSetup, StartedStraightIntoTheBattleFacesTheFirstArenasFirstBrain) {
  OpenBattle();
  auto* builder = h.world().FindObjectOfType<BattleSceneBuilder>();
  ASSERT_NE(builder, nullptr);
  ASSERT_NE(builder->Brain, nullptr);
  EXPECT_EQ(builder->Brain->DisplayName, AIBrain::Load("data/brains/Rookie.json")->DisplayName);
  EXPECT_TRUE(h.StepUntil([&] { return starts > 0; }, h.FramesFor(10)));
  EXPECT_FALSE(builder->BattleUnitPools().empty());
}

TEST_F(MatchSetup, AnEntryFeeShowsOnceTheOpponentIsFound) {
  BattleProperties::EntryFee = 40;
  OpenBattle();
  h.Step();
  EXPECT_EQ(overlay->EntryFeeText.Get()->text(), "-40");
  EXPECT_EQ(overlay->EntryFeeText.Get()->alpha(), 0);
  ASSERT_TRUE(h.StepUntil([&] { return Title() == FindOpponentOverlay::kFoundTitle; }, h.FramesFor(10)));
  EXPECT_EQ(overlay->EntryFeeText.Get()->alpha(), 1);
}

// A chosen brain that the opponent list does not hold is named in an error and plays as chosen.
TEST(MissingBrain, IsNamedAndPlaysAsChosen) {
  engine::testing::Harness h;
  auto captain = AIBrain::Load("data/brains/Captain.json");
  auto rookie = AIBrain::Load("data/brains/Rookie.json");
  ASSERT_TRUE(captain && rookie);
  BattleProperties::AIBrain = captain;
  BattleSceneBuilder* builder = nullptr;
  AIManager* manager = nullptr;
  // The process-wide save, as the boot scene makes it.
  auto& db = h.world().CreateObject("LocalDB").AddComponent<LocalDB>();
  db.Configure({}, {}, 1);
  db.LoadGameData();
  db.GameData()->IsGameplayTutorialCompleted = true;
  h.world().RegisterScene("Battle", [&](engine::Scene& s) {
    auto& scope = engine::Scope::Install(s);
    scope.RegisterInstance(db);
    manager = &s.CreateObject("AIManager").AddComponent<AIManager>();
    manager->_aiBrainRefs = {rookie};
    manager->_tutorialBrain = rookie;
    scope.RegisterInstance(*manager);
    builder = &s.CreateObject("BattleSceneBuilder").AddComponent<BattleSceneBuilder>();
  });
  h.world().LoadSceneNow("Battle");
  BattleProperties::AIBrain = nullptr;
  ASSERT_NE(builder, nullptr);
  EXPECT_EQ(builder->Brain, captain);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "'Captain'"), 1);
  ASSERT_NE(manager->AIBrain.Get(), nullptr);
  EXPECT_EQ(manager->AIBrain->Brain, captain);
}

TEST(OpponentBadge, FillsBothCopiesAndKeepsTheLevelForLevelZero) {
  engine::testing::Harness h;
  engine::Object& o = h.world().CreateObject("Badge");
  auto& panel = o.AddComponent<OpponentPanel>();
  auto& nick = h.world().CreateObject("Nick").AddComponent<engine::Text>();
  auto& level = h.world().CreateObject("Level").AddComponent<engine::Text>();
  auto& hudNick = h.world().CreateObject("HudNick").AddComponent<engine::Text>();
  auto& hudLevel = h.world().CreateObject("HudLevel").AddComponent<engine::Text>();
  panel._nickText = &nick;
  panel._levelText = &level;
  panel._inGame_nickText = &hudNick;
  panel._inGame_levelText = &hudLevel;
  panel.Init("Rookie", 7);
  EXPECT_EQ(nick.text(), "Rookie");
  EXPECT_EQ(hudNick.text(), "Rookie");
  EXPECT_EQ(level.text(), "7");
  EXPECT_EQ(hudLevel.text(), "7");
  panel.Init("You", 0);
  EXPECT_EQ(nick.text(), "You");
  EXPECT_EQ(level.text(), "7");
  EXPECT_EQ(hudLevel.text(), "7");
}

}  // namespace
}  // namespace Quorvane
