/*
 * Plays a first match from a booted game and checks when the tutorial freeze begins and what lifts
 * it. The tests boot, enter the match through Play() and step frames until the time scale or the
 * drag controller shows how far the match has come; one of them reorders the saved deck between
 * boot and Play(). The expected order is match start, an affordable first card, the freeze, then
 * the placed structure. Two tests take a condition away, by ending the battle or removing the
 * target tile, and expect time to keep running.
 */
#include "FirstMatchRun.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/UI/Countdown/CountdownTimer.h"
#include "Gameplay/Units/BaseUnit.h"
#include "GameplaySettingsSystem/GameplaySettingsPopup.h"
#include "engine/messaging/global_brokers.h"

namespace Quorvane {
namespace {

struct FirstMatch : testing::FirstMatchRun {
  // Puts the unit kind in the save's deck slot that deals the first match's first card.
  void FirstCardIs(const std::string& id) {
    auto& units = Data().Units;
    auto first = std::find_if(units.begin(), units.end(), [&](auto& u) { return u.Id == id; });
    ASSERT_NE(first, units.end());
    first->IsInUse = true;
    // Splits copies off while `units` stays untouched, because `first` points into it until the
    // insert below. The chosen id goes to `rest` at first, even though it is marked in use. With A
    // B C D E in use and D chosen, `deck` becomes A B C E and the insert makes it A B C D E again.
    std::vector<SerializableGameUnits> deck, rest;
    for (auto& u : units) (u.IsInUse && u.Id != id ? deck : rest).push_back(u);
    // Needs at least three other units in use, or begin() + 3 would lie past the end.
    deck.insert(deck.begin() + 3, *first);
    // Drops the chosen unit's own copy, which would otherwise stand in the list twice.
    rest.erase(std::remove_if(rest.begin(), rest.end(), [&](auto& u) { return u.Id == id; }), rest.end());
    deck.insert(deck.end(), rest.begin(), rest.end());
    units = deck;
    LocalDB::Instance->SaveGameData();
    world().LoadScene(Constants::MenuScene);
    h.Step(3);
  }
};

TEST_F(FirstMatch, TheGameFreezesOnceTheFirstCardIsAffordableAndThePlacedStructureLiftsIt) {
  Boot();
  Play();
  ASSERT_NE(Hint(), nullptr);
  EXPECT_FALSE(Hint()->IsRunning());
  EXPECT_FLOAT_EQ(Find<CountdownTimer>()->StartTimeInSeconds, 30);
  auto* settings = Find<GameplaySettingsPopup>();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(h.StepUntil([&] { return Drag()->IsActive(); }, 64 * 10));
  // Opened after the match has started, so the freeze finds a popup to close.
  settings->Show();
  ASSERT_TRUE(StepToFreeze());
  EXPECT_FALSE(settings->gameObject().activeSelf()) << "the hint closes an open settings popup";
  EXPECT_TRUE(Drag()->IsActive()) << "the match had started";
  EXPECT_TRUE(FirstCard()->DoesHaveEnoughResource);
  EXPECT_TRUE(Hint()->IsRunning());
  engine::Transform* tile = TutorialManager::HintTarget(world());
  ASSERT_NE(tile, nullptr);
  BaseUnit* hq = nullptr;
  for (BaseUnit* b : world().FindObjectsOfType<BaseUnit>(true))
    if (b->IsPlayer()) hq = b;
  ASSERT_NE(hq, nullptr);
  // The hint must point at the neighbour across edge 0 of the headquarters. The loop above keeps
  // the last player unit it finds, so it has to run before a card adds another one.
  EXPECT_EQ(tile->gameObject().GetComponent<HexNodeBehaviour>()->Id, hq->PlacedHexNode()->NeighboursIds[0].Value);

  // Frozen: the clock stands still while the hand slides, in unscaled time, to 0.3 above the tile.
  const float clock = Find<CountdownTimer>()->TimeRemaining();
  h.Step(h.FramesFor(1.02));
  EXPECT_EQ(Find<CountdownTimer>()->TimeRemaining(), clock);
  engine::RectTransform* hand = Hint()->Hand.Get();
  EXPECT_NEAR(Centre(*hand).x, ScreenOf(tile->position() + engine::Vector3{0, 0.3f, 0}).x, 2);
  // Height is compared at a corner of the hand, not at its centre, since the fingertip has to
  // touch the point.
  EXPECT_NEAR(hand->GetWorldCorners()[1].y, ScreenOf(tile->position() + engine::Vector3{0, 0.3f, 0}).y, 2)
      << "the fingertip is on the point";

  // Pressing the card stops the hint; letting it go over the hand brings the hint back.
  engine::Vector2 onCard = Centre(*FirstCard()->Rect());
  h.input().PointerDown(onCard);
  h.Step();
  EXPECT_FALSE(Hint()->IsRunning());
  EXPECT_FALSE(hand->gameObject().activeSelf());
  EXPECT_TRUE(Hint()->TutorialCanvas->activeSelf()) << "the dimmer stays";
  h.input().PointerUp(onCard);
  // The game is still frozen here, so the restart delay has to run on unscaled time; the two extra
  // frames are slack.
  h.Step(h.FramesFor(UnitCard::kTutorialRestartDelay) + 2);
  EXPECT_TRUE(Hint()->IsRunning());
  EXPECT_TRUE(Frozen());

  // Only the first card can be taken; the structure placed on the tile ends the freeze.
  for (auto& card : Hand()->UnitCards()) EXPECT_TRUE(card->IsStillInTutorial);
  Hand()->UnitCards()[1]->Press();
  EXPECT_FALSE(Hand()->UnitCards()[1]->IsClicked()) << "the other cards wait for the tutorial's structure";
  DragCardTo(*FirstCard(), *tile);
  EXPECT_FALSE(Frozen());
  EXPECT_FALSE(Hint()->gameObject().activeSelf());
  EXPECT_FALSE(Hint()->TutorialCanvas->activeSelf());
  for (auto& card : Hand()->UnitCards()) EXPECT_FALSE(card->IsStillInTutorial);
  EXPECT_TRUE(tile->gameObject().GetComponent<HexNodeBehaviour>()->HasBuilding());
  h.Step(h.FramesFor(1));
  EXPECT_LT(Find<CountdownTimer>()->TimeRemaining(), clock) << "the clock runs again";
}

TEST_F(FirstMatch, ACheapFirstCardStillWaitsForTheMatchToStart) {
  Boot();
  FirstCardIs("Swordsman");  // costs 2: affordable from the first frame
  Play();
  bool frozeBeforeStart = false;
  // The flag gathers what is seen at every check, because the state at the end could not show a
  // freeze that came before the start.
  ASSERT_TRUE(h.StepUntil([&] {
    frozeBeforeStart |= Frozen() && !Drag()->IsActive();
    return Frozen();
  }, 64 * 20));
  EXPECT_FALSE(frozeBeforeStart);
  EXPECT_TRUE(Drag()->IsActive()) << "GameStartEvent came first";
}

TEST_F(FirstMatch, ABattleThatEndsFirstNeverFreezes) {
  Boot();
  Play();
  ASSERT_TRUE(h.StepUntil([&] { return Drag()->IsActive(); }, 64 * 10));
  // The card must still be too dear here, or the freeze could come before the win is published.
  // The resources granted afterwards make it affordable, which leaves the ended battle as the
  // reason for no freeze.
  ASSERT_FALSE(FirstCard()->DoesHaveEnoughResource);
  engine::GlobalBrokers::Publish(GameWonEvent{});
  Find<GameResourceManager>()->PlayerResourceAmount = 20;
  h.Step(h.FramesFor(3));
  EXPECT_FALSE(Frozen());
  EXPECT_FALSE(Hint()->IsRunning());
}

TEST_F(FirstMatch, WithoutATileAcrossEdgeZeroTheMatchPlaysOnWithAnError) {
  Boot();
  Play();
  ASSERT_TRUE(h.StepUntil([&] { return Drag()->IsActive(); }, 64 * 10));
  // Cleared before the resources are raised, so the tile is already gone when the card becomes
  // affordable.
  for (BaseUnit* b : world().FindObjectsOfType<BaseUnit>(true))
    if (b->IsPlayer()) b->PlacedHexNode()->NeighboursIds[0] = NullableInt{};
  Find<GameResourceManager>()->PlayerResourceAmount = 20;
  h.Step(h.FramesFor(1));
  EXPECT_FALSE(Frozen());
  // A count of exactly one also shows that the error is not repeated frame after frame.
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "No tile across edge 0"), 1);
}

}  // namespace
}  // namespace Quorvane
