/*
 * Owns the player's record in memory and writes it to the save file. Configure has to run before
 * LoadGameData, because it supplies the unit ids, starter deck and arena count from which new
 * records are built. LoadGameData reads the file, completes the loaded record or builds a fresh
 * one, saves the result and then sets _dataLoaded. A file that cannot be used is moved aside, and
 * if that fails _saveBlocked keeps later saves from overwriting it.
 */
#include "Core/LocalDB.h"

#include <algorithm>

#include "Core/FileManager.h"
#include "Currency/CurrencyManager.h"
#include "engine/core/log.h"

namespace Quorvane {

void LocalDB::Configure(std::vector<std::string> unitRefs, std::vector<std::string> starterDeckCards, int arenaCount) {
  _unitRefs = std::move(unitRefs);
  _starterDeck = std::move(starterDeckCards);
  // A negative count becomes 0, since AddMissingRecords casts it to size_t, where -1 would be a
  // huge number.
  _arenaCount = std::max(0, arenaCount);
}

void LocalDB::Awake() { ClaimInstance(*this); }

void LocalDB::OnDestroy() {
  // Only the instance that holds the claim disposes. The test comes before ReleaseInstance, which
  // gives that claim up.
  if (Instance == this) Dispose();
  ReleaseInstance(*this);
}

void LocalDB::Clear() { FileManager::Delete(_gameDataFileName); }

SerializableGameUnits LocalDB::FreshUnit(const std::string& id) const {
  bool starter = std::find(_starterDeck.begin(), _starterDeck.end(), id) != _starterDeck.end();
  // A starter card begins both unlocked and in use; other units begin as neither.
  return {id, 0, starter, starter};
}

SerializableArena LocalDB::FreshArena(size_t index) const {
  SerializableArena a;
  // Only the first arena starts open, and its unlock already counts as shown.
  a.IsUnlocked = a.IsUnlockedShown = index == 0;
  return a;
}

std::vector<SerializableGameUnits> LocalDB::CreateUnits() const {
  std::vector<SerializableGameUnits> units;
  for (const std::string& id : _unitRefs) units.push_back(FreshUnit(id));
  return units;
}

std::vector<SerializableArena> LocalDB::GetArenas() const {
  std::vector<SerializableArena> arenas;
  for (int i = 0; i < _arenaCount; ++i) arenas.push_back(FreshArena(static_cast<size_t>(i)));
  return arenas;
}

void LocalDB::AddMissingRecords(Quorvane::GameData& data) const {
  for (const std::string& id : _unitRefs) {
    // Units are matched by Id, so their order may differ from _unitRefs, and saved units that are
    // no longer listed stay in the record.
    bool known = std::any_of(data.Units.begin(), data.Units.end(), [&](const SerializableGameUnits& u) { return u.Id == id; });
    if (!known) data.Units.push_back(FreshUnit(id));
  }
  // Arenas are matched by position, so only the tail grows: with 3 saved and 5 configured, indexes
  // 3 and 4 are added locked. Surplus saved arenas are kept.
  for (size_t i = data.Arenas.size(); i < static_cast<size_t>(_arenaCount); ++i) data.Arenas.push_back(FreshArena(i));
}

void LocalDB::LoadGameData() {
  std::optional<Quorvane::GameData> loaded;
  bool unusable = false;
  const std::string folderProblem = FileManager::FolderProblem();
  if (!folderProblem.empty())
    engine::Log::Error("[LocalDB] Nothing can be saved this run: {0}", folderProblem);
  // Recorded before the read because the callback gets empty text for a missing file too, and a
  // first run should not log a warning.
  const bool existed = FileManager::Exists(_gameDataFileName);
  bool readOk = FileManager::LoadFromFile(_gameDataFileName, [&](const std::string& text) {
    if (text.empty()) {
      if (existed) engine::Log::Warning("[LocalDB] {0} is empty; a fresh record replaces it", _gameDataFileName);
      return;
    }
    std::string why;
    loaded = Quorvane::GameData::FromJson(text, why);
    if (!loaded) {
      unusable = true;
      engine::Log::Error("[LocalDB] {0} could not be read as a save ({1}); it is kept aside and a fresh record is used",
                         _gameDataFileName, why);
    }
  });
  // A failed read hands the callback empty text, which does not set the flag there, so the result
  // has to.
  if (!readOk) unusable = true;
  // Keep whatever the player had before a fresh record is written over its name.
  if (unusable) {
    auto aside = FileManager::MoveAside(_gameDataFileName, CorruptSuffix);
    if (!aside.empty()) {
      engine::Log::Error("[LocalDB] The old save was moved to {0}", aside.string());
    } else {
      _saveBlocked = true;
      if (!folderProblem.empty())
        engine::Log::Error("[LocalDB] The old save stays where it is, since {0}; this run will not write over it",
                           folderProblem);
      else
        engine::Log::Error("[LocalDB] The old save could not be moved aside; this run will not write over it");
    }
  }
  if (!loaded) {
    Quorvane::GameData fresh;
    fresh.IsAudioOn = fresh.IsMusicOn = fresh.IsVibrationOn = true;
    fresh.Units = CreateUnits();
    fresh.Arenas = GetArenas();
    loaded = std::move(fresh);
  } else {
    AddMissingRecords(*loaded);
    // The optional limits run after the missing records are added, so they see the completed
    // record. A fresh record does not pass through them.
    if (_limits) _limits->Apply(*loaded);
  }
  _gameData = std::move(loaded);
  // The record must already be in _gameData, or SaveGameData would return at once. The flag below
  // is set whatever the save returns, so the game can run from memory.
  SaveGameData();
  _dataLoaded = true;
}

bool LocalDB::SaveGameData() {
  if (!_gameData) return false;
  // The cache follows the record even when the file may not be written.
  if (CurrencyManager::Instance) CurrencyManager::Instance->UpdateCoinsAndGems();
  if (_saveBlocked) return false;
  // With a threaded writer, true means the text was handed over, not that it has reached the disk.
  return FileManager::WriteToFile(_gameDataFileName, _gameData->ToJson());
}

}  // namespace Quorvane
