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
  static bool Int(const Json& j, const char* field, int& out, const std::string& file);
  static bool IntList(const Json& j, const char* field, std::vector<int>& out, const std::string& file);
  static bool Bool(const Json& j, const char* field, bool& out, const std::string& file);
  // A finite number that fits a float.
  static bool Float(const Json& j, const char* field, float& out, const std::string& file);

  // The value as an int when it is a whole number that fits one; nothing otherwise (a number past
  // the int range must not wrap into a small or negative one).
  static std::optional<int> WholeNumber(const Json& value);
  static std::optional<float> FiniteNumber(const Json& value);
  static void Refuse(const std::string& file, const std::string& field, const std::string& why);
};

}  // namespace Quorvane
