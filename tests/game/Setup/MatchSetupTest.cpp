// The battle's set-up: the search overlay, the pools of both decks once the map is baked, the
// reveal and the one GameStartEvent that starts the clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Core/LocalDB.h"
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
#include "Gameplay/Units/BaseUnit.h"
#include "Gameplay/Units/StructureUnit.h"
#include "Gameplay/Units/StructureUnitPool.h"
#include "Gameplay/Units/UnitPools.h"
#include "engine/ui/image.h"
#include "Scenes/GameScene.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/di/scope.h"
#include "engine/messaging/broker.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"

namespace Quorvane {
namespace {

// Opens the real battle scene on top of a small services scene that holds the save. What the menu
// would have chosen travels in static BattleProperties, which tests set before OpenBattle. They
// are cleared both before and after each test so that no choice leaks into another one.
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
    // A player past the guided first match, so the chosen brain plays.
    h.world().RegisterScene("Services", [](engine::Scene& s) {
      auto& db = s.CreateObject("LocalDB").AddComponent<LocalDB>();
      db.Configure({"Swordsman", "Archer"}, {"Swordsman", "Archer"}, 3);
    });
    // The save must exist before the battle scene loads. Loading this scene also sets
    // LocalDB::Instance, which the next lines use.
    h.world().LoadSceneNow("Services");
    LocalDB::Instance->LoadGameData();
    LocalDB::Instance->GameData()->IsGameplayTutorialCompleted = true;
  }
  void TearDown() override {
    BattleProperties::Map.clear();
    BattleProperties::AIBrain = nullptr;
    BattleProperties::EntryFee = 0;
  }

  // Returns void because the ASSERT macros leave the function without a value. It loads the scene,
  // hooks up the counters and finds the overlay, so the helpers and members that use the overlay
  // work only after it.
  void OpenBattle() {
    engine::Scene* scene = h.world().LoadSceneNow("GameScene");
    ASSERT_NE(scene, nullptr);
    engine::Scope* scope = engine::Scope::Of(*scene);
    ASSERT_NE(scope, nullptr);
    // The scope exists only once the scene is loaded. The bake and the start come on later steps,
    // so subscribing here misses neither.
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
  // Has to be set before the scene opens, since the choice is read while the battle is built.
  BattleProperties::AIBrain = AIBrain::Load("data/brains/Captain.json");
  ASSERT_NE(BattleProperties::AIBrain, nullptr);
  OpenBattle();
  h.Step();
  EXPECT_EQ(Title(), "Finding Opponent...");
  // One of the brain's names, portraits and levels, on the overlay and on the HUD alike.
  const AIBrain& brain = *BattleProperties::AIBrain;
  OpponentPanel& ai = *overlay->AIPanel.Get();
  // Name, level and portrait are picked from the brain's lists, so the test checks membership. The
  // HUD copy is then compared with the overlay, which shows that one pick feeds both.
  EXPECT_THAT(brain.Name, ::testing::Contains(ai._nickText.Get()->text()));
  EXPECT_THAT((std::vector<std::string>{"3", "4"}), ::testing::Contains(ai._levelText.Get()->text()));
  EXPECT_EQ(ai._inGame_nickText.Get()->text(), ai._nickText.Get()->text());
  EXPECT_THAT(brain.ProfileIcons, ::testing::Contains(ai._profileIcon.Get()->sprite().name));
  EXPECT_EQ(ai._inGame_profileIcon.Get()->sprite().name, ai._profileIcon.Get()->sprite().name);
  EXPECT_EQ(overlay->PlayerPanel.Get()->_nickText.Get()->text(), "You");
  EXPECT_EQ(overlay->EntryFeeText.Get()->text(), "-0");
  // The live opponent plays the chosen brain.
  AIBrainBehaviour* live = h.world().FindObjectOfType<AIManager>()->AIBrain.Get();
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->Brain->Id, BattleProperties::AIBrain->Id);
  EXPECT_FALSE(live->AIDeck.Units.empty());
  // The pools are made only when the map is baked, so looking them up earlier would find nothing.
  ASSERT_TRUE(h.StepUntil([&] { return bakes > 0; }, 60));

  // The opponent's pools: every battle card, the unit its barracks makes, and one per building.
  EXPECT_NE(UnitPools::FindBattleUnitPool(false, "Knight"), nullptr);
  EXPECT_NE(UnitPools::FindBattleUnitPool(false, "Swordsman"), nullptr);
  EXPECT_NE(UnitPools::FindStructureUnitPool(false, "Barracks"), nullptr);
  EXPECT_NE(UnitPools::FindStructureUnitPool(false, "GoldMine"), nullptr);
  // The two kinds of pool must not mix: a building gets no battle unit pool, and a battle card
  // gets no structure pool.
  EXPECT_EQ(UnitPools::FindBattleUnitPool(false, "Barracks"), nullptr);
  EXPECT_EQ(UnitPools::FindStructureUnitPool(false, "Knight"), nullptr);

  auto* timer = h.world().FindObjectOfType<CountdownTimer>();
  ASSERT_NE(timer, nullptr);
  // Stops two frames short of the minimum wait, then steps three more to cross it. The title must
  // change inside that narrow window.
  h.Step(h.FramesFor(overlay->_minWaitTime) - 2);
  EXPECT_EQ(Title(), "Finding Opponent...");
  h.Step(3);
  EXPECT_EQ(Title(), FindOpponentOverlay::kFoundTitle);
  EXPECT_FALSE(overlay->SearchPanel.Get()->activeSelf());
  EXPECT_TRUE(overlay->AIPanel.Get()->gameObject().activeSelf());
  EXPECT_EQ(overlay->EntryFeeCV.Get()->alpha(), 0) << "no fee, no fee label";
  EXPECT_EQ(starts, 0);
  // Finding the opponent is not yet the start: the clock waits for the GameStartEvent.
  EXPECT_FALSE(timer->IsRunning());

  EXPECT_TRUE(h.StepUntil([&] { return starts > 0; }, h.FramesFor(overlay->_showAITime) + 2));
  EXPECT_FALSE(overlay->gameObject().activeSelf());
  EXPECT_TRUE(timer->IsRunning());
  // Three more seconds would bring out a second start event if one were still pending.
  h.Step(h.FramesFor(3));
  EXPECT_EQ(starts, 1);
}

TEST_F(MatchSetup, AnOpponentBrainWithLevelsGivesItsPoolsAndHeadquartersThoseLevels) {
  // This brain carries levels above 0, so a pool or headquarters that ignored them would stand
  // out.
  BattleProperties::AIBrain = AIBrain::Load("data/brains/Warlord.json");
  const AIBrain& brain = *BattleProperties::AIBrain;
  OpenBattle();
  ASSERT_TRUE(h.StepUntil([&] { return starts > 0; }, h.FramesFor(10)));
  // Its cards carry the brain's level for each card, and a building taken from its pool stands at it.
  AIBrainBehaviour* live = h.world().FindObjectOfType<AIManager>()->AIBrain.Get();
  ASSERT_NE(live, nullptr);
  // The sizes must agree before the loop indexes both lists. Deck and Levels run in parallel, one
  // level for each card.
  ASSERT_EQ(live->AIDeck.Units.size(), brain.Deck.size());
  for (size_t i = 0; i < brain.Deck.size(); ++i) EXPECT_EQ(live->AIDeck.Units[i].Level, brain.Levels[i]);
  StructureUnitPool* towers = UnitPools::FindStructureUnitPool(false, "CannonTower");
  ASSERT_NE(towers, nullptr);
  engine::Object& parent = h.world().CreateObject("Parent");
  // Index 5 is the level of the deck's sixth card, which is 3 in this brain's data.
  StructureUnit* tower = towers->GetStructureUnit(parent.transform(), {}, engine::Quaternion::Identity(), brain.Levels[5]);
  ASSERT_NE(tower, nullptr);
  EXPECT_EQ(tower->CurrentLevel(), 3);
  // Its headquarters stands at the brain's levels, the player's at the save's.
  BaseUnit* enemy = nullptr;
  BaseUnit* player = nullptr;
  // Sorts the headquarters by side: the conditional picks which of the two pointers is assigned.
  // The assertion after it makes sure both sides were found.
  for (BaseUnit* hq : h.world().FindObjectsOfType<BaseUnit>()) (hq->IsPlayer() ? player : enemy) = hq;
  ASSERT_TRUE(enemy && player);
  EXPECT_EQ(enemy->ResourceGenerationLevel, brain.BaseResourceGenerationIndex);
  EXPECT_EQ(enemy->HealthLevel, brain.BaseHealthIndex);
  EXPECT_EQ(enemy->AttackLevel, brain.BaseAttackIndex);
  // The enemy's health level is higher, and this shows that the level reaches the actual health
  // and not just the field.
  EXPECT_GT(enemy->CurrentHealth, player->CurrentHealth);
  EXPECT_EQ(player->HealthLevel, 0);
}

TEST_F(MatchSetup, TheFirstMatchFacesTheGentleTutorialBrainWhateverWasChosen) {
  // Undoes the fixture's setting so this counts as the player's first match. A strong brain is
  // chosen on purpose, to show that the tutorial overrides it.
  LocalDB::Instance->GameData()->IsGameplayTutorialCompleted = false;
  BattleProperties::AIBrain = AIBrain::Load("data/brains/Warlord.json");
  OpenBattle();
  auto* builder = h.world().FindObjectOfType<BattleSceneBuilder>();
  ASSERT_NE(builder->Brain, nullptr);
  EXPECT_EQ(builder->Brain->Id, "Tutorial");
  // Gentler than the first arena's brain: slower, and never above level 0.
  auto rookie = AIBrain::Load("data/brains/Rookie.json");
  // A longer minimum idle time means the opponent acts less often.
  EXPECT_GT(builder->Brain->MinIdleTime, rookie->MinIdleTime);
  for (int level : builder->Brain->Levels) EXPECT_EQ(level, 0);
}

TEST(OpponentBrains, LaterArenasBringStrongerBrainsInLevelsAsWellAsCards) {
  std::vector<std::shared_ptr<const AIBrain>> brains;
  for (const char* id : {"Rookie", "Captain", "Warlord"}) {
    brains.push_back(AIBrain::Load(std::string("data/brains/") + id + ".json"));
    ASSERT_NE(brains.back(), nullptr) << id;
  }
  // Adds the three headquarters levels and all card levels into one figure. Brains are compared by
  // that sum, so a single card may have a lower level in a later arena as long as the whole grows.
  auto total = [](const AIBrain& b) {
    int sum = b.BaseResourceGenerationIndex + b.BaseHealthIndex + b.BaseAttackIndex;
    for (int l : b.Levels) sum += l;
    return sum;
  };
  EXPECT_LT(total(*brains[0]), total(*brains[1]));
  EXPECT_LT(total(*brains[1]), total(*brains[2]));
}

TEST_F(MatchSetup, StartedStraightIntoTheBattleFacesTheFirstArenasFirstBrain) {
  // No brain is set here, as when the battle scene is run without passing through the menu, so the
  // builder has to pick one itself.
  OpenBattle();
  auto* builder = h.world().FindObjectOfType<BattleSceneBuilder>();
  ASSERT_NE(builder, nullptr);
  ASSERT_NE(builder->Brain, nullptr);
  EXPECT_EQ(builder->Brain->Id, "Rookie");
  // The fallback must carry the match all the way to its start, not merely fill the field.
  EXPECT_TRUE(h.StepUntil([&] { return starts > 0; }, h.FramesFor(10)));
  EXPECT_FALSE(builder->BattleUnitPools().empty());
}

TEST_F(MatchSetup, AnEntryFeeShowsOnceTheOpponentIsFound) {
  BattleProperties::EntryFee = 40;
  OpenBattle();
  h.Step();
  // The text is filled in from the beginning, but the label stays transparent until the opponent
  // is found.
  EXPECT_EQ(overlay->EntryFeeText.Get()->text(), "-40");
  EXPECT_EQ(overlay->EntryFeeCV.Get()->alpha(), 0);
  ASSERT_TRUE(h.StepUntil([&] { return Title() == FindOpponentOverlay::kFoundTitle; }, h.FramesFor(10)));
  // Half the fade is stepped. The accepted range is wide, so neither the easing nor a frame of
  // rounding matters, only that the fee is neither hidden nor fully shown.
  h.Step(h.FramesFor(FindOpponentOverlay::kFeeFadeSeconds / 2));
  float midway = overlay->EntryFeeCV.Get()->alpha();
  EXPECT_GT(midway, 0.1f);
  EXPECT_LT(midway, 0.95f) << "the fee fades in over half a second";
  h.Step(h.FramesFor(FindOpponentOverlay::kFeeFadeSeconds / 2) + 1);
  EXPECT_EQ(overlay->EntryFeeCV.Get()->alpha(), 1);
}

// A chosen brain that the opponent list does not hold is named in an error and plays as chosen.
TEST(MissingBrain, IsNamedAndPlaysAsChosen) {
  engine::testing::Harness h;
  auto captain = AIBrain::Load("data/brains/Captain.json");
  auto rookie = AIBrain::Load("data/brains/Rookie.json");
  ASSERT_TRUE(captain && rookie);
  // Set before the scene loads below, where the builder picks it up.
  BattleProperties::AIBrain = captain;
  BattleSceneBuilder* builder = nullptr;
  AIManager* manager = nullptr;
  // The process-wide save, as the boot scene makes it.
  auto& db = h.world().CreateObject("LocalDB").AddComponent<LocalDB>();
  db.Configure({}, {}, 1);
  db.LoadGameData();
  // Without this the tutorial brain would be played and the chosen one never looked up.
  db.GameData()->IsGameplayTutorialCompleted = true;
  h.world().RegisterScene("Battle", [&](engine::Scene& s) {
    auto& scope = engine::Scope::Install(s);
    scope.RegisterInstance(db);
    manager = &s.CreateObject("AIManager").AddComponent<AIManager>();
    // The list leaves out the chosen brain, and the tutorial brain is the listed one as well.
    // Ending up with the captain therefore rules out both fallbacks.
    manager->_aiBrainRefs = {rookie};
    manager->_tutorialBrain = rookie;
    // Registered before the builder is created, so the builder can find the manager when it wakes.
    scope.RegisterInstance(*manager);
    builder = &s.CreateObject("BattleSceneBuilder").AddComponent<BattleSceneBuilder>();
  });
  h.world().LoadSceneNow("Battle");
  // Cleared right after the load and ahead of the assertions: a failed ASSERT leaves the test
  // early, and the static would then reach the next one.
  BattleProperties::AIBrain = nullptr;
  ASSERT_NE(builder, nullptr);
  EXPECT_EQ(builder->Brain, captain);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "'Captain'"), 1);
  ASSERT_NE(manager->AIBrain.Get(), nullptr);
  // Compares pointers rather than ids, so a copy or a reloaded brain would not pass.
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
  // Only the four texts are wired. The portraits are left unset, so Init has to cope without them.
  panel._nickText = &nick;
  panel._levelText = &level;
  panel._inGame_nickText = &hudNick;
  panel._inGame_levelText = &hudLevel;
  panel.Init({}, "Rookie", 7);
  EXPECT_EQ(nick.text(), "Rookie");
  EXPECT_EQ(hudNick.text(), "Rookie");
  EXPECT_EQ(level.text(), "7");
  EXPECT_EQ(hudLevel.text(), "7");
  // Level 0 means there is no level to show: the name is replaced in both places, while the 7 from
  // the earlier call stays.
  panel.Init({}, "You", 0);
  EXPECT_EQ(nick.text(), "You");
  EXPECT_EQ(level.text(), "7");
  EXPECT_EQ(hudLevel.text(), "7");
}

}  // namespace
}  // namespace Quorvane
