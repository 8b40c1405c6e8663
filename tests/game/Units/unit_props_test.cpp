/*
 * Checks what the roster loader accepts, what it refuses and what it says about it. Defaults are
 * tested by parsing single records directly. Refusals run from a table: each case damages one
 * thing in the fixture's valid files, writes and loads them, then compares the first error and the
 * surviving units with what the case expects. The remaining tests load valid sets and cover
 * catalogue order, tables longer than needed, and levels outside a table.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Gameplay/Units/BaseUnitProps.h"
#include "Gameplay/Units/BattleUnitProps.h"
#include "Gameplay/Units/StructureUnitProps.h"
#include "Gameplay/Units/UnitRoster.h"
#include "roster_fixture.h"

namespace Quorvane::testing {
namespace {

using engine::LogLevel;

TEST(UnitPropsDefaults, AbsentFieldsTakeTheDesignDefaults) {
  engine::testing::Harness h;
  // MaxLevel 9 calls for ten Health and ten Damage values, and it also fits the ten default
  // prices. With those given, the other fields can be left out without an error.
  auto battle = BattleUnitProps::FromJson(
      Json::parse(R"({"Name": "A", "MaxLevel": 9, "Health": [1,1,1,1,1,1,1,1,1,1], "Damage": [1,1,1,1,1,1,1,1,1,1]})"),
      "a.json");
  ASSERT_TRUE(battle);
  // The walker's default prices start at 5 and double at each level: 5 times 2 to the ninth is
  // 2560.
  EXPECT_EQ(battle->UpgradeCosts, (std::vector<int>{5, 10, 20, 40, 80, 160, 320, 640, 1280, 2560}));
  EXPECT_FLOAT_EQ(battle->ViewRadius, 4);
  EXPECT_FLOAT_EQ(battle->Scale.x, 1.3f);
  EXPECT_FLOAT_EQ(battle->LockedScale.z, 1.6f);
  EXPECT_FALSE(battle->IsRanged);
  EXPECT_TRUE(battle->Thumbnail.empty());

  // No Damage table is given, and that is accepted here because CanShoot defaults to false.
  auto structure = StructureUnitProps::FromJson(
      Json::parse(R"({"Name": "B", "MaxLevel": 9, "Health": [1,1,1,1,1,1,1,1,1,1]})"), "b.json");
  ASSERT_TRUE(structure);
  // Buildings have a price table of their own, which starts at 0 and climbs more slowly than the
  // walkers' one.
  EXPECT_EQ(structure->UpgradeCosts, (std::vector<int>{0, 2, 4, 6, 9, 12, 15, 19, 24, 29}));
  EXPECT_FLOAT_EQ(structure->Scale.y, 1.3f);
  EXPECT_FLOAT_EQ(structure->LockedScale.x, 1.6f);
  EXPECT_FALSE(structure->CanShoot);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

// Each broken record is refused with an error that names its file and the field at fault; the
// records that lean on it go with it, and every other record is kept.
struct Broken {
  // Becomes part of the gtest name, so it has to be unique and made of letters, digits and
  // underscores.
  const char* name;
  const char* file;  // the file the first error must name
  // Searched for as plain text in the error: a path such as "Props.Cost" or "Model[1].Colour", or
  // a phrase such as "not valid JSON".
  const char* field;
  // Edits the JSON in memory and runs before WriteAll; an edit made later would not reach the
  // disk.
  std::function<void(RosterFixture&)> breakIt;
  // Needed for text that does not parse, which the fixture's JSON map can not hold.
  const char* rawGrunt = nullptr;  // replaces the walker's file with this text
  // Ids are looked up in this string by substring search, so no fixture id may be contained in
  // another.
  const char* lost = "";           // the units that go: "Grunt Camp"; "base" for the headquarters; "all" for the roster
};

// Each case gets a freshly built fixture, so damage done by one does not carry over to the next.
class RosterRefusal : public RosterFixture, public ::testing::WithParamInterface<Broken> {};

TEST_P(RosterRefusal, RefusesOnlyTheBrokenRecordNamingFileAndField) {
  GetParam().breakIt(*this);
  WriteAll();
  // Has to follow WriteAll, which would otherwise put the valid Grunt back.
  if (GetParam().rawGrunt) Write("data/units/Grunt.json", GetParam().rawGrunt);
  auto roster = UnitRoster::Load();
  // The first error must name the root cause. With a broken Stone.json that is the projectile's
  // file, not Slinger or Tower, which fall because of it.
  std::string error = Error();
  EXPECT_NE(error.find(GetParam().file), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().field), std::string::npos) << error;
  const std::string lost = GetParam().lost;
  // A fault in the catalogue itself leaves no roster at all, and it is reported once, without
  // follow-up errors.
  if (lost == "all") {
    EXPECT_FALSE(roster);
    EXPECT_EQ(h_.log().Count(LogLevel::Error), 1) << error;
    return;
  }
  ASSERT_TRUE(roster);
  // Built in catalogue order because the comparison below is ordered. With "Grunt Camp" lost, the
  // roster must hold exactly Slinger, then Tower.
  std::vector<std::string> kept;
  for (const char* id : {"Grunt", "Slinger", "Camp", "Tower"})
    if (lost.find(id) == std::string::npos) kept.push_back(id);
  EXPECT_EQ(roster->Ids(), kept);
  // The headquarters is not among the ids, so its loss has to be asked for separately.
  EXPECT_EQ(roster->HasBase(), lost.find("base") == std::string::npos);
  if (lost.empty()) return;  // a catalogue entry without a file: nothing of the roster goes
  // Only the file at fault is looked for; files refused along with it may be listed too.
  const auto& refused = roster->RefusedFiles();
  EXPECT_NE(std::find(refused.begin(), refused.end(), GetParam().file), refused.end()) << error;
}

// The nullptr in most rows only fills rawGrunt so that lost can follow. Grunt's faults take Camp
// along, since Camp generates Grunts, and Stone's take both shooters and the headquarters. The
// number cases sit at limits of the types: 2147483647 is the largest int, so adding one for the
// length of a table would overflow, 3000000000 does not fit an int, and 1e300 fits a double but
// not a float.
const Broken kBroken[] = {
    {"bad_json", "data/units/Grunt.json", "not valid JSON", [](RosterFixture&) {}, R"({"Id": "Grunt", "Props": {)", "Grunt Camp"},
    {"wrong_type", "data/units/Grunt.json", "Props.Cost", [](RosterFixture& f) { f.Props("Grunt")["Cost"] = "two"; }, nullptr, "Grunt Camp"},
    {"wrong_element_type", "data/units/Grunt.json", "Props.Health",
     [](RosterFixture& f) { f.Props("Grunt")["Health"] = Json::parse(R"([100, "x", 120])"); }, nullptr, "Grunt Camp"},
    {"short_health", "data/units/Grunt.json", "Props.Health",
     [](RosterFixture& f) { f.Props("Grunt")["Health"] = Json::parse("[100, 110]"); }, nullptr, "Grunt Camp"},
    {"short_damage", "data/units/Tower.json", "Props.Damage",
     [](RosterFixture& f) { f.Props("Tower")["Damage"] = Json::parse("[15]"); }, nullptr, "Tower"},
    {"costs_disagree_with_max_level", "data/units/Grunt.json", "Props.UpgradeCosts",
     [](RosterFixture& f) { f.Props("Grunt")["MaxLevel"] = 3; f.Props("Grunt")["Health"].push_back(1);
                            // Health and Damage are both extended to the four entries MaxLevel 3
                            // needs, which leaves the three prices as the only mismatch.
                            f.Props("Grunt")["Damage"].push_back(1); }, nullptr, "Grunt Camp"},
    {"missing_health", "data/units/Camp.json", "Props.Health", [](RosterFixture& f) { f.Props("Camp").erase("Health"); }, nullptr, "Camp"},
    {"zero_health", "data/units/Grunt.json", "Props.Health",
     [](RosterFixture& f) { f.Props("Grunt")["Health"][1] = 0; }, nullptr, "Grunt Camp"},
    {"negative_max_level", "data/units/Grunt.json", "Props.MaxLevel", [](RosterFixture& f) { f.Props("Grunt")["MaxLevel"] = -1; }, nullptr, "Grunt Camp"},
    {"misspelt_field", "data/units/Grunt.json", "Props.Heatlh", [](RosterFixture& f) { f.Props("Grunt")["Heatlh"] = 1; }, nullptr, "Grunt Camp"},
    {"unknown_sprite", "data/units/Grunt.json", "Props.Thumbnail",
     [](RosterFixture& f) { f.Props("Grunt")["Thumbnail"] = "dragon"; }, nullptr, "Grunt Camp"},
    {"ranged_without_projectile", "data/units/Slinger.json", "Props.ProjectileAssetReference",
     [](RosterFixture& f) { f.Props("Slinger").erase("ProjectileAssetReference"); }, nullptr, "Slinger"},
    {"unknown_projectile", "data/units/Tower.json", "Props.ProjectileAssetReference",
     [](RosterFixture& f) { f.Props("Tower")["ProjectileAssetReference"] = "Rock"; }, nullptr, "Tower"},
    {"generator_of_a_building", "data/units/Camp.json", "Props.UnitReference",
     [](RosterFixture& f) { f.Props("Camp")["UnitReference"] = "Tower"; }, nullptr, "Camp"},
    {"generated_unit_short_of_levels", "data/units/Camp.json", "Props.UnitReference",
     [](RosterFixture& f) {
       // Grunt stays valid with levels 0 and 1, but Camp goes up to level 2 and would have no
       // Grunt to match. The fault is therefore Camp's and Grunt is kept.
       auto& g = f.Props("Grunt");
       // The prices are cut together with MaxLevel; three prices for two levels could get Grunt
       // itself refused. Its longer Health and Damage tables do no harm.
       g["MaxLevel"] = 1; g["UpgradeCosts"] = Json::parse("[0, 5]");
     }, nullptr, "Camp"},
    {"shooter_without_range", "data/units/Tower.json", "Props.Range", [](RosterFixture& f) { f.Props("Tower")["Range"] = 0; }, nullptr, "Tower"},
    {"duplicate_id", "data/UnitCatalogue.json", "Units",
     [](RosterFixture& f) { f.File("data/UnitCatalogue.json")["Units"].push_back("Grunt"); }, nullptr, "all"},
    {"id_not_its_file", "data/units/Slinger.json", "Id", [](RosterFixture& f) { f.File("data/units/Slinger.json")["Id"] = "Grunt"; }, nullptr, "Slinger"},
    {"unknown_kind", "data/units/Grunt.json", "Kind", [](RosterFixture& f) { f.File("data/units/Grunt.json")["Kind"] = "Dragon"; }, nullptr, "Grunt Camp"},
    {"missing_unit_file", "data/units/Ghost.json", "missing",
     [](RosterFixture& f) { f.File("data/UnitCatalogue.json")["Units"].push_back("Ghost"); }, nullptr, ""},
    {"base_short_health_amounts", "data/units/BaseUnit.json", "Props.HealthAmounts",
     [](RosterFixture& f) { f.Props("BaseUnit")["BaseHealthCosts"] = Json::parse("[0, 8, 16]"); }, nullptr, "base"},
    {"base_short_cooldowns", "data/units/BaseUnit.json", "Props.ResourceGenerationCooldowns",
     [](RosterFixture& f) { f.Props("BaseUnit")["ResourceGenerationCooldowns"] = Json::parse("[2.8]"); }, nullptr, "base"},
    {"base_missing_attack_amounts", "data/units/BaseUnit.json", "Props.AttackAmounts",
     [](RosterFixture& f) { f.Props("BaseUnit").erase("AttackAmounts"); }, nullptr, "base"},
    {"projectile_without_speed", "data/projectiles/Stone.json", "Speed",
     [](RosterFixture& f) { f.File("data/projectiles/Stone.json").erase("Speed"); }, nullptr, "Slinger Tower base"},
    {"arc_without_height", "data/projectiles/Stone.json", "ArcHeight",
     [](RosterFixture& f) { auto& s = f.File("data/projectiles/Stone.json"); s["IsArc"] = true; s.erase("ArcHeight"); }, nullptr, "Slinger Tower base"},
    {"projectile_named_wrong", "data/projectiles/Stone.json", "Id",
     [](RosterFixture& f) { f.File("data/projectiles/Stone.json")["Id"] = "Pebble"; }, nullptr, "Slinger Tower base"},
    {"max_level_far_too_high", "data/units/Grunt.json", "Props.MaxLevel",
     [](RosterFixture& f) { f.Props("Grunt")["MaxLevel"] = 2147483647; }, nullptr, "Grunt Camp"},
    {"max_level_past_int", "data/units/Tower.json", "Props.MaxLevel",
     [](RosterFixture& f) { f.Props("Tower")["MaxLevel"] = 3000000000LL; }, nullptr, "Tower"},
    {"cost_past_int", "data/units/Slinger.json", "Props.UpgradeCosts",
     [](RosterFixture& f) { f.Props("Slinger")["UpgradeCosts"][2] = -3000000000LL; }, nullptr, "Slinger"},
    {"huge_float", "data/units/Slinger.json", "Props.Speed",
     [](RosterFixture& f) { f.Props("Slinger")["Speed"] = 1e300; }, nullptr, "Slinger"},
    {"scale_not_finite", "data/units/Tower.json", "Props.Scale",
     [](RosterFixture& f) { f.Props("Tower")["Scale"] = Json::parse("[1, 1e39, 1]"); }, nullptr, "Tower"},
    {"model_not_a_list", "data/units/Grunt.json", "Model",
     [](RosterFixture& f) { f.File("data/units/Grunt.json")["Model"] = Json::object(); }, nullptr, "Grunt Camp"},
    {"model_empty", "data/units/Tower.json", "Model",
     [](RosterFixture& f) { f.File("data/units/Tower.json")["Model"] = Json::array(); }, nullptr, "Tower"},
    {"model_unknown_shape", "data/units/Grunt.json", "Model[0].Shape",
     [](RosterFixture& f) {
       f.File("data/units/Grunt.json")["Model"] = Json::parse(R"([{"Shape": "Torus", "Size": [1, 1, 1], "Colour": "Team"}])");
     }, nullptr, "Grunt Camp"},
    {"model_colour_unreadable", "data/units/Tower.json", "Model[1].Colour",
     [](RosterFixture& f) {
       // The first part is valid, so the error has to carry index 1. The second one's colour has
       // five digits where the colour in model_without_side_colour has six.
       f.File("data/units/Tower.json")["Model"] = Json::parse(R"([{"Shape": "Box", "Size": [1, 1, 1], "Colour": "Team"},
           {"Shape": "Cone", "Size": [1, 1, 1], "Colour": "#12345"}])");
     }, nullptr, "Tower"},
    {"model_flat_part", "data/units/Slinger.json", "Model[0].Size",
     [](RosterFixture& f) {
       // One zero among the sizes makes the part flat, and that is enough to refuse it.
       f.File("data/units/Slinger.json")["Model"] = Json::parse(R"([{"Shape": "Sphere", "Size": [1, 0, 1], "Colour": "Team"}])");
     }, nullptr, "Slinger"},
    {"model_part_far_off", "data/units/Slinger.json", "Model[1].At",
     [](RosterFixture& f) {
       // 1e30 still fits a float, unlike the 1e39 in scale_not_finite, so this case tests a limit
       // on distance and not on the number type.
       f.File("data/units/Slinger.json")["Model"] = Json::parse(R"([{"Shape": "Box", "Size": [1, 1, 1], "Colour": "Team"},
           {"Shape": "Box", "At": [0, 1e30, 0], "Size": [1, 1, 1], "Colour": "Team"}])");
     }, nullptr, "Slinger"},
    {"model_misspelt_field", "data/units/Slinger.json", "Model[0].Colur",
     [](RosterFixture& f) {
       // The error must name the key as it was written, which points to the slip better than a
       // report that Colour is absent.
       f.File("data/units/Slinger.json")["Model"] = Json::parse(R"([{"Shape": "Box", "Size": [1, 1, 1], "Colur": "Team"}])");
     }, nullptr, "Slinger"},
    {"model_without_side_colour", "data/units/Camp.json", "Model",
     [](RosterFixture& f) {
       // The part is well formed, but no part uses "Team". The fault lies with the list as a
       // whole, so the expected field has no index.
       f.File("data/units/Camp.json")["Model"] = Json::parse(R"([{"Shape": "Box", "Size": [1, 1, 1], "Colour": "#F2C230"}])");
     }, nullptr, "Camp"},
    {"base_model_broken", "data/units/BaseUnit.json", "Model[0].At",
     [](RosterFixture& f) {
       // At holds two numbers instead of three. The headquarters' model is checked like a unit's,
       // and its failure leaves the four units alone.
       f.File("data/units/BaseUnit.json")["Model"] = Json::parse(R"([{"Shape": "Box", "At": [0, 1], "Size": [1, 1, 1], "Colour": "Team"}])");
     }, nullptr, "base"},
};

// The generator replaces gtest's numeric suffixes with the case names, so a failing case can be
// picked out by name.
INSTANTIATE_TEST_SUITE_P(Cases, RosterRefusal, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RosterFixture, ValidRosterLoadsInCatalogueOrder) {
  WriteAll();
  auto roster = UnitRoster::Load();
  ASSERT_TRUE(roster) << Error();
  // Catalogue order, not alphabetical order, which would put Camp first.
  EXPECT_EQ(roster->Ids(), (std::vector<std::string>{"Grunt", "Slinger", "Camp", "Tower"}));
  EXPECT_TRUE(roster->Find("Camp")->IsStructure());
  EXPECT_FALSE(roster->Find("Grunt")->IsStructure());
  EXPECT_EQ(roster->Structure("Camp")->UnitReference, "Grunt");
  // Tower exists, but asking for it as the wrong kind gives null and not an error.
  EXPECT_EQ(roster->Battle("Tower"), nullptr);
  EXPECT_FLOAT_EQ(roster->Projectile("Stone")->Speed, 12);
  // Two levels, matching the two entries in both BaseHealthCosts and HealthAmounts.
  EXPECT_EQ(roster->Base().HealthLevelCount(), 2);
  EXPECT_FALSE(roster->Contains("BaseUnit"));
  EXPECT_EQ(h_.log().Count(LogLevel::Error), 0);
}

TEST_F(RosterFixture, LongerTablesLoadAndAnEmptyCostTableMeansNoUpgrades) {
  Props("Grunt").erase("UpgradeCosts");  // the ten default prices for three levels
  // Five values where levels 0 to 2 need three: a longer table is accepted, while the two values
  // of short_health are refused.
  Props("Grunt")["Health"] = Json::parse("[100, 110, 120, 130, 140]");
  // An empty table written out is kept empty; only an absent one takes the default prices.
  Props("Tower")["UpgradeCosts"] = Json::array();
  WriteAll();
  auto roster = UnitRoster::Load();
  ASSERT_TRUE(roster) << Error();
  EXPECT_EQ(roster->Ids().size(), 4u);
  EXPECT_EQ(roster->Battle("Grunt")->UpgradeCosts.size(), 10u);
  EXPECT_TRUE(roster->Structure("Tower")->UpgradeCosts.empty());
  EXPECT_TRUE(roster->RefusedFiles().empty());
  EXPECT_EQ(h_.log().Count(LogLevel::Error), 0);
}

TEST_F(RosterFixture, OutOfRangeLevelsClampToTheLastEntryWithAWarning) {
  WriteAll();
  auto roster = UnitRoster::Load();
  ASSERT_TRUE(roster);
  const BattleUnitProps& grunt = *roster->Battle("Grunt");
  // Level 1 is the second entry, 110, and a level inside the table logs nothing.
  EXPECT_FLOAT_EQ(grunt.HealthAt(1), 110);
  EXPECT_EQ(h_.log().Count(LogLevel::Warning), 0);

  // Grunt's levels end at 2, so level 7 takes the last entry, 120, and the warning names both the
  // level asked for and the table.
  EXPECT_FLOAT_EQ(grunt.HealthAt(7), 120);
  EXPECT_EQ(h_.log().Count(LogLevel::Warning, "level 7 is out of range of Health"), 1);
  // Below the table the clamp goes the other way: -3 takes entry 0, which is 10.
  EXPECT_FLOAT_EQ(grunt.DamageAt(-3), 10);
  EXPECT_EQ(h_.log().Count(LogLevel::Warning, "level -3 is out of range of Damage"), 1);

  const BaseUnitProps& base = roster->Base();
  // Of these three reads two are out of range: levels 5 and 9 run past two-entry tables. Level 2
  // is the last of three cooldowns and does not warn, hence the two warnings expected below.
  EXPECT_FLOAT_EQ(base.HealthAmountAt(5), 2200);
  EXPECT_FLOAT_EQ(base.ResourceGenerationCooldownAt(2), 2.4f);
  EXPECT_FLOAT_EQ(base.AttackAmountAt(9), 22);
  EXPECT_EQ(h_.log().Count(LogLevel::Warning, "BaseUnit"), 2);
  // Tower has Damage for levels 0 and 1 only, so level 2 gives 16; structures clamp as walkers do.
  EXPECT_FLOAT_EQ(roster->Structure("Tower")->DamageAt(2), 16);
}

}  // namespace
}  // namespace Quorvane::testing
