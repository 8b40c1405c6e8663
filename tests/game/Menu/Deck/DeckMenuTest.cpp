/*
 * Checks the deck tab, its upgrade popup and the deck badge working together in a small menu
 * world. A test prepares save records and coins, calls Make to build the UI, then publishes tab
 * events or presses cards and buttons. Results are read back from three places that have to agree:
 * the widgets, the deck service used for battle, and the saved JSON. Upgrades and swaps start from
 * a pressed card, which opens the popup; the popup then charges coins or puts the menu into equip
 * mode. Setup shared by the tests must come before Make, since the menu reads the records while it
 * is built.
 */
#include <gtest/gtest.h>

#include "Menu/Deck/CollectionRow.h"
#include "Menu/Deck/DeckCard.h"
#include "Menu/Deck/DeckMenu.h"
#include "Menu/Deck/LockedCard.h"
#include "Menu/Deck/RectDropInBoom.h"
#include "Menu/Deck/UpgradeCardPopup.h"
#include "Scenes/DeckTabBuilder.h"
#include "TabNotificationSystem/TabNotificationManager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "tests/game/Menu/common/MenuTestWorld.h"

namespace Quorvane {
namespace {

using testing::MenuTestWorld;

// Catalogue A..G; the starter deck is A, B; the rest start locked. Two arenas: G is arena 0's reward.
struct DeckMenuTest : ::testing::Test {
  MenuTestWorld m{{"A", "B", "C", "D", "E", "F", "G"}, {"A", "B"}, 2};
  // Kept in catalogue order, so units[6] is G and index i matches record i in the save.
  std::vector<engine::Handle<engine::Object>> units;
  DeckMenu* menu = nullptr;
  UpgradeCardPopup* popup = nullptr;
  TabNotificationManager* badges = nullptr;
  engine::Object* deckBadge = nullptr;

  DeckMenuTest() {
    // Prices are indexed by the level they lead to: 10 buys the step from level 0 to 1, and 20 the
    // step to level 2, the last. Damage and health hold one value per level, so the first upgrade
    // gives +2 and +20.
    for (const char* id : {"A", "B", "C", "D", "E", "F", "G"})
      units.emplace_back(&m.Walker(id, {0, 10, 20}, 2, {10, 12, 15}, {100, 120, 150}, 2).gameObject());
  }
  void Unlock(std::initializer_list<const char*> ids) {
    for (const char* id : ids) m.Record(id).Unlocked = true;
  }
  void Make() {
    m.Build([&] {
      engine::RectTransform& canvas = m.Ui("Canvas");
      engine::RectTransform& badge = m.Ui("DeckBadge", &canvas);
      deckBadge = &badge.gameObject();
      // The manager sits on the object it shows and hides, so the active state of deckBadge is its
      // decision.
      badges = &badge.gameObject().AddComponent<TabNotificationManager>();
      badges->_deckPanelNotif = deckBadge;
      popup = &DeckTabBuilder::BuildUpgradePopup(canvas);
      DeckTabBuilder::Data data;
      data.units = units;
      data.deckSize = 2;
      // One reward list for two arenas: arena 0 gives G and arena 1 gives nothing.
      data.rewardsPerArena = {{units[6]}};
      data.arenaNames = {"First", "Second"};
      menu = &DeckTabBuilder::Build(canvas, data);
      m.scope->RegisterInstance(*popup);
      m.scope->RegisterInstance(*menu);
    });
    m.h.Step(1);  // the badge manager's start
  }
  // An empty handle becomes "?", so a missing unit shows up in the failed comparison instead of
  // crashing the test.
  std::vector<std::string> Ids(const std::vector<engine::Handle<engine::Object>>& objects) {
    std::vector<std::string> out;
    for (auto& o : objects) out.push_back(o ? o->name() : "?");
    return out;
  }
  std::vector<std::string> DeckIds() {
    std::vector<std::string> out;
    for (auto& u : m.deck->Units) out.push_back(u ? u->Id() : "?");
    return out;
  }
  DeckCard& Slot(int i) { return *menu->DeckCards[i]; }
  // Searches by the unit a card holds now, not by its place, so after a swap the same card is
  // found under its new unit. Returns null when the unit is in the deck or still locked.
  DeckCard* CollectionCardOf(const std::string& id) {
    for (auto& h : menu->UnusedCards)
      if (h && h->Unit && h->Unit->Id() == id) return h.Get();
    return nullptr;
  }
};

TEST_F(DeckMenuTest, CollectionFillsRowsOfFourAndTheDeckGoesToTheDeckService) {
  Unlock({"C", "D", "E", "F"});
  m.Record("E").IsInUse = false;
  // Five collection units: B taken out of the deck as well.
  m.Record("B").IsInUse = false;
  Make();
  ASSERT_EQ(menu->CollectionRows.size(), 2u);
  // A row also holds cards it does not use, switched off, so only active ones are counted. Five
  // units give 4 in the first row and 1 in the second.
  auto shown = [](CollectionRow& row) {
    int n = 0;
    for (auto& c : row.DeckCards) n += c->gameObject().activeSelf();
    return n;
  };
  EXPECT_EQ(shown(*menu->CollectionRows[0]), 4);
  EXPECT_EQ(shown(*menu->CollectionRows[1]), 1);
  EXPECT_EQ(Ids(menu->InactiveUnits), (std::vector<std::string>{"B", "C", "D", "E", "F"}));
  EXPECT_EQ(DeckIds(), (std::vector<std::string>{"A"}));
  EXPECT_FALSE(Slot(1).gameObject().activeSelf()) << "a spare slot stays empty instead of reading past the deck";
}

// The two unlocked units fill the deck and the other five are locked. Locked units must not
// produce a collection row.
TEST_F(DeckMenuTest, NoCollectionMeansNoRow) {
  Make();
  EXPECT_TRUE(menu->CollectionRows.empty());
  EXPECT_EQ(DeckIds(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Slot(0).Unit->Id(), "A");
}

TEST_F(DeckMenuTest, EquippingSwapsTheCardSavesAndHandsTheNewDeckOver) {
  Unlock({"C"});
  Make();
  m.Publish<DeckTabOpenEvent>();
  DeckCard* collection = CollectionCardOf("C");
  ASSERT_NE(collection, nullptr);
  collection->Select();
  EXPECT_TRUE(popup->gameObject().activeSelf()) << "pressing a card opens the upgrade popup";
  EXPECT_TRUE(popup->_equipButton->gameObject().activeSelf());
  popup->EquipCard();
  EXPECT_TRUE(menu->IsEquipping());
  EXPECT_TRUE(menu->EquipPanel->activeSelf());
  EXPECT_FALSE(popup->gameObject().activeSelf());

  Slot(1).Select();  // B goes out, C comes in
  EXPECT_FALSE(menu->IsEquipping());
  EXPECT_EQ(Slot(1).Unit->Id(), "C");
  EXPECT_EQ(collection->Unit->Id(), "B");
  EXPECT_EQ(DeckIds(), (std::vector<std::string>{"A", "C"}));
  EXPECT_TRUE(Slot(1).RectDropInBoom->IsPlaying());
  // The save keeps catalogue order whatever the slots show: index 1 is B and index 2 is C.
  nlohmann::json saved = m.Saved();
  EXPECT_TRUE(saved["Units"][2]["IsInUse"]);
  EXPECT_FALSE(saved["Units"][1]["IsInUse"]);

  // The next build follows the save's record order.
  m.Publish<HomeTabOpenEvent>();
  EXPECT_FALSE(menu->gameObject().activeSelf());
  m.Publish<DeckTabOpenEvent>();
  // A and C are the records in use, in that order, so C lands in slot 1 again and B returns as a
  // collection card.
  EXPECT_EQ(Slot(1).Unit->Id(), "C");
  EXPECT_EQ(CollectionCardOf("B") != nullptr, true);
}

TEST_F(DeckMenuTest, ACollectionCardPressedInEquipModeEndsItWithoutASwap) {
  Unlock({"C", "D"});
  Make();
  m.Publish<DeckTabOpenEvent>();
  CollectionCardOf("C")->Select();
  popup->EquipCard();
  // The whole save is compared, so a change to any field would fail the test, not just one to the
  // use flags.
  auto before = m.Saved();
  DeckCard* d = CollectionCardOf("D");
  d->Select();
  EXPECT_FALSE(menu->IsEquipping());
  EXPECT_EQ(DeckIds(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(m.Saved(), before);
  EXPECT_TRUE(d->RectDropInBoom->IsPlaying());
}

TEST_F(DeckMenuTest, CancelStopsTheWiggleAndBringsTheButtonsBack) {
  Unlock({"C"});
  // Covers the first upgrade price of 10 for each card.
  m.SetCoins(100);
  Make();
  m.Publish<DeckTabOpenEvent>();
  CollectionCardOf("C")->Select();
  popup->EquipCard();
  EXPECT_FALSE(Slot(0).UpgradeButton->gameObject().activeSelf());
  menu->CancelEquip();
  EXPECT_FALSE(menu->IsEquipping());
  EXPECT_TRUE(Slot(0).UpgradeButton->gameObject().activeSelf());
  EXPECT_TRUE(menu->scrollRect->enabled());
}

TEST_F(DeckMenuTest, BadgeOnForADeckCardCostingExactlyTheCoins) {
  Unlock({"C"});
  // Exactly the price of the first upgrade, so the comparison has to include equality.
  m.SetCoins(10);
  Make();
  EXPECT_TRUE(deckBadge->activeSelf());
  EXPECT_TRUE(m.Saved()["ShouldShowNotifInDeck"]);
  // C is unlocked and costs 10 as well, yet it is not logged: an affordable deck card already
  // settles the badge.
  EXPECT_FALSE(m.h.log().Contains("C10"));
}

TEST_F(DeckMenuTest, BadgeOffWhenNothingIsAffordable) {
  // One coin short of the first upgrade price shared by all units.
  m.SetCoins(9);
  Make();
  EXPECT_FALSE(deckBadge->activeSelf());
}

TEST_F(DeckMenuTest, AffordableCollectionCardsEachLogTheirNameAndPrice) {
  Unlock({"C", "D", "E"});
  for (const char* id : {"A", "B"}) m.Record(id).Level = 2;  // deck cards at the top: nothing to buy
  m.SetCoins(10);
  Make();
  EXPECT_TRUE(deckBadge->activeSelf());
  // Each line is the unit's name followed by its price. All three are required, so the search
  // through the collection may not stop at the first affordable card.
  for (const char* line : {"C10", "D10", "E10"}) EXPECT_TRUE(m.h.log().Contains(line)) << line;
}

TEST_F(DeckMenuTest, ArenaRewardsUnlockOnlyWhenTheTabOpensAfterTheNextArena) {
  Make();
  m.Publish<DeckTabOpenEvent>();
  // Holder 0 belongs to arena 0 and shows G as a locked card until the next arena opens.
  engine::Object* holder = menu->ArenaCardHolders[0].Get();
  m.h.Step(1);
  ASSERT_EQ(holder->transform().childCount(), 1);
  EXPECT_NE(holder->transform().GetChild(0).gameObject().GetComponent<LockedCard>(), nullptr);
  EXPECT_FALSE(m.Record("G").Unlocked);

  // A reward of arena 0 waits for arena 1. The flag is set on the data directly, and the event
  // that follows makes the menu act on it: G is unlocked and saved, its holder is hidden, and G
  // joins the collection.
  m.db->GameData()->Arenas[1].IsUnlocked = true;
  m.Publish<DeckTabOpenEvent>();
  EXPECT_TRUE(m.Saved()["Units"][6]["Unlocked"]);
  EXPECT_FALSE(holder->activeSelf());
  EXPECT_NE(CollectionCardOf("G"), nullptr);
}

TEST_F(DeckMenuTest, PopupShowsTheStatisticsWithTheNextLevelGain) {
  Make();
  m.SetCoins(100);
  m.Publish<DeckTabOpenEvent>();
  Slot(0).Select();
  // The current value comes first, then the gain to the next level: 12 - 10 = 2 for damage and 120
  // - 100 = 20 for health. Statistics a walker does not have read "-".
  EXPECT_EQ(popup->_damageText->text(), "10<color=#0BDD09>(+2)</color>");
  EXPECT_EQ(popup->_healthText->text(), "100<color=#0BDD09>(+20)</color>");
  EXPECT_EQ(popup->_buildHpText->text(), "-");
  EXPECT_EQ(popup->_spawnTimeText->text(), "-");
  EXPECT_EQ(popup->_priceText->text(), "10");
  EXPECT_FALSE(popup->_equipButton->gameObject().activeSelf()) << "a deck card cannot be equipped";

  popup->UpgradeCard();
  EXPECT_EQ(m.Record("A").Level, 1);
  EXPECT_EQ(m.Saved()["Coins"], 90);
  // Levels are stored from 0 and shown from 1, so level 1 reads "2".
  EXPECT_EQ(Slot(0).LevelText->text(), "2");
  m.h.Step(m.h.FramesFor(0.15));
  std::string mid = popup->_damageText->text();
  // rfind with position 0 matches only at the start of the string, so this asks that the text no
  // longer begins with the old value of 10.
  EXPECT_NE(mid.rfind("10<", 0), 0u) << "the number counts up: " << mid;
  m.h.Step(m.h.FramesFor(0.3));
  // After 0.45 s in all the count has ended at 12, and the gain now refers to the last level: 15 -
  // 12 = 3.
  EXPECT_EQ(popup->_damageText->text(), "12<color=#0BDD09>(+3)</color>");

  popup->UpgradeCard();  // to the last level
  m.h.Step(m.h.FramesFor(0.5));
  EXPECT_EQ(popup->_damageText->text(), "15");
  EXPECT_TRUE(popup->_maxUpgradeButton->gameObject().activeSelf());
  EXPECT_EQ(popup->_priceText->text(), "20") << "the last price stays";
  int coins = m.db->GameData()->Coins;
  popup->UpgradeCard();
  EXPECT_EQ(m.db->GameData()->Coins, coins) << "nothing is charged at the top";
}

TEST_F(DeckMenuTest, PopupOfStructures) {
  // These two are created in the world but not added to the deck data, so they reach the popup
  // only through SetContext.
  StructureUnit& wall = m.Building("Wall", {0, 5}, 1, {300, 360}, {0, 0});
  StructureUnit& camp = m.Building("Camp", {0, 5}, 1, {200, 250}, {}, "A", 6);
  Make();
  popup->SetContext(nullptr, &wall, true);
  EXPECT_EQ(popup->_healthText->text(), "-");
  EXPECT_EQ(popup->_speedText->text(), "-");
  EXPECT_EQ(popup->_buildHpText->text(), "300<color=#0BDD09>(+60)</color>");
  // Both damage values are 0, so the gain is 0 and its suffix is left out.
  EXPECT_EQ(popup->_damageText->text(), "0");
  popup->SetContext(nullptr, &camp, true);
  // The camp has no damage list of its own; it generates A, whose 10 and +2 are shown instead. The
  // 6 given above is its spawn time.
  EXPECT_EQ(popup->_damageText->text(), "10<color=#0BDD09>(+2)</color>") << "the generated unit's numbers";
  EXPECT_EQ(popup->_speedText->text(), "2");
  EXPECT_EQ(popup->_spawnTimeText->text(), "6");
  EXPECT_EQ(popup->_costText->text(), "5");
}

TEST_F(DeckMenuTest, PopupUpgradesReachTheBattleDeckAndPayOnlyForWhatTheyGive) {
  BattleUnit& stray = m.Walker("Stray", {0, 5, 10}, 2, {10, 11, 12}, {50, 55, 60}, 2);
  BattleUnit& fixed = m.Walker("Fixed", {}, 2, {10, 11, 12}, {50, 55, 60}, 2);
  Make();
  m.SetCoins(100);
  m.Publish<DeckTabOpenEvent>();
  ASSERT_EQ(DeckIds(), (std::vector<std::string>{"A", "B"}));
  Slot(1).Select();
  popup->UpgradeCard();
  // Levels run parallel to the deck's units: A stays at 0 and B is now at 1.
  EXPECT_EQ(m.deck->Levels, (std::vector<int>{0, 1})) << "the battle after an upgrade plays the new level";

  popup->SetContext(nullptr, &stray, false);  // a unit with no save record
  ASSERT_TRUE(popup->_upgradeButton->gameObject().activeSelf());
  // The button is offered, but without a record the new level could not be stored, so no coins may
  // go. The 90 left is 100 minus B's upgrade.
  popup->UpgradeCard();
  EXPECT_EQ(m.db->GameData()->Coins, 90);
  EXPECT_EQ(stray.CurrentLevel(), 0);

  popup->SetContext(nullptr, &fixed, false);  // no cost table: nothing to buy, nothing left over
  EXPECT_FALSE(popup->_upgradeButton->gameObject().activeSelf());
  EXPECT_FALSE(popup->_maxUpgradeButton->gameObject().activeSelf());
  EXPECT_EQ(popup->_priceText->text(), "");
  EXPECT_EQ(popup->_damageText->text(), "10");
  popup->UpgradeCard();
  EXPECT_EQ(m.db->GameData()->Coins, 90);
}

TEST_F(DeckMenuTest, AnUnaffordableUpgradeLooksUnaffordableInThePopup) {
  Make();
  // With equal names the sprite check below would pass whichever sprite was chosen.
  ASSERT_NE(popup->_activeUpgradeButtonIcon.name, popup->_inactiveUpgradeButtonIcon.name) << "two different looks";
  auto* image = popup->_upgradeButton->GetComponent<engine::Image>();
  // One coin below the price, then exactly the price. The tab is opened again each time so that
  // the new amount is taken in.
  for (int coins : {9, 10}) {
    m.SetCoins(coins);
    m.Publish<DeckTabOpenEvent>();
    Slot(0).Select();  // the next level costs 10
    EXPECT_EQ(image->sprite().name, (coins >= 10 ? popup->_activeUpgradeButtonIcon : popup->_inactiveUpgradeButtonIcon).name)
        << coins;
    EXPECT_EQ(image->color(), engine::Color::White()) << "the sprite carries the colour";
  }
}

TEST_F(DeckMenuTest, OutOfRangeSavedLevelsAreShownAsTheNearestLevelWithOneWarning) {
  m.Record("A").Level = 12;  // the cap is 2
  m.Record("B").Level = -3;
  Make();
  m.Publish<DeckTabOpenEvent>();
  EXPECT_EQ(Slot(0).LevelText->text(), "3");
  EXPECT_EQ(Slot(1).LevelText->text(), "1");
  // The record itself is corrected, not just the label: 12 becomes 2 and -3 becomes 0. The next
  // opening therefore finds valid levels and has nothing to warn about.
  EXPECT_EQ(m.Record("A").Level, 2);
  EXPECT_EQ(m.Record("B").Level, 0);
  EXPECT_EQ(m.deck->Levels, (std::vector<int>{2, 0}));
  Slot(0).Select();
  EXPECT_EQ(popup->_damageText->text(), "15");
  EXPECT_EQ(popup->_healthText->text(), "150");
  EXPECT_TRUE(popup->_maxUpgradeButton->gameObject().activeSelf());
  m.Publish<DeckTabOpenEvent>();
  EXPECT_EQ(m.h.log().Count(engine::LogLevel::Warning, "[SavedLevel]"), 2) << "one warning per record, not one per opening";
}

TEST_F(DeckMenuTest, PerLevelListsShorterThanThePriceTableReadAsZero) {
  // Three prices but a single damage value and no health at all, so the next level has no entry in
  // either list.
  BattleUnit& scout = m.Walker("Scout", {0, 5, 10}, 2, {10}, {});
  Make();
  popup->SetContext(nullptr, &scout, false);
  EXPECT_EQ(popup->_damageText->text(), "10") << "no gain, and no read past the list";
  EXPECT_EQ(popup->_healthText->text(), "-");
}

}  // namespace
}  // namespace Quorvane
