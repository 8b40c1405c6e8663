/*
 * Builds an opponent brain from an asset file, checks that its values fit together and returns it
 * read-only. Any failed read or broken rule gives null, so callers don't receive a partly valid
 * brain.
 */
#include "Gameplay/AI/AIBrain.h"

#include <filesystem>

#include "Core/AssetFile.h"

namespace Quorvane {

std::shared_ptr<const AIBrain> AIBrain::Load(const std::string& assetPath) {
  auto j = AssetFile::Read(assetPath);
  if (!j) return nullptr;
  auto brain = std::make_shared<AIBrain>();
  // Filled in from the file name before the Id field is read: a path ending in Easy.json gives
  // Easy.
  brain->Id = std::filesystem::path(assetPath).stem().string();
  // The chain stops at the first read that fails, leaving the later fields unread.
  bool ok = AssetFile::String(*j, "Id", brain->Id, assetPath) && AssetFile::StringList(*j, "Name", brain->Name, assetPath) &&
            AssetFile::StringList(*j, "ProfileIcons", brain->ProfileIcons, assetPath) &&
            AssetFile::IntList(*j, "LevelsText", brain->LevelsText, assetPath) &&
            AssetFile::Int(*j, "BaseResourceGenerationIndex", brain->BaseResourceGenerationIndex, assetPath) &&
            AssetFile::Int(*j, "BaseHealthIndex", brain->BaseHealthIndex, assetPath) &&
            AssetFile::Int(*j, "BaseAttackIndex", brain->BaseAttackIndex, assetPath) &&
            AssetFile::StringList(*j, "Deck", brain->Deck, assetPath) && AssetFile::IntList(*j, "Levels", brain->Levels, assetPath) &&
            AssetFile::Float(*j, "MinIdleTime", brain->MinIdleTime, assetPath) &&
            AssetFile::Float(*j, "MaxIdleTime", brain->MaxIdleTime, assetPath);
  if (!ok) return nullptr;
  // Must come before the size check, which would refuse an empty list: eight cards without levels
  // become eight zeros.
  if (brain->Levels.empty()) brain->Levels.assign(brain->Deck.size(), 0);
  if (brain->Levels.size() != brain->Deck.size()) {
    AssetFile::Refuse(assetPath, "Levels", "must give one level for each card of Deck");
    return nullptr;
  }
  for (int level : brain->Levels)
    if (level < 0) {
      AssetFile::Refuse(assetPath, "Levels", "must not hold a level below 0");
      return nullptr;
    }
  // Equal times are accepted, giving an idle range of a single value.
  if (brain->MaxIdleTime < brain->MinIdleTime) {
    AssetFile::Refuse(assetPath, "MaxIdleTime", "must not be below MinIdleTime");
    return nullptr;
  }
  return brain;
}

}  // namespace Quorvane
