/*
 * Checks that a deck card quotes the right price, sells a level when there is one to give and
 * coins to pay for it, and keeps the unit, the save, the coins and the battle deck in step. The
 * upgrade tests make a unit with a cost table and a level cap, set the coins, then call Init and
 * UpdateUI on a card before TryUpgrade acts on the price it holds. Outcomes are read from the live
 * unit, from the record in memory and from the saved JSON. Other tests cover the card's shake and
 * drop-in, and the catalogue of unit objects that the menu's scenes share.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "Gameplay/Units/UnitRoster.h"
#include "Menu/Deck/DeckCard.h"
#include "Menu/Deck/RectDropInBoom.h"
#include "Menu/Deck/UnitCardProps.h"
#include "Gameplay/Units/StructureUnitProps.h"
#include "engine/render/sprite.h"
#include "Scenes/DeckCardBuilder.h"
#include "Scenes/MenuUnitCatalogue.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "tests/game/Menu/common/MenuTestWorld.h"

namespace Quorvane {
namespace {

using testing::MenuTestWorld;

TEST(DeckCardFormat, TenthsWithTiesToEven) {
  // Whole values lose their decimal. 2.25 becomes 22.5 tenths and goes to the even 22, and 0.75
  // becomes 7.5 and goes to 8. 0.35f is stored slightly below 0.35, yet ten times it is 3.5 in
  // float, which goes to 4. Rounding the stored value directly would give 0.3.
  struct Case {
    float value;
    const char* text;
  } cases[] = {{12, "12"}, {2.25f, "2.2"}, {0.75f, "0.8"}, {7.5f, "7.5"}, {0.25f, "0.2"},
               {0.35f, "0.4"}, {-2.5f, "-2.5"}, {3, "3"}, {0, "0"}, {-1, "-1"}};
  for (const Case& c : cases) EXPECT_EQ(DeckCard::FormatFloat(c.value), c.text) << c.value;
}

struct DeckCardTest : ::testing::Test {
  MenuTestWorld m{{"Knight", "Tower"}, {"Knight", "Tower"}, 1};
  engine::RectTransform* canvas = nullptr;

  // The canvas is made with the first card and shared by later ones, so a test can put several
  // cards side by side.
  DeckCard& Card(const std::string& name = "Card") {
    if (!canvas) canvas = &m.Ui("Canvas");
    return DeckCardBuilder::Build(*canvas, name, {0.5f, 0.5f}, {0, 0}, {220, 300}, true);
  }
  // activeSelf reads the button's own flag, so the answer does not depend on whether its parents
  // are active.
  static bool Shown(const engine::Handle<engine::Button>& b) { return b->gameObject().activeSelf(); }
};

TEST_F(DeckCardTest, PriceOfTheNextLevelIsEntryLPlusOne) {
  // costs {0, 10, 25}: from level 0 the next level costs 10, from 1 it costs 25, level 2 is the last.
  struct Case {
    int level;
    int price;
    bool max;
  } cases[] = {{0, 10, false}, {1, 25, false}, {2, -1, true}};
  BattleUnit& knight = m.Walker("Knight", {0, 10, 25}, 2);
  m.SetCoins(1000);
  for (const Case& c : cases) {
    DeckCard& card = Card();
    knight.SetCurrentLevel(c.level);
    card.Init(&knight, c.level, knight.MaxLevel(), true);
    card.UpdateUI();
    // A price of -1 means that no further level is for sale. The card and UnitCardProps must agree
    // on it.
    EXPECT_EQ(card.UpgradePrice, c.price) << c.level;
    EXPECT_EQ(UnitCardProps::NextPrice(knight, c.level), c.price);
    EXPECT_EQ(Shown(card.MaxButton), c.max) << c.level;
    EXPECT_EQ(Shown(card.UpgradeButton), !c.max) << c.level;
    // Levels count from 0 inside and from 1 on the card, so level 0 is shown as "1".
    EXPECT_EQ(card.LevelText->text(), std::to_string(c.level + 1));
    if (!c.max) {
      EXPECT_EQ(card.PriceText->text(), std::to_string(c.price));
    }
  }
}

TEST_F(DeckCardTest, UpgradeIsRefusedWhenUnaffordable) {
  BattleUnit& knight = m.Walker("Knight", {0, 10, 25}, 2);
  // One coin short of the 10 that level 1 costs.
  m.SetCoins(9);
  DeckCard& card = Card();
  card.Init(&knight, 0, 2, true);
  card.UpdateUI();
  EXPECT_FALSE(card.UpgradeButton->interactable());
  EXPECT_FALSE(card.UpgradeIconInButton->activeSelf());
  // The call goes past the disabled button, so the refusal has to come from TryUpgrade itself.
  card.TryUpgrade();
  EXPECT_EQ(knight.CurrentLevel(), 0);
  EXPECT_EQ(m.db->GameData()->Coins, 9);
  EXPECT_EQ(m.Record("Knight").Level, 0);
}

TEST_F(DeckCardTest, UpgradePaysRaisesTheLevelSavesAtOnceAndRefreshesEveryCard) {
  BattleUnit& knight = m.Walker("Knight", {0, 10, 25}, 2);
  m.SetCoins(30);
  DeckCard& card = Card("A");
  DeckCard& other = Card("B");
  // Both cards are brought up to date before the upgrade, so the new texts on the second one can
  // come from nothing but the refresh that TryUpgrade causes.
  for (DeckCard* c : {&card, &other}) {
    c->Init(&knight, 0, 2, true);
    c->UpdateUI();
  }
  card.TryUpgrade();
  EXPECT_EQ(knight.CurrentLevel(), 1);
  EXPECT_EQ(m.Record("Knight").Level, 1);
  // This is the saved copy, not the record in memory: 30 - 10 = 20 coins and level 1.
  nlohmann::json saved = m.Saved();
  EXPECT_EQ(saved["Coins"], 20);
  EXPECT_EQ(saved["Units"][0]["Level"], 1) << "written through at once";
  EXPECT_EQ(other.LevelText->text(), "2") << "the other card showing the unit is refreshed";
  EXPECT_EQ(other.PriceText->text(), "25");
  EXPECT_FALSE(other.UpgradeButton->interactable()) << "20 coins left do not cover 25";
}

TEST_F(DeckCardTest, AUnitAtItsCapIsNotCharged) {
  // A table longer than the level cap would sell a level the unit cannot take.
  BattleUnit& knight = m.Walker("Knight", {0, 10, 25, 40}, 1);
  knight.SetCurrentLevel(1);
  m.Record("Knight").Level = 1;
  m.SetCoins(100);
  DeckCard& card = Card();
  card.Init(&knight, 1, 1, true);
  card.UpdateUI();
  // Entry 2 of the table still gives a price although the cap is 1. With 100 coins at hand, the
  // cap is the one thing left to refuse the sale.
  ASSERT_EQ(card.Price(), 25);
  card.TryUpgrade();
  EXPECT_EQ(m.db->GameData()->Coins, 100);
  // The balance is held both by the save record and by the currency manager, and a charge could
  // show in either.
  EXPECT_EQ(m.currency->Coins, 100);
  EXPECT_EQ(knight.CurrentLevel(), 1);
}

TEST_F(DeckCardTest, NothingIsPaidForALevelThatIsNotGiven) {
  // Each case leaves a card with a price on show but no level to give for it.
  struct Case {
    const char* what;
    std::function<void(BattleUnit& knight, DeckCard& card)> arrange;
  };
  const std::vector<Case> cases = {
      {"no save record", [this](BattleUnit&, DeckCard&) { m.Record("Knight").Id = "Gone"; }},
      {"a stale price from the unit shown before",
       [this](BattleUnit& knight, DeckCard& card) {
         // Level 1 of 5 is below the cap, so the cap does not refuse here. The table ends at entry
         // 1, so there is no price for level 2.
         BattleUnit& top = m.Walker("Top", {0, 10}, 5);
         top.SetCurrentLevel(1);
         card.Init(&top, 1, 5, true);  // no next price: the card keeps the knight's 10
         (void)knight;
       }},
      {"at MaxLevel", [this](BattleUnit& knight, DeckCard& card) {
         // The unit now stands at its cap of 1, while entry 2 of its table still offers a price of
         // 25.
         knight.SetCurrentLevel(1);
         m.Record("Knight").Level = 1;
         card.UpdateUI();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one save, and one of them renames this record while another raises its
    // level, so both are put back before each turn.
    SerializableGameUnits& record = m.db->GameData()->Units[0];
    record.Id = "Knight";
    record.Level = 0;
    BattleUnit& knight = m.Walker("Knight", {0, 10, 25, 40}, 1);
    m.SetCoins(100);
    DeckCard& card = Card();
    card.Init(&knight, 0, 1, true);
    card.UpdateUI();
    // The price must be in place before the case is arranged, or the refusal would prove nothing.
    ASSERT_EQ(card.Price(), 10);
    c.arrange(knight, card);
    card.TryUpgrade();
    EXPECT_EQ(m.db->GameData()->Coins, 100);
    EXPECT_EQ(m.currency->Coins, 100);
    // Unchanged coins would also fit a payment that was tried and turned down, so the log must
    // hold no line from the currency manager either.
    EXPECT_FALSE(m.h.log().Contains("[CurrencyManager]"));
  }
}

TEST_F(DeckCardTest, AKindThatCannotBeUpgradedShowsNoButtonAndNoPrice) {
  BattleUnit& knight = m.Walker("Knight", {0, 10, 25}, 2);
  // An empty cost table marks a kind that is not for upgrading. The card shows the knight first,
  // so its button and price have to be taken down and not merely left unset.
  BattleUnit& tower = m.Walker("Tower", {}, 2);
  m.SetCoins(100);
  DeckCard& card = Card();
  card.Init(&knight, 0, 2, true);
  card.UpdateUI();
  ASSERT_TRUE(Shown(card.UpgradeButton));
  card.Init(&tower, 0, 2, true);
  card.UpdateUI();
  EXPECT_FALSE(Shown(card.UpgradeButton));
  EXPECT_FALSE(Shown(card.MaxButton));
  EXPECT_EQ(card.PriceText->text(), "");
  EXPECT_EQ(card.UpgradePrice, -1);
  card.TryUpgrade();
  EXPECT_EQ(m.db->GameData()->Coins, 100);
  EXPECT_EQ(tower.CurrentLevel(), 0);
}

TEST_F(DeckCardTest, AnUpgradeReachesTheBattleDeckAtOnce) {
  BattleUnit& knight = m.Walker("Knight", {0, 10, 25}, 2);
  m.deck->SetDeck({&knight.gameObject()});
  // The deck keeps its own list of levels, filled in by SetDeck. Unless the upgrade also updates
  // that list, the next battle would use level 0.
  ASSERT_EQ(m.deck->Levels, std::vector<int>{0});
  m.SetCoins(30);
  DeckCard& card = Card();
  card.Init(&knight, 0, 2, true);
  card.UpdateUI();
  card.TryUpgrade();
  EXPECT_EQ(m.deck->Levels, std::vector<int>{1}) << "the next battle plays the new level";
}

TEST_F(DeckCardTest, UpgradeAttemptEndsTheDeckTutorialStepEvenWithoutCoins) {
  BattleUnit& knight = m.Walker("Knight", {0, 10}, 1);
  m.SetCoins(0);
  DeckCard& card = Card();
  card.Init(&knight, 0, 1, true);
  card.UpdateUI();
  ASSERT_FALSE(m.db->GameData()->IsDeckCardUpgradeTutorialCompleted);
  // With no coins the upgrade fails, yet the attempt must still set the flag and save it, because
  // the check reads the saved data.
  card.TryUpgrade();
  EXPECT_TRUE(m.Saved()["IsDeckCardUpgradeTutorialCompleted"]);
}

TEST_F(DeckCardTest, ShakeHidesTheButtonsAndStopShakeBringsThemBack) {
  BattleUnit& knight = m.Walker("Knight", {0, 10}, 1);
  DeckCard& card = Card();
  card.Init(&knight, 0, 1, true);
  card.UpdateUI();
  card.StartShake();
  EXPECT_FALSE(Shown(card.UpgradeButton));
  EXPECT_FALSE(Shown(card.MaxButton));
  m.h.Step(m.h.FramesFor(0.1));
  EXPECT_NE(card.transform().localEulerAngles().z, 0.0f);
  // The argument is the card that was pressed. Given itself, the card does not bring its buttons
  // back, so UpdateUI has to show them again before the second round.
  card.StopShake(&card);
  EXPECT_FALSE(Shown(card.UpgradeButton)) << "the pressed card keeps its buttons as they are";
  card.UpdateUI();
  card.StartShake();
  card.StopShake(nullptr);
  EXPECT_TRUE(Shown(card.UpgradeButton));
  EXPECT_FALSE(Shown(card.MaxButton));
  // A quaternion with w = 1 is no rotation at all, so the card has come to rest upright.
  EXPECT_FLOAT_EQ(card.transform().localRotation().w, 1.0f);
}

TEST_F(DeckCardTest, ASecondDropInCompletesTheFirstThenStartsFromRest) {
  DeckCard& card = Card();
  RectDropInBoom& drop = *card.RectDropInBoom;
  int first = 0, second = 0;
  drop.Play([&] { ++first; });
  m.h.Step(3);
  drop.Play([&] { ++second; });
  // No frame has passed since the second Play, so the first callback must have run inside that
  // call. The second one has to wait for its own animation to end.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  m.h.Step(m.h.FramesFor(0.7));
  EXPECT_EQ(second, 1);
  engine::Transform& pivot = drop.animTarget->transform();
  // After the interrupted run and the full one, the card must rest at full size and full opacity,
  // with nothing left over from the first.
  EXPECT_FLOAT_EQ(pivot.localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(drop.canvasGroup->alpha(), 1.0f);
}


TEST(MenuUnitCatalogue, MadeOnceAndOutlivesTheMenuScene) {
  engine::testing::Harness h;
  auto roster = UnitRoster::Load();
  ASSERT_TRUE(roster);
  h.world().RegisterScene("Menu", [](engine::Scene&) {});
  h.world().RegisterScene("Other", [](engine::Scene&) {});
  h.world().LoadSceneNow("Menu");
  auto units = MenuUnitCatalogue::Build(h.world(), *roster);
  ASSERT_EQ(units.size(), roster->Ids().size());
  engine::Object* first = units[0].Get();
  EXPECT_FALSE(first->activeInHierarchy());
  // The units come in the order of the roster's ids, so the two lists can be matched by index.
  EXPECT_EQ(first->GetComponent<IMapUnit>()->Id(), roster->Ids()[0]);
  h.world().LoadScene("Other");
  h.Step(2);
  // The scene that was loaded when the units were built is gone by now. A handle to a destroyed
  // object would be empty, so the same pointer shows that the object lives outside that scene.
  EXPECT_EQ(units[0].Get(), first) << "the deck's unit objects survive the scene change";
  auto again = MenuUnitCatalogue::Build(h.world(), *roster);
  EXPECT_EQ(again[0].Get(), first) << "a later menu reuses them";
}

TEST(MenuUnitCatalogue, EveryKindHasArtOfItsOwnOnItsCardsAndItsPopup) {
  engine::testing::Harness h;
  auto roster = UnitRoster::Load();
  ASSERT_TRUE(roster);
  h.world().RegisterScene("Menu", [](engine::Scene&) {});
  h.world().LoadSceneNow("Menu");
  auto units = MenuUnitCatalogue::Build(h.world(), *roster);
  // Maps each picture name to the first unit that uses it.
  std::map<std::string, std::string> owner;
  for (const auto& object : units) {
    IMapUnit* unit = object->GetComponent<IMapUnit>();
    ASSERT_NE(unit, nullptr);
    const std::string art = unit->Thumbnail().name;  // the deck card's and the hand card's picture
    EXPECT_TRUE(h.world().Service<engine::SpriteLibrary>().Has(art)) << unit->Id() << ": " << art;
    // emplace leaves an existing entry alone and returns it, so a clash can name both units that
    // share the picture.
    auto [it, fresh] = owner.emplace(art, unit->Id());
    EXPECT_TRUE(fresh) << unit->Id() << " and " << it->second << " share " << art;
    // This is null for units that are not structures, so the popup's picture is compared for
    // structures alone.
    if (const StructureUnitProps* s = UnitCardProps::Structure(*unit)) {
      EXPECT_EQ(s->StructureThumbnail, art) << unit->Id() << "'s popup shows its own picture";
    }
  }
}

}  // namespace
}  // namespace Quorvane
