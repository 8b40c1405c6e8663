#pragma once
#include <optional>
#include <string>

#include "Core/AssetFile.h"

namespace Quorvane {

// Designer data of one projectile kind, with what its template carries: the pool key (Id), the
// flight (straight, or an arc of ArcHeight) and the effect played on arrival.
struct ProjectileProps {
  std::string Id;
  float Speed = 0;
  float ArcHeight = 0;
  bool IsArc = false;
  bool DoesHaveFxOnReached = false;
  std::string FxKey;

  static std::optional<ProjectileProps> FromJson(const AssetFile::Json& json, const std::string& file);
  static std::optional<ProjectileProps> Load(const std::string& assetPath);
};

}  // namespace Quorvane
