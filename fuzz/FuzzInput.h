#pragma once
// Shared by the fuzz targets: a quiet log and the input as JSON.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/log.h"

namespace fuzz {

using Json = nlohmann::ordered_json;

// The readers log every refusal; at a million runs the console would be the bottleneck.
inline void Quiet() {
  static bool once = [] {
    engine::Log::SetConsole(false);
    return true;
  }();
  (void)once;
}

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

inline std::optional<Json> Parse(const uint8_t* data, size_t size) {
  Json j = Json::parse(Text(data, size), nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

}  // namespace fuzz
