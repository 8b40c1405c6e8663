/*
 * Gives tests a small roster that is valid as it stands and easy to damage. The constructor points
 * the application at a temporary assets folder and keeps the files as JSON in memory, where a test
 * can edit them through File and Props. Nothing reaches the disk until WriteAll, so edits come
 * first, then WriteAll, then any raw Write over a single file, and the load last.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Core/AssetFile.h"
#include "engine/testing/harness.h"

namespace Quorvane::testing {

using Json = AssetFile::Json;

// A small valid roster written into a temporary assets folder: two walkers (melee, ranged), a
// generating building, a shooting tower, the headquarters and one projectile. A test breaks one
// file, writes the set and loads it.
class RosterFixture : public ::testing::Test {
 public:
  RosterFixture() {
    root_ = h_.dataDir() / "assets";
    h_.world().application().setAssetsPath(root_);
    files_["data/UnitCatalogue.json"] = Json::parse(R"({"Units": ["Grunt", "Slinger", "Camp", "Tower"]})");
    // Tables are indexed by level from 0, so MaxLevel 2 goes with three entries in each.
    files_["data/units/Grunt.json"] = Json::parse(R"({"Id": "Grunt", "Kind": "BattleUnit", "Props": {
        "Name": "Grunt", "Cost": 2, "Speed": 2, "MaxLevel": 2, "UpgradeCosts": [0, 5, 10],
        "Health": [100, 110, 120], "Damage": [10, 11, 12]}})");
    files_["data/units/Slinger.json"] = Json::parse(R"({"Id": "Slinger", "Kind": "BattleUnit", "Props": {
        "Name": "Slinger", "MaxLevel": 2, "UpgradeCosts": [0, 5, 10], "Health": [50, 55, 60],
        "Damage": [8, 9, 10], "IsRanged": true, "ProjectileAssetReference": "Stone"}})");
    // Camp leans on Grunt through UnitReference: a test that breaks Grunt loses Camp too.
    files_["data/units/Camp.json"] = Json::parse(R"({"Id": "Camp", "Kind": "StructureUnit", "Props": {
        "Name": "Camp", "MaxLevel": 2, "UpgradeCosts": [0, 2, 4], "Health": [300, 330, 360],
        "CanGenerateUnit": true, "UnitReference": "Grunt", "UnitGenerationCooldown": 8}})");
    files_["data/units/Tower.json"] = Json::parse(R"({"Id": "Tower", "Kind": "StructureUnit", "Props": {
        "Name": "Tower", "MaxLevel": 1, "UpgradeCosts": [0, 2], "Health": [400, 440],
        "CanShoot": true, "Damage": [15, 16], "Range": 6, "AttackCooldown": 1,
        "ProjectileAssetReference": "Stone"}})");
    // The amounts match the cost tables in length: three coin costs with three cooldowns, two
    // health costs with two amounts, and the same for attack.
    files_["data/units/BaseUnit.json"] = Json::parse(R"({"Id": "BaseUnit", "Kind": "BaseUnit", "Props": {
        "Range": 8, "CanShoot": true, "AttackCooldown": 1.2, "CanGenerateResource": true, "ResourceAmount": 1,
        "ProjectileAssetReference": "Stone",
        "BaseCoinGenCosts": [0, 10, 20], "BaseHealthCosts": [0, 8], "BaseAttackCosts": [0, 8],
        "ResourceGenerationCooldowns": [2.8, 2.6, 2.4], "HealthAmounts": [2000, 2200],
        "AttackAmounts": [20, 22]}})");
    files_["data/projectiles/Stone.json"] = Json::parse(R"({"Id": "Stone", "Speed": 12, "ArcHeight": 0})");
  }

  void WriteAll() {
    for (auto& [path, json] : files_) Write(path, json.dump(2));
  }
  // Truncates what is there, so a call after WriteAll replaces that one file, even with text that
  // is not JSON.
  void Write(const std::string& path, const std::string& text) {
    auto full = root_ / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary | std::ios::trunc) << text;
  }
  // Uses at, which throws on an unknown path; a mistyped name can not quietly add a new file.
  Json& File(const std::string& path) { return files_.at(path); }
  Json& Props(const std::string& unitId) { return files_.at("data/units/" + unitId + ".json")["Props"]; }

  // The single error the refused load wrote.
  std::string Error() {
    // Takes the earliest error when several were logged, and gives an empty string when there is
    // none.
    for (const auto& e : h_.log().Entries())
      if (e.level == engine::LogLevel::Error) return e.message;
    return "";
  }

  // Must come before root_ and outlive it in use: the folder lies inside the harness's data
  // directory.
  engine::testing::Harness h_;
  std::filesystem::path root_;
  std::map<std::string, Json> files_;
};

}  // namespace Quorvane::testing
