#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/fx/particle_desc.h"

namespace engine {

using EffectMap = std::map<std::string, EffectDesc>;

// Reading effect descriptions from JSON. A file is an object of named effects:
//
//   { "Sparks": { "duration": 1, "looping": false, "startLifetime": [0.4, 0.8],
//                 "startColor": "#FFC040", "bursts": [{"time": 0, "count": 20}],
//                 "shape": {"type": "sphere", "radius": 0.5},
//                 "children": [{"name": "Smoke", "position": [0, 0.5, 0], "rateOverTime": 4}] } }
//
// Every field of ParticleSystemDesc is read by its own name; an absent field keeps its default.
// Ranges are a number or [min, max]; colours are "#RRGGBB[AA]" or [r, g, b(, a)] in 0..1; vectors
// are [x, y, z]; shape types are "sphere", "hemisphere", "cone", "circle"; simulation spaces are
// "local" and "world". Children also take "name", "position" and "rotation" (Euler degrees).
// Anything else, a value of the wrong type or out of range refuses the whole file.

// One particle system's settings; nothing, with the reason naming the field, when it is broken.
std::optional<ParticleSystemDesc> ReadParticleSystemDesc(const nlohmann::ordered_json& json,
                                                         std::string* error = nullptr);

// Every effect of a parsed file; fileName goes into the reason.
std::optional<EffectMap> ReadEffects(const nlohmann::ordered_json& json, const std::string& fileName,
                                     std::string* error = nullptr);

// Reads and parses a file. A missing, unparsable or broken file is refused with an error in the log
// naming the file and the field at fault.
std::optional<EffectMap> LoadEffectFile(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace engine
