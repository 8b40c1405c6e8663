/*
 * Checks how currency amounts are formatted, added, spent and shown. The fixture puts a LocalDB, a
 * CurrencyManager that uses it and a counter writing into a text label in one world. A test writes
 * a balance into the loaded record, calls Init so the manager picks it up, and then reads the
 * outcome from the manager, the record or the label.
 */
#include <gtest/gtest.h>

#include "CoinSystem/CoinTextController.h"
#include "Core/LocalDB.h"
#include "Currency/CurrencyManager.h"
#include "Utils/NumberFormatter.h"
#include "engine/testing/harness.h"
#include "engine/ui/text.h"

namespace Quorvane {
namespace {

// The band is chosen before rounding: 999999 is below a million, so it stays in the k band and
// 999.999 rounds to 1000.00k. The lowest int is written as -2147483647 - 1 because 2147483648 does
// not fit an int.
TEST(NumberFormatter, Bands) {
  struct Case {
    int value;
    const char* text;
  } cases[] = {{0, "0"},           {999, "999"},          {-999, "-999"},         {1000, "1.00k"},
               {1234, "1.23k"},    {-2500, "-2.50k"},     {999999, "1000.00k"},   {1000000, "1.00m"},
               {1500000, "1.50m"}, {2147483647, "2.15b"}, {-2147483647 - 1, "-2.15b"}};
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // a comma locale must not leak in
  for (auto& c : cases) EXPECT_EQ(NumberFormatter::FormatNumber(c.value), c.text) << c.value;
  // The locale belongs to the whole process, so it is set back for the tests that follow.
  std::setlocale(LC_ALL, "C");
}

struct CurrencyTest : ::testing::Test {
  engine::testing::Harness h;
  LocalDB* db = nullptr;
  CurrencyManager* currency = nullptr;
  CoinTextController* counter = nullptr;
  engine::Text* label = nullptr;

  CurrencyTest() {
    db = &h.world().CreateObject("LocalDB").AddComponent<LocalDB>();
    db->Configure({"Swordsman"}, {"Swordsman"}, 1);
    db->LoadGameData();
    currency = &h.world().CreateObject("Currency").AddComponent<CurrencyManager>();
    currency->LocalDB = db;
    engine::Object& o = h.world().CreateObject("Counter");
    label = &o.AddComponent<engine::Text>();
    counter = &o.AddComponent<CoinTextController>();
    counter->_text = label;
  }
  void SetCoins(int c) {
    db->GameData()->Coins = c;
    // The amount was written straight into the record, so Init has to run before the manager's own
    // Coins agrees with it.
    currency->Init();
  }
};

TEST(CurrencyRewards, AddingToABalanceSaturatesInsteadOfWrapping) {
  // 2147483600 + 47 is exactly the largest int, and 48 goes one past it and is held there. Sums
  // below zero end at 0: 10 - 30 and -5 + 3 both give 0.
  struct Case {
    int balance, amount, result;
  } cases[] = {{100, 50, 150}, {2147483647, 298, 2147483647}, {2147483600, 47, 2147483647},
               {2147483600, 48, 2147483647}, {10, -30, 0}, {0, 0, 0}, {-5, 3, 0}};
  for (const Case& c : cases) {
    int balance = c.balance;
    CurrencyManager::AddTo(balance, c.amount);
    EXPECT_EQ(balance, c.result) << c.balance << " + " << c.amount;
  }
}

TEST_F(CurrencyTest, PurchasesAtAboveAndBelowTheBalance) {
  // The fixture's load has already written the file, so its time can be compared after the
  // purchases.
  auto saved = std::filesystem::last_write_time(h.dataDir() / "GameData.json");
  SetCoins(100);
  EXPECT_FALSE(currency->TryBuyWithCoins(101));
  EXPECT_EQ(currency->Coins, 100);
  EXPECT_TRUE(currency->TryBuyWithCoins(40));
  EXPECT_EQ(label->text(), "60") << "the scene's counter shows the new amount";
  EXPECT_TRUE(currency->TryBuyWithCoins(60));
  EXPECT_EQ(currency->Coins, 0);
  EXPECT_EQ(db->GameData()->Coins, 0);
  EXPECT_FALSE(currency->TryBuyWithCoins(-5)) << "a negative price would add coins";
  EXPECT_EQ(db->GameData()->Coins, 0);
  EXPECT_EQ(std::filesystem::last_write_time(h.dataDir() / "GameData.json"), saved) << "purchases do not save";

  db->GameData()->Gems = 3;
  currency->Init();
  EXPECT_TRUE(currency->TryBuyWithGems(3));
  EXPECT_EQ(db->GameData()->Gems, 0);
}

TEST_F(CurrencyTest, CountUpLandsOnTheExactTotal) {
  counter->_attractionCount = 3;
  SetCoins(110);  // 10 of them were just added by a reward
  counter->SetTextToStartingGoldAmount(10);
  EXPECT_EQ(label->text(), "100");
  std::vector<std::string> shown;
  for (int i = 0; i < 3; ++i) {
    // Each call adds 10 / 3 = 3 in whole numbers. Three steps would reach only 109, so the last
    // call shows the real total, 110.
    counter->ShowCoinIncrease();
    shown.push_back(label->text());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"103", "106", "110"}));
}

TEST_F(CurrencyTest, ASmallRewardHoldsTheStartUntilTheLastParticle) {
  // With 5 particles the step is 2 / 5 = 0, so the label stays at 100 until the last call. A count
  // of 0 still gets one call here, which must land on 102.
  for (int attraction : {5, 0}) {
    SCOPED_TRACE(attraction);
    counter->_attractionCount = attraction;
    SetCoins(102);
    counter->SetTextToStartingGoldAmount(2);
    std::vector<std::string> shown;
    int particles = std::max(1, attraction);
    for (int i = 0; i < particles; ++i) {
      counter->ShowCoinIncrease();
      shown.push_back(label->text());
    }
    EXPECT_EQ(shown.back(), "102");
    if (particles > 1) {
      EXPECT_EQ(shown.front(), "100");
    }
  }
}

}  // namespace
}  // namespace Quorvane
