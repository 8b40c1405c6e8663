#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Quorvane {

// Reading the designer's JSON data in assets/. Every refusal is logged at error level naming the
// file and, where one is at fault, the field.
class AssetFile {
 public:
  using Json = nlohmann::ordered_json;

  static std::filesystem::path FullPath(const std::string& assetPath);
  static std::optional<Json> Read(const std::string& assetPath);

  // Field readers: an absent field gives the fallback; a field of the wrong type is an error.
  static bool String(const Json& j, const char* field, std::string& out, const std::string& file);
  static bool StringList(const Json& j, const char* field, std::vector<std::string>& out, const std::string& file);
  static void Refuse(const std::string& file, const std::string& field, const std::string& why);
};

}  // namespace Quorvane
