#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../common/TestFiles.h"
#include "ArenaSystem/ArenaManager.h"
#include "ArenaSystem/ArenaPanel.h"
#include "Core/GameData.h"
#include "Core/LocalDB.h"
#include "Core/Utils/Constants.h"
#include "Currency/CurrencyManager.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Common/MenuProperties.h"
#include "Menu/Common/HorizontalSnapScroll.h"
#include "Menu/Home/HomeMenu.h"
#include "Scenes/MenuScene.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/testing/harness.h"

namespace Quorvane::testing {

// The real "MenuScene" over the process-wide save and currency services, with the shipped arenas:
//   0 Meadow Fields: free, complete at 150, unlocked from the start
//   1 Stone Pass: fee 50, unlocks at 150 total, complete at 300, maps [0, 120], brains [0, 90]
//   2 Ember Ridge: fee 100, unlocks at 450, random brains
struct MenuFixture : ::testing::Test {
  engine::testing::Harness h;
  LocalDB* db = nullptr;
  CurrencyManager* currency = nullptr;

  MenuFixture() {
    MenuProperties::IsComeBackFromWinPanel = MenuProperties::IsComeBackFromLosePanel = false;
    MenuProperties::CanShowCoins = MenuProperties::CanShowGems = MenuProperties::CanShowProgressBar = false;
    MenuProperties::CoinAmount = MenuProperties::GemAmount = 0;
    BattleProperties::Map.clear();
    BattleProperties::AIBrain.reset();
    BattleProperties::CurrentArenaProps.reset();
    BattleProperties::EntryFee = BattleProperties::LevelPassCoinReward = BattleProperties::LevelPassGemReward = -1;
    h.world().RegisterScene("Services", [this](engine::Scene& s) {
      db = &s.CreateObject("LocalDB").AddComponent<LocalDB>();
      db->Configure({"Swordsman", "Archer"}, {"Swordsman", "Archer"}, 3);
      currency = &s.CreateObject("CurrencyManager").AddComponent<CurrencyManager>();
      currency->LocalDB = db;
    });
    h.world().RegisterScene(Constants::MenuScene, &MenuScene::Build);
    h.world().RegisterScene(Constants::GameScene, [](engine::Scene&) {});
    h.world().LoadSceneNow("Services");
    db->LoadGameData();
  }

  GameData& Data() { return *db->GameData(); }
  // Changes the record as a finished match would have left it, saved.
  void Given(const std::function<void(GameData&)>& change) {
    change(Data());
    db->SaveGameData();
  }
  std::string SavedText() { return ReadFile(h.dataDir() / LocalDB::_gameDataFileName); }
  // The saved record as it is on disk.
  GameData Saved() {
    std::string why;
    auto d = GameData::FromJson(SavedText(), why);
    EXPECT_TRUE(d.has_value()) << why;
    return d.value_or(GameData{});
  }

  // Loads the menu and runs its first frame.
  void Enter() {
    h.world().LoadSceneNow(Constants::MenuScene);
    h.Step();
  }
  ArenaManager& Arenas() { return *h.world().FindObjectOfType<ArenaManager>(true); }
  HorizontalSnapScroll& Carousel() { return *h.world().FindObjectOfType<HorizontalSnapScroll>(true); }
  UI::HomeMenu& Home() { return *h.world().FindObjectOfType<UI::HomeMenu>(true); }
  bool SettleCarousel() {
    h.Step();
    return h.StepUntil([this] { return !Carousel().isSnapping(); }, 600);
  }
  engine::Object* Named(const std::string& name) { return h.world().Find(name); }
};

}  // namespace Quorvane::testing
