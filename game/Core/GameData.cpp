/*
 * Converts the player's record to JSON text and back. FromJson parses without exceptions and takes
 * each key through small readers that put a default in place of a bad value, so only text that is
 * not a JSON object is rejected. The key strings in ToJson and FromJson must match, because a key
 * spelt differently on one side would read back as a default after the next load. A new field
 * therefore needs a member, an entry in ToJson and a read in FromJson.
 */
#include "Core/GameData.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace Quorvane {

namespace {
using Json = nlohmann::ordered_json;

bool ReadBool(const Json& j, const char* key) {
  auto it = j.find(key);
  // Only a JSON true gives true; the number 1 and the string "true" both read as false.
  return it != j.end() && it->is_boolean() && it->get<bool>();
}

int ReadInt(const Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return 0;
  // Floating-point numbers are not truncated: 12.7 reads as 0, and so does 12.0.
  if (it->is_number_float()) return 0;
  // The cap is applied while the value is still unsigned. 18446744073709551615 becomes 2147483647
  // here, where a direct conversion to long long would make it -1.
  long long v = it->is_number_unsigned() ? static_cast<long long>(std::min<unsigned long long>(it->get<unsigned long long>(), std::numeric_limits<int>::max()))
                                         : it->get<long long>();
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  // Negative values are clamped too: -3000000000 becomes -2147483648, where a plain narrowing
  // would wrap to 1294967296.
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

std::string ReadString(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

template <class T, class F>
std::vector<T> ReadArray(const Json& j, const char* key, F read) {
  std::vector<T> out;
  auto it = j.find(key);
  if (it == j.end() || !it->is_array()) return out;
  // Elements that are not objects are skipped without leaving a gap, so a list of an object, a 5
  // and an object gives two records.
  for (const Json& e : *it)
    if (e.is_object()) out.push_back(read(e));
  return out;
}
}  // namespace

std::string GameData::ToJson() const {
  // Starting from an explicit array makes an empty collection save as [] and not as null.
  Json units = Json::array();
  // A brace list made up of pairs that start with a string becomes a JSON object, so each unit is
  // stored with named keys.
  for (const auto& u : Units) units.push_back({{"Id", u.Id}, {"Level", u.Level}, {"Unlocked", u.Unlocked}, {"IsInUse", u.IsInUse}});
  Json arenas = Json::array();
  for (const auto& a : Arenas)
    arenas.push_back({{"IsRewardsShown", a.IsRewardsShown},
                      {"IsUnlockedShown", a.IsUnlockedShown},
                      {"Trophies", a.Trophies},
                      {"IsUnlocked", a.IsUnlocked},
                      {"CurrentAIBrainIndex", a.CurrentAIBrainIndex},
                      {"CurrentMapIndex", a.CurrentMapIndex}});
  // ordered_json keeps insertion order, so the order of these entries is the key order in the
  // file.
  Json j = {{"IsAudioOn", IsAudioOn},
            {"IsMusicOn", IsMusicOn},
            {"IsVibrationOn", IsVibrationOn},
            {"CurrentBaseCoinGenProgress", CurrentBaseCoinGenProgress},
            {"CurrentBaseHealthProgress", CurrentBaseHealthProgress},
            {"CurrentBaseAttackProgress", CurrentBaseAttackProgress},
            {"Gems", Gems},
            {"Coins", Coins},
            {"Units", units},
            {"Arenas", arenas},
            {"CurrentArenaIndex", CurrentArenaIndex},
            {"TotalTrophies", TotalTrophies},
            {"ShouldShowNotifInDeck", ShouldShowNotifInDeck},
            {"ShouldShowNotifInBase", ShouldShowNotifInBase},
            {"IsGameplayTutorialCompleted", IsGameplayTutorialCompleted},
            {"IsDeckCardUpgradeTutorialCompleted", IsDeckCardUpgradeTutorialCompleted},
            {"IsBaseUpgradeTutorialCompleted", IsBaseUpgradeTutorialCompleted}};
  // Invalid UTF-8 in an id must not stop the save.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<GameData> GameData::FromJson(const std::string& text, std::string& error) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "the text is not valid JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = "the text is not a JSON object";
    return std::nullopt;
  }
  GameData d;
  d.IsAudioOn = ReadBool(j, "IsAudioOn");
  d.IsMusicOn = ReadBool(j, "IsMusicOn");
  d.IsVibrationOn = ReadBool(j, "IsVibrationOn");
  d.CurrentBaseCoinGenProgress = ReadInt(j, "CurrentBaseCoinGenProgress");
  d.CurrentBaseHealthProgress = ReadInt(j, "CurrentBaseHealthProgress");
  d.CurrentBaseAttackProgress = ReadInt(j, "CurrentBaseAttackProgress");
  d.Gems = ReadInt(j, "Gems");
  d.Coins = ReadInt(j, "Coins");
  d.Units = ReadArray<SerializableGameUnits>(j, "Units", [](const Json& e) {
    // The braces fill the struct by position, so the reads must follow the member order of
    // SerializableGameUnits.
    return SerializableGameUnits{ReadString(e, "Id"), ReadInt(e, "Level"), ReadBool(e, "Unlocked"), ReadBool(e, "IsInUse")};
  });
  d.Arenas = ReadArray<SerializableArena>(j, "Arenas", [](const Json& e) {
    // Position matters here as well: swapping two reads of the same type would still compile but
    // exchange their values.
    return SerializableArena{ReadBool(e, "IsRewardsShown"), ReadBool(e, "IsUnlockedShown"), ReadInt(e, "Trophies"),
                             ReadBool(e, "IsUnlocked"),     ReadInt(e, "CurrentAIBrainIndex"), ReadInt(e, "CurrentMapIndex")};
  });
  d.CurrentArenaIndex = ReadInt(j, "CurrentArenaIndex");
  d.TotalTrophies = ReadInt(j, "TotalTrophies");
  d.ShouldShowNotifInDeck = ReadBool(j, "ShouldShowNotifInDeck");
  d.ShouldShowNotifInBase = ReadBool(j, "ShouldShowNotifInBase");
  d.IsGameplayTutorialCompleted = ReadBool(j, "IsGameplayTutorialCompleted");
  d.IsDeckCardUpgradeTutorialCompleted = ReadBool(j, "IsDeckCardUpgradeTutorialCompleted");
  d.IsBaseUpgradeTutorialCompleted = ReadBool(j, "IsBaseUpgradeTutorialCompleted");
  return d;
}

}  // namespace Quorvane
