#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Core/FileManager.h"
#include "Core/GameData.h"
#include "Core/LocalDB.h"
#include "tests/game/common/TestFiles.h"

namespace Quorvane::testing {

// The record as the save file on disk holds it, not as it stands in memory.
inline GameData SavedGame() {
  std::string error;
  auto saved = GameData::FromJson(ReadFile(FileManager::GetFullPath(LocalDB::_gameDataFileName)), error);
  EXPECT_TRUE(saved) << "the save file does not read back: " << error;
  return saved ? *saved : GameData{};
}

}  // namespace Quorvane::testing
