/*
 * Turns JSON files under the assets folder into checked C++ values. Read yields a parsed object or
 * nothing, and the field readers then take single values out of it, the numeric ones through
 * WholeNumber and FiniteNumber. Failures in Read and the field readers go through Refuse before
 * the caller sees them, while the two number converters stay silent and leave the logging to
 * whoever called them. The class keeps no state.
 */
#include "Core/AssetFile.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace Quorvane {

std::filesystem::path AssetFile::FullPath(const std::string& assetPath) {
  engine::World* world = engine::World::Current();
  // With no current world the path is relative to the working directory.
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
  // The false argument turns off exceptions, so a syntax error comes back as a discarded value.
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
  // An absent field leaves out untouched, so the fallback is whatever the caller stored there
  // beforehand.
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
  // A list in the file replaces the fallback entries instead of adding to them.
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

std::optional<int> AssetFile::WholeNumber(const Json& value) {
  // Unsigned values are tested first because the largest ones do not fit a long long. 3000000000
  // is compared as unsigned and gives nothing.
  if (value.is_number_unsigned()) {
    auto v = value.get<unsigned long long>();
    if (v > static_cast<unsigned long long>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(v);
  }
  // The parser stores 5.0 as a floating-point number, so it is turned down here although its value
  // is whole.
  if (!value.is_number_integer()) return std::nullopt;
  auto v = value.get<long long>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<float> AssetFile::FiniteNumber(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  double v = value.get<double>();
  // The range is checked before the cast, since converting a double outside the float range is
  // undefined. 1e39 is finite as a double but exceeds the float maximum of about 3.4e38, so it
  // gives nothing.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(v);
}

bool AssetFile::Int(const Json& j, const char* field, int& out, const std::string& file) {
  auto it = j.find(field);
  if (it == j.end()) return true;
  auto v = WholeNumber(*it);
  if (!v) {
    Refuse(file, field, "must be a whole number within the int range");
    return false;
  }
  out = *v;
  return true;
}

bool AssetFile::IntList(const Json& j, const char* field, std::vector<int>& out, const std::string& file) {
  auto it = j.find(field);
  if (it == j.end()) return true;
  // Values gather in a local list first, so [1, 2.5] fails at its second element and leaves out as
  // it was.
  std::vector<int> values;
  bool ok = it->is_array();
  if (ok)
    for (const Json& e : *it) {
      auto v = WholeNumber(e);
      if (!v) {
        ok = false;
        break;
      }
      values.push_back(*v);
    }
  if (!ok) {
    Refuse(file, field, "must be a list of whole numbers within the int range");
    return false;
  }
  out = std::move(values);
  return true;
}

bool AssetFile::Bool(const Json& j, const char* field, bool& out, const std::string& file) {
  auto it = j.find(field);
  if (it == j.end()) return true;
  if (!it->is_boolean()) {
    Refuse(file, field, "must be true or false");
    return false;
  }
  out = it->get<bool>();
  return true;
}

bool AssetFile::Float(const Json& j, const char* field, float& out, const std::string& file) {
  auto it = j.find(field);
  if (it == j.end()) return true;
  auto v = FiniteNumber(*it);
  if (!v) {
    Refuse(file, field, "must be a finite number");
    return false;
  }
  out = *v;
  return true;
}

}  // namespace Quorvane
