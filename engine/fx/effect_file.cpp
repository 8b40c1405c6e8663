/*
 * Turns JSON into effect descriptions, accepting a document whole or not at all. LoadEffectFile
 * parses the stream and hands the JSON to ReadEffects, which calls ReadEffect for each named
 * entry; that reads its own settings through ReadSystem and then recurses into its children. Small
 * typed readers check each value and throw a Refusal carrying the field's path, which the public
 * readers catch and turn into an error string and an empty optional. Each object is checked for
 * unknown keys before its values are read.
 */
#include "engine/fx/effect_file.h"

#include <algorithm>
#include <fstream>
#include <array>
#include <span>
#include <string_view>

#include "engine/core/log.h"
#include "engine/render/sprite.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// Thrown inside the reader only, caught at its entry points.
struct Refusal {
  // Path from the top of the document, such as Sparks.bursts[0].count.
  std::string field;
  // Completes the sentence "field '...' ", so it reads as a predicate, such as "must not be
  // negative".
  std::string why;
};

// An empty path stands for the top level and yields the bare key, with no leading dot.
std::string Join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// Being noreturn lets value readers end in a refusal without a return value. The throw also drops
// whatever was half built.
[[noreturn]] void Refuse(const std::string& field, std::string why) { throw Refusal{field, std::move(why)}; }

// Whole numbers pass too, so 10 reads as 10.0; numbers in quotes do not.
float Number(const Json& j, const std::string& field) {
  if (!j.is_number()) Refuse(field, "expected a number");
  return j.get<float>();
}

// The bound is inclusive: with lo 0, 0 passes and -0.1 is refused.
float NumberAtLeast(const Json& j, const std::string& field, float lo) {
  float v = Number(j, field);
  if (v < lo) Refuse(field, lo == 0 ? "must not be negative" : "must be at least " + std::to_string(lo));
  return v;
}

// Tests how the number is written, not its value: 3 passes but 3.0 is refused, since the parser
// stores it as a float.
int Integer(const Json& j, const std::string& field, int lo) {
  if (!j.is_number_integer()) Refuse(field, "expected a whole number");
  auto v = j.get<long long>();
  if (v < lo) Refuse(field, "must be at least " + std::to_string(lo));
  // Both limits are tested on the long long, before the cast to int could lose digits. 1000000
  // itself is still accepted.
  if (v > 1000000) Refuse(field, "is too large");
  return static_cast<int>(v);
}

bool Bool(const Json& j, const std::string& field) {
  if (!j.is_boolean()) Refuse(field, "expected true or false");
  return j.get<bool>();
}

// A single number becomes a range with equal ends, so 2 and [2, 2] give the same MinMax.
MinMax Range(const Json& j, const std::string& field, bool nonNegative) {
  MinMax r;
  if (j.is_number()) {
    r = MinMax(j.get<float>());
  } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    r = MinMax(j[0].get<float>(), j[1].get<float>());
    if (r.min > r.max) Refuse(field, "min is above max");
  } else {
    Refuse(field, "expected a number or [min, max]");
  }
  // Testing min is enough, because max is known to be no smaller here: [-1, 2] is refused for its
  // min.
  if (nonNegative && r.min < 0) Refuse(field, "must not be negative");
  return r;
}

Color ColorValue(const Json& j, const std::string& field) {
  if (j.is_string()) {
    auto c = Color::FromHex(j.get<std::string>());
    if (!c) Refuse(field, "expected \"#RRGGBB\" or \"#RRGGBBAA\"");
    return *c;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha starts at 1, so a three-part colour is opaque: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) Refuse(field, "colour parts must be numbers");
      v[i] = j[i].get<float>();
      if (v[i] < 0 || v[i] > 1) Refuse(field, "colour parts must be within 0..1");
    }
    return {v[0], v[1], v[2], v[3]};
  }
  Refuse(field, "expected a colour: \"#RRGGBB[AA]\" or [r, g, b(, a)]");
}

Vector3 Vector(const Json& j, const std::string& field) {
  // The type and size tests come first because indexing a const array past its end is undefined.
  if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
    Refuse(field, "expected [x, y, z]");
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

std::string String(const Json& j, const std::string& field) {
  if (!j.is_string()) Refuse(field, "expected a string");
  return j.get<std::string>();
}

// Has to run before the keys of j are walked: asking for a key on a non-object throws the JSON
// library's own exception, which the Refusal handlers do not catch.
void RequireObject(const Json& j, const std::string& field) {
  if (!j.is_object()) Refuse(field.empty() ? "(top level)" : field, "expected an object");
}

// Makes a misspelt key an error where it would otherwise leave a default in place unnoticed. The
// ordered JSON type keeps file order, so the first unknown key in the object is the one reported.
void OnlyKnown(const Json& j, const std::string& path, std::span<const std::string_view> known) {
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find(known.begin(), known.end(), it.key()) == known.end()) Refuse(Join(path, it.key()), "unknown field");
}

ParticleShape ReadShape(const Json& j, const std::string& path) {
  RequireObject(j, path);
  static constexpr std::array<std::string_view, 3> known = {"type", "radius", "angle"};
  OnlyKnown(j, path, known);
  // Starts from the struct's defaults, so a shape giving only a radius stays a cone of 25 degrees.
  ParticleShape s;
  if (j.contains("type")) {
    std::string t = String(j["type"], Join(path, "type"));
    if (t == "sphere") s.type = ParticleShape::Type::Sphere;
    else if (t == "hemisphere") s.type = ParticleShape::Type::Hemisphere;
    else if (t == "cone") s.type = ParticleShape::Type::Cone;
    else if (t == "circle") s.type = ParticleShape::Type::Circle;
    else Refuse(Join(path, "type"), "unknown shape '" + t + "' (sphere, hemisphere, cone, circle)");
  }
  if (j.contains("radius")) s.radius = NumberAtLeast(j["radius"], Join(path, "radius"), 0);
  if (j.contains("angle")) {
    s.angle = NumberAtLeast(j["angle"], Join(path, "angle"), 0);
    // The limit holds for every shape type, even those that do not use the angle.
    if (s.angle > 90) Refuse(Join(path, "angle"), "must be within 0..90");
  }
  return s;
}

std::vector<ParticleBurst> ReadBursts(const Json& j, const std::string& path) {
  if (!j.is_array()) Refuse(path, "expected a list of {\"time\", \"count\"}");
  std::vector<ParticleBurst> out;
  for (size_t i = 0; i < j.size(); ++i) {
    // The index goes into the path, so a fault in the second burst is reported under bursts[1].
    std::string at = path + "[" + std::to_string(i) + "]";
    RequireObject(j[i], at);
    static constexpr std::array<std::string_view, 2> known = {"time", "count"};
    OnlyKnown(j[i], at, known);
    ParticleBurst b;
    if (j[i].contains("time")) b.time = NumberAtLeast(j[i]["time"], Join(at, "time"), 0);
    if (j[i].contains("count")) b.count = Integer(j[i]["count"], Join(at, "count"), 0);
    out.push_back(b);
  }
  return out;
}

// Has to stay in step with ReadSystem: a field read there but absent here is refused as unknown,
// and one listed here but not read there is accepted and ignored.
constexpr std::array<std::string_view, 17> kSystemFields = {
    "duration",   "looping",   "playOnAwake",  "startLifetime", "startSpeed", "startSize",
    "startColor", "colorOverLifetime", "endColor", "endSizeScale", "gravity", "rateOverTime",
    "bursts",     "shape",     "maxParticles", "simulationSpace", "sprite"};

// The system's own fields of an object that may hold others (an effect's name and children).
ParticleSystemDesc ReadSystem(const Json& j, const std::string& path) {
  // Does not look for unknown keys; the callers do that first, as they differ in which extra keys
  // they allow.
  ParticleSystemDesc d;
  auto has = [&](const char* k) { return j.contains(k); };
  auto at = [&](const char* k) { return Join(path, k); };
  if (has("duration")) {
    // Zero is refused as well, which the inclusive NumberAtLeast would let through.
    d.duration = Number(j["duration"], at("duration"));
    if (d.duration <= 0) Refuse(at("duration"), "must be above 0");
  }
  if (has("looping")) d.looping = Bool(j["looping"], at("looping"));
  if (has("playOnAwake")) d.playOnAwake = Bool(j["playOnAwake"], at("playOnAwake"));
  if (has("startLifetime")) d.startLifetime = Range(j["startLifetime"], at("startLifetime"), true);
  // Negative speeds are allowed; they send particles against the direction the shape gives.
  if (has("startSpeed")) d.startSpeed = Range(j["startSpeed"], at("startSpeed"), false);
  if (has("startSize")) d.startSize = Range(j["startSize"], at("startSize"), true);
  if (has("startColor")) d.startColor = ColorValue(j["startColor"], at("startColor"));
  if (has("colorOverLifetime")) d.colorOverLifetime = Bool(j["colorOverLifetime"], at("colorOverLifetime"));
  if (has("endColor")) d.endColor = ColorValue(j["endColor"], at("endColor"));
  if (has("endSizeScale")) d.endSizeScale = NumberAtLeast(j["endSizeScale"], at("endSizeScale"), 0);
  if (has("gravity")) d.gravity = Number(j["gravity"], at("gravity"));
  if (has("rateOverTime")) d.rateOverTime = NumberAtLeast(j["rateOverTime"], at("rateOverTime"), 0);
  if (has("bursts")) d.bursts = ReadBursts(j["bursts"], at("bursts"));
  if (has("shape")) d.shape = ReadShape(j["shape"], at("shape"));
  if (has("maxParticles")) d.maxParticles = Integer(j["maxParticles"], at("maxParticles"), 0);
  if (has("simulationSpace")) {
    std::string s = String(j["simulationSpace"], at("simulationSpace"));
    if (s == "local") d.simulationSpace = SimulationSpace::Local;
    else if (s == "world") d.simulationSpace = SimulationSpace::World;
    else Refuse(at("simulationSpace"), "unknown space '" + s + "' (local, world)");
  }
  if (has("sprite")) {
    d.sprite = String(j["sprite"], at("sprite"));
    // The name is checked while reading, so a sprite has to be in SpriteLibrary::Names() before an
    // effect using it is read.
    const auto& names = SpriteLibrary::Names();
    if (std::find(names.begin(), names.end(), d.sprite) == names.end())
      Refuse(at("sprite"), "no sprite named '" + d.sprite + "'");
  }
  return d;
}

// Children nest this deep at most; a deeper file is a mistake, and reading it would run out of stack.
constexpr int kMaxEffectDepth = 16;

// name: the key of a top-level effect, or the fallback of an unnamed child.
EffectDesc ReadEffect(const Json& j, const std::string& path, std::string name, int depth) {
  RequireObject(j, path);
  const bool isChild = depth > 0;
  // Top-level effects have depth 0, so 16 levels of children pass and a seventeenth is refused
  // before its own children are visited.
  if (depth > kMaxEffectDepth)
    Refuse(path, "nests children more than " + std::to_string(kMaxEffectDepth) + " deep");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    // A top-level effect takes its name from its key and has no parent to be placed against, so
    // name, position and rotation are unknown fields there.
    bool own = std::find(kSystemFields.begin(), kSystemFields.end(), k) != kSystemFields.end() || k == "children" ||
               (isChild && (k == "name" || k == "position" || k == "rotation"));
    if (!own) Refuse(Join(path, k), "unknown field");
  }
  EffectDesc e;
  e.name = std::move(name);
  e.system = ReadSystem(j, path);
  if (isChild) {
    // Has to come before the children are read, since their fallback names build on e.name. Under
    // Sparks, an unnamed second child becomes Sparks_1, and its own unnamed first child
    // Sparks_1_0.
    if (j.contains("name")) e.name = String(j["name"], Join(path, "name"));
    if (j.contains("position")) e.position = Vector(j["position"], Join(path, "position"));
    if (j.contains("rotation")) e.eulerAngles = Vector(j["rotation"], Join(path, "rotation"));
  }
  if (j.contains("children")) {
    const Json& list = j["children"];
    std::string at = Join(path, "children");
    if (!list.is_array()) Refuse(at, "expected a list of effects");
    for (size_t i = 0; i < list.size(); ++i)
      e.children.push_back(
          ReadEffect(list[i], at + "[" + std::to_string(i) + "]", e.name + "_" + std::to_string(i), depth + 1));
  }
  return e;
}

}  // namespace

// Uses the empty path, so errors name bare fields such as shape.radius. Since kSystemFields alone
// is allowed, "children" is refused here. On success error is left untouched.
std::optional<ParticleSystemDesc> ReadParticleSystemDesc(const Json& json, std::string* error) {
  try {
    RequireObject(json, "");
    OnlyKnown(json, "", kSystemFields);
    return ReadSystem(json, "");
  } catch (const Refusal& r) {
    if (error) *error = "field '" + r.field + "' " + r.why;
    return std::nullopt;
  }
}

std::optional<EffectMap> ReadEffects(const Json& json, const std::string& fileName, std::string* error) {
  try {
    RequireObject(json, "");
    EffectMap out;
    for (auto it = json.begin(); it != json.end(); ++it) {
      // The key serves both as the start of the error path and as the effect's name. A refusal in
      // a later entry discards the entries already in out.
      out[it.key()] = ReadEffect(it.value(), it.key(), it.key(), 0);
    }
    return out;
  } catch (const Refusal& r) {
    if (error) *error = "Effect file '" + fileName + "' refused: field '" + r.field + "' " + r.why;
    return std::nullopt;
  }
}

// Collects the reason of any of the three failures in one string, so each is logged once here;
// ReadEffects itself does not log.
std::optional<EffectMap> LoadEffectFile(const std::filesystem::path& file, std::string* error) {
  std::string reason;
  std::optional<EffectMap> result;
  std::ifstream in(file);
  if (!in) {
    reason = "Effect file '" + file.string() + "' refused: it cannot be read";
  } else {
    // The false turns parse exceptions off; malformed text then gives a discarded value, tested
    // below.
    Json json = Json::parse(in, nullptr, false);
    if (json.is_discarded())
      reason = "Effect file '" + file.string() + "' refused: it is not valid JSON";
    else
      result = ReadEffects(json, file.string(), &reason);
  }
  if (!result) {
    Log::Error("{0}", reason);
    if (error) *error = reason;
  }
  return result;
}

}  // namespace engine
