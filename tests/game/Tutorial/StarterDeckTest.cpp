#include "Gameplay/UI/DragPanel/CardHandBuilder.h"
#include "Gameplay/Units/UnitRoster.h"
#include "TutorialRun.h"

namespace Quorvane {
namespace {

using StarterDeck = testing::TutorialRun;

// Only a structure placement ends the first match's freeze, and the first card of the first
// match is the fresh deck's entry H - 1 for a hand of H cards: it must be a structure, and the
// cheapest one the deck holds, so the freeze comes early in the match.
TEST_F(StarterDeck, TheFirstMatchCardOfAFreshSaveIsItsCheapestStructure) {
  Boot();
  const std::optional<UnitRoster> roster = UnitRoster::Load();
  ASSERT_TRUE(roster);
  std::vector<const UnitRoster::Unit*> deck;
  for (const SerializableGameUnits& record : Data().Units)
    if (record.IsInUse) deck.push_back(roster->Find(record.Id));
  const size_t hand = CardHandBuilder::HandSize;
  ASSERT_GT(deck.size(), hand) << "the deck must be longer than the hand";
  const UnitRoster::Unit* first = deck[hand - 1];
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsStructure()) << first->Name();
  for (const UnitRoster::Unit* unit : deck) {
    if (unit && unit->IsStructure()) {
      EXPECT_LE(first->Cost(), unit->Cost()) << unit->Name();
    }
  }
}

}  // namespace
}  // namespace Quorvane
