// The save loader: whatever parses writes back and reads back as the same record, and the load
// repairs leave it inside its limits.
#include <cstdlib>

#include "Core/GameData.h"
#include "Core/SaveLimits.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  std::string error;
  auto record = Quorvane::GameData::FromJson(fuzz::Text(data, size), error);
  if (!record) return 0;
  Quorvane::SaveLimits limits;
  limits.UnitMaxLevels = {{"Swordsman", 9}, {"Archer", 9}, {"Barracks", 9}};
  limits.CoinGenMaxLevel = limits.HealthMaxLevel = limits.AttackMaxLevel = 9;
  limits.Apply(*record);
  if (record->Coins < 0 || record->Gems < 0) std::abort();
  const std::string text = record->ToJson();
  auto back = Quorvane::GameData::FromJson(text, error);
  if (!back || !(*back == *record) || back->ToJson() != text) std::abort();
  return 0;
}
