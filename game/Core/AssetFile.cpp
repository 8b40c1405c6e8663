#include "Core/AssetFile.h"

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Quorvane {

std::filesystem::path AssetFile::FullPath(const std::string& assetPath) {
  engine::World* world = engine::World::Current();
  std::filesystem::path root = world ? world->application().assetsPath() : std::filesystem::path("assets");
  return root / assetPath;
}

void AssetFile::Refuse(const std::string& file, const std::string& field, const std::string& why) {
  if (field.empty())
    engine::Log::Error("[Assets] {0}: {1}", file, why);
  else
    engine::Log::Error("[Assets] {0}: field '{1}' {2}", file, field, why);
}

std::optional<AssetFile::Json> AssetFile::Read(const std::string& assetPath) {
  std::ifstream in(FullPath(assetPath), std::ios::binary);
  if (!in) {
    Refuse(assetPath, "", "the file is missing or cannot be read");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  Json j = Json::parse(text.str(), nullptr, false);
  if (j.is_discarded()) {
    Refuse(assetPath, "", "the file is not valid JSON");
    return std::nullopt;
  }
  if (!j.is_object()) {
    Refuse(assetPath, "", "the file must hold one JSON object");
    return std::nullopt;
  }
  return j;
}

bool AssetFile::String(const Json& j, const char* field, std::string& out, const std::string& file) {
  auto it = j.find(field);
  if (it == j.end()) return true;
  if (!it->is_string()) {
    Refuse(file, field, "must be a string");
    return false;
  }
  out = it->get<std::string>();
  return true;
}

bool AssetFile::StringList(const Json& j, const char* field, std::vector<std::string>& out, const std::string& file) {
  auto it = j.find(field);
  if (it == j.end()) return true;
  if (!it->is_array()) {
    Refuse(file, field, "must be a list of strings");
    return false;
  }
  out.clear();
  for (const Json& e : *it) {
    if (!e.is_string()) {
      Refuse(file, field, "must be a list of strings");
      return false;
    }
    out.push_back(e.get<std::string>());
  }
  return true;
}

}  // namespace Quorvane
