#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Core/GameData.h"
#include "Core/ProcessService.h"
#include "Core/SaveLimits.h"
#include "engine/core/component.h"

namespace Quorvane {

// Owns the player's record for the whole run and keeps "GameData.json" in step with it.
class LocalDB : public engine::Component, public ProcessService<LocalDB> {
 public:
  static constexpr const char* _gameDataFileName = "GameData.json";
  static constexpr const char* CorruptSuffix = ".corrupt";

  // Designer data: the unit catalogue's ids in catalogue order, the starter deck's card ids and the
  // number of arenas in the arena list.
  void Configure(std::vector<std::string> unitRefs, std::vector<std::string> starterDeckCards, int arenaCount);
  // What the loaded save is brought inside (levels, currency, deck slots); nothing is limited without it.
  void SetLimits(SaveLimits limits) { _limits = std::move(limits); }

  // The live record; null until LoadGameData has run.
  Quorvane::GameData* GameData() { return _gameData ? &*_gameData : nullptr; }
  bool DataLoaded() const { return _dataLoaded; }

  void LoadGameData();
  // Refreshes the currency cache, then hands the whole file to the writer thread (see FileManager).
  // Writes nothing before a load. False when the record was not taken: no load, a blocked save, or a
  // failed inline write; the thread's own failures reach the log a frame later.
  bool SaveGameData();
  void Dispose() { SaveGameData(); }
  static void Clear();

  std::vector<SerializableGameUnits> CreateUnits() const;
  std::vector<SerializableArena> GetArenas() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  SerializableGameUnits FreshUnit(const std::string& id) const;
  SerializableArena FreshArena(size_t index) const;
  // Appends records for catalogue units and arenas the save does not have yet.
  void AddMissingRecords(Quorvane::GameData& data) const;

  std::vector<std::string> _unitRefs;
  std::vector<std::string> _starterDeck;
  int _arenaCount = 0;
  std::optional<SaveLimits> _limits;
  std::optional<Quorvane::GameData> _gameData;
  bool _dataLoaded = false;
  // Set when an unreadable save could not be moved aside: it must not be written over.
  bool _saveBlocked = false;
};

}  // namespace Quorvane
