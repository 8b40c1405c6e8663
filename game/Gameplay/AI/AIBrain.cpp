#include "Gameplay/AI/AIBrain.h"

#include <filesystem>

#include "Core/AssetFile.h"

namespace Quorvane {

std::shared_ptr<const AIBrain> AIBrain::Load(const std::string& assetPath) {
  auto j = AssetFile::Read(assetPath);
  if (!j) return nullptr;
  auto brain = std::make_shared<AIBrain>();
  brain->Name = std::filesystem::path(assetPath).stem().string();
  bool ok = AssetFile::String(*j, "Name", brain->Name, assetPath) &&
            AssetFile::String(*j, "DisplayName", brain->DisplayName, assetPath) &&
            AssetFile::String(*j, "Icon", brain->Icon, assetPath) && AssetFile::Int(*j, "Level", brain->Level, assetPath) &&
            AssetFile::Int(*j, "BaseCoinGenLevel", brain->BaseCoinGenLevel, assetPath) &&
            AssetFile::Int(*j, "BaseHealthLevel", brain->BaseHealthLevel, assetPath) &&
            AssetFile::Int(*j, "BaseAttackLevel", brain->BaseAttackLevel, assetPath) &&
            AssetFile::StringList(*j, "Deck", brain->Deck, assetPath) &&
            AssetFile::Float(*j, "MinIdleTime", brain->MinIdleTime, assetPath) &&
            AssetFile::Float(*j, "MaxIdleTime", brain->MaxIdleTime, assetPath);
  if (!ok) return nullptr;
  if (brain->DisplayName.empty()) brain->DisplayName = brain->Name;
  if (brain->MaxIdleTime < brain->MinIdleTime) {
    AssetFile::Refuse(assetPath, "MaxIdleTime", "must not be below MinIdleTime");
    return nullptr;
  }
  return brain;
}

}  // namespace Quorvane
