#include "Gameplay/AI/AIBrain.h"

#include <filesystem>

#include "Core/AssetFile.h"

namespace Quorvane {

namespace {

using Json = AssetFile::Json;

bool Int(const Json& j, const char* field, int& out, const std::string& file) {
  auto it = j.find(field);
  if (it == j.end()) return true;
  if (!it->is_number_integer()) {
    AssetFile::Refuse(file, field, "must be a whole number");
    return false;
  }
  out = it->get<int>();
  return true;
}

bool Float(const Json& j, const char* field, float& out, const std::string& file) {
  auto it = j.find(field);
  if (it == j.end()) return true;
  if (!it->is_number()) {
    AssetFile::Refuse(file, field, "must be a number");
    return false;
  }
  out = it->get<float>();
  return true;
}

}  // namespace

std::shared_ptr<const AIBrain> AIBrain::Load(const std::string& assetPath) {
  auto j = AssetFile::Read(assetPath);
  if (!j) return nullptr;
  auto brain = std::make_shared<AIBrain>();
  brain->Name = std::filesystem::path(assetPath).stem().string();
  bool ok = AssetFile::String(*j, "Name", brain->Name, assetPath) &&
            AssetFile::String(*j, "DisplayName", brain->DisplayName, assetPath) &&
            AssetFile::String(*j, "Icon", brain->Icon, assetPath) && Int(*j, "Level", brain->Level, assetPath) &&
            Int(*j, "BaseCoinGenLevel", brain->BaseCoinGenLevel, assetPath) &&
            Int(*j, "BaseHealthLevel", brain->BaseHealthLevel, assetPath) &&
            Int(*j, "BaseAttackLevel", brain->BaseAttackLevel, assetPath) &&
            AssetFile::StringList(*j, "Deck", brain->Deck, assetPath) &&
            Float(*j, "MinIdleTime", brain->MinIdleTime, assetPath) &&
            Float(*j, "MaxIdleTime", brain->MaxIdleTime, assetPath);
  if (!ok) return nullptr;
  if (brain->DisplayName.empty()) brain->DisplayName = brain->Name;
  if (brain->MaxIdleTime < brain->MinIdleTime) {
    AssetFile::Refuse(assetPath, "MaxIdleTime", "must not be below MinIdleTime");
    return nullptr;
  }
  return brain;
}

}  // namespace Quorvane
