// The bad-data table: a copy of the shipped assets, broken one way per row, played from the boot
// through the menu's Play. A match over data that did not load never starts and never scores.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "../Journey/JourneyFixture.h"
#include "../common/TestFiles.h"
#include "engine/ui/button.h"

namespace Quorvane::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// One way to damage the assets. breakIt receives the root of the test's own copy, so it may
// overwrite or delete files freely.
struct BrokenAsset {
  const char* name;
  std::function<void(const fs::path& assets)> breakIt;
  const char* error;  // a text of the error that must be logged, naming the file
};

// Keeps the first half of the bytes. A JSON object cut there has lost its closing brace, so the
// file exists and can be read but does not parse.
void Cut(const fs::path& file) {
  std::string text = ReadFile(file);
  WriteFile(file, text.substr(0, text.size() / 2));
}

// The rows cover files that are unparsable, empty, absent, or well formed but wrong. The StonePass
// navigation copied over Meadow's is intact in itself, so that row passes just if the loader
// compares the navigation with the map it is used for.
const BrokenAsset kBroken[] = {
    {"truncated_deck_unit", [](const fs::path& a) { Cut(a / "data/units/Archer.json"); }, "data/units/Archer.json"},
    {"truncated_headquarters", [](const fs::path& a) { Cut(a / "data/units/BaseUnit.json"); },
     "data/units/BaseUnit.json"},
    {"empty_navigation", [](const fs::path& a) { WriteFile(a / "maps/Meadow.nav", ""); }, "Meadow.nav"},
    {"navigation_of_another_map",
     [](const fs::path& a) { fs::copy_file(a / "maps/StonePass.nav", a / "maps/Meadow.nav", fs::copy_options::overwrite_existing); },
     "another tile layout"},
    {"map_without_tiles",
     [](const fs::path& a) {
       // Parsed and dumped again rather than cut, so the map stays valid JSON and the empty tile
       // list is the one thing wrong with it.
       Json map = Json::parse(ReadFile(a / "maps/Meadow.json"));
       map["Tiles"] = Json::array();
       WriteFile(a / "maps/Meadow.json", map.dump());
     },
     "no tiles"},
    {"missing_map", [](const fs::path& a) { fs::remove(a / "maps/Meadow.json"); }, "maps/Meadow.json"},
};

class BrokenMatch : public JourneyFixture, public ::testing::WithParamInterface<BrokenAsset> {
 protected:
  // Works on a private copy, leaving the shipped assets untouched for other tests. The assets path
  // is switched last, when the copy is complete, and before the test body loads the boot scene.
  void SetUp() override {
    assets = h.dataDir() / "assets";
    fs::copy(h.world().application().assetsPath(), assets, fs::copy_options::recursive);
    // A fee to be given back.
    Json arenas = Json::parse(ReadFile(assets / "data/Arenas.json"));
    // With a fee of zero a missing refund could not be noticed; with 30 the player would end with
    // 470 coins instead of 500.
    arenas["Arenas"][0]["EntryFee"] = kFee;
    WriteFile(assets / "data/Arenas.json", arenas.dump());
    // Runs after the fee is written, so the row's damage is the last change made to the copy.
    GetParam().breakIt(assets);
    h.world().application().setAssetsPath(assets);
  }
  // Joins the logged messages into one text, used as the failure message when the game scene is
  // not reached.
  std::string LogText() {
    std::string text;
    for (const auto& e : h.log().Entries()) text += e.message + "\n";
    return text;
  }
  static constexpr int kFee = 30;
  fs::path assets;
};

// Boots to the menu, presses Play, waits for the overlay to give up, and follows the game back to
// the menu. The record is then compared with the one held before the press.
TEST_P(BrokenMatch, DoesNotStartGivesTheFeeBackAndReturnsToTheMenu) {
  // A player past the guided steps with coins for the fee; the rest of the record is filled at load.
  WriteFile(h.dataDir() / "GameData.json",
            R"({"IsAudioOn":true,"IsMusicOn":true,"IsVibrationOn":true,"Coins":500,"IsGameplayTutorialCompleted":true,)"
            R"("IsDeckCardUpgradeTutorialCompleted":true,"IsBaseUpgradeTutorialCompleted":true})");
  // The boot comes after the save is written, because the record is read during it.
  h.world().LoadSceneNow(GameLauncher::BootScene);
  ASSERT_TRUE(ReachScene(Constants::MenuScene));
  h.Step(h.FramesFor(1));
  // Taken from the running game and not from the JSON above, since the load fills in fields that
  // text leaves out.
  const GameData before = Data();
  int starts = 0;
  // Looks at the overlay at each rendered frame, so a match that started briefly and was then
  // abandoned still counts. The counter grows per frame, not per match, so zero is its one
  // meaningful value.
  h.world().AddPhaseHook(engine::Phase::Render, [&] {
    if (auto* overlay = h.world().FindObjectOfType<FindOpponentOverlay>(); overlay && overlay->HasStartedGame()) ++starts;
  });
  engine::Object* play = Named("PlayButton");
  auto* button = play ? play->GetComponent<engine::Button>() : nullptr;
  // Invoke calls the click handler directly, so the button is first checked to be one a player
  // could press.
  ASSERT_TRUE(button && button->interactable());
  button->onClick.Invoke();
  ASSERT_TRUE(ReachScene(Constants::GameScene)) << LogText();
  // The failure is looked for in the game scene itself: the overlay has up to ten seconds' worth
  // of frames to report it before the return to the menu is awaited.
  ASSERT_TRUE(h.StepUntil([&] {
    auto* overlay = h.world().FindObjectOfType<FindOpponentOverlay>();
    return overlay && overlay->CouldNotStart();
  }, h.FramesFor(10)));
  EXPECT_TRUE(h.log().Contains(GetParam().error)) << "the error names what is wrong";
  EXPECT_TRUE(h.log().Contains("The match could not start"));
  ASSERT_TRUE(ReachScene(Constants::MenuScene));
  h.Step(h.FramesFor(1));
  EXPECT_EQ(starts, 0);
  // Nothing credited, nothing lost: the fee came back and the saved record is as before Play.
  std::string error;
  // Reads the file from disk, because a refund made just in memory would be lost at the next
  // start. The last check compares the coins in memory as well.
  auto saved = GameData::FromJson(ReadFile(h.dataDir() / "GameData.json"), error);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(saved->Coins, before.Coins);
  EXPECT_EQ(saved->Gems, before.Gems);
  EXPECT_EQ(saved->TotalTrophies, before.TotalTrophies);
  EXPECT_EQ(saved->Units, before.Units);
  EXPECT_EQ(Data().Coins, before.Coins);
}

// The row's name becomes part of the test name, where googletest accepts letters, digits and
// underscores; names must also be unique.
INSTANTIATE_TEST_SUITE_P(Rows, BrokenMatch, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

// With no arenas loaded, index 2 lies outside the list, and clamping it to 0 would throw away the
// player's place. The test damages the arena list itself and so uses the plain fixture, whose boot
// needs no Play press to reach the case.
TEST_F(JourneyFixture, AnArenaListThatDoesNotLoadLeavesTheSavedCurrentArenaAlone) {
  const fs::path assets = h.dataDir() / "assets";
  fs::copy(h.world().application().assetsPath(), assets, fs::copy_options::recursive);
  Cut(assets / "data/Arenas.json");
  h.world().application().setAssetsPath(assets);
  WriteFile(h.dataDir() / "GameData.json",
            R"({"IsAudioOn":true,"Arenas":[{"IsUnlocked":true},{"IsUnlocked":true},{"IsUnlocked":true}],)"
            R"("CurrentArenaIndex":2,"IsGameplayTutorialCompleted":true,"IsDeckCardUpgradeTutorialCompleted":true,)"
            R"("IsBaseUpgradeTutorialCompleted":true})");
  h.world().LoadSceneNow(GameLauncher::BootScene);
  ASSERT_TRUE(ReachScene(Constants::MenuScene));
  h.Step(h.FramesFor(1));
  EXPECT_TRUE(h.log().Contains("data/Arenas.json"));
  // Checked in memory and then on disk, so neither the running record nor a save written during
  // the boot may have reset the index.
  EXPECT_EQ(Data().CurrentArenaIndex, 2);
  std::string error;
  auto saved = GameData::FromJson(ReadFile(h.dataDir() / "GameData.json"), error);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(saved->CurrentArenaIndex, 2);
}

}  // namespace
}  // namespace Quorvane::testing
