/*
 * Copies typed fields of a JSON object into the caller's variables and checks rules on them,
 * refusing the whole record at the first fault. The field readers go through Find, which notes the
 * name as known and gives null when the field is absent or the record is already refused, so the
 * output keeps its value. Fail reports once and clears ok_, which turns later reads and checks
 * into no-ops. RejectUnknownFields compares the record's keys with the noted names, so it has to
 * follow the reads.
 */
#include "Gameplay/Units/PropsReader.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite.h"

namespace Quorvane {

namespace {
// Cuts the six decimals of to_string: 1.5 goes from "1.500000" to "1.5", and 10 from "10.000000"
// through "10." to "10". The point stops the loop before it reaches zeros of the whole part. A
// tiny value such as 0.0000001 shows as "0".
std::string Number(float v) {
  std::string s = std::to_string(v);
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}
}  // namespace

// Only a reference to the JSON is kept, so the record must outlive the reader. Anything but an
// object is refused here, which keeps Find from searching it.
PropsReader::PropsReader(const Json& json, std::string file, std::string prefix)
    : json_(json), file_(std::move(file)), prefix_(std::move(prefix)) {
  if (!json_.is_object()) Fail("", "must be a JSON object");
}

// Does not note the name, so a field that is only tested here still counts as unknown.
bool PropsReader::Has(const char* field) const { return json_.is_object() && json_.contains(field); }

const PropsReader::Json* PropsReader::Find(const char* field) {
  asked_.insert(field);
  if (!ok_) return nullptr;
  auto it = json_.find(field);
  return it == json_.end() ? nullptr : &*it;
}

// The prefix goes before the field name, so a prefix of "Unit." and a field "Speed" are reported
// as "Unit.Speed"; a fault of the whole record is reported under the prefix alone.
void PropsReader::Fail(const std::string& field, const std::string& why) {
  if (!ok_) return;
  ok_ = false;
  AssetFile::Refuse(file_, field.empty() ? prefix_ : prefix_ + field, why);
}

void PropsReader::Float(const char* field, float& out) {
  const Json* j = Find(field);
  if (!j) return;
  // The value is checked before it is assigned, so a refused field leaves the default in place.
  auto v = AssetFile::FiniteNumber(*j);
  if (!v) return Fail(field, "must be a finite number");
  out = *v;
}

void PropsReader::Int(const char* field, int& out) {
  const Json* j = Find(field);
  if (!j) return;
  auto v = AssetFile::WholeNumber(*j);
  if (!v) return Fail(field, "must be a whole number within the int range");
  out = *v;
}

void PropsReader::Bool(const char* field, bool& out) {
  const Json* j = Find(field);
  if (!j) return;
  if (!j->is_boolean()) return Fail(field, "must be true or false");
  out = j->get<bool>();
}

void PropsReader::Text(const char* field, std::string& out) {
  const Json* j = Find(field);
  if (!j) return;
  if (!j->is_string()) return Fail(field, "must be a string");
  out = j->get<std::string>();
}

void PropsReader::Sprite(const char* field, std::string& out) {
  const Json* j = Find(field);
  if (!j) return;
  if (!j->is_string()) return Fail(field, "must be a sprite name");
  std::string name = j->get<std::string>();
  const auto& names = engine::SpriteLibrary::Names();
  if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
    return Fail(field, "names no sprite of the library: " + name);
  out = std::move(name);
}

void PropsReader::Vector(const char* field, engine::Vector3& out) {
  const Json* j = Find(field);
  if (!j) return;
  // The three stay empty unless the field is a list of exactly three, so the single test below
  // covers a wrong type, a wrong length and a bad number.
  std::optional<float> v[3];
  if (j->is_array() && j->size() == 3)
    for (size_t i = 0; i < 3; ++i) v[i] = AssetFile::FiniteNumber((*j)[i]);
  if (!v[0] || !v[1] || !v[2]) return Fail(field, "must be a list of three finite numbers");
  out = {*v[0], *v[1], *v[2]};
}

void PropsReader::Floats(const char* field, std::vector<float>& out) {
  const Json* j = Find(field);
  if (!j) return;
  if (!j->is_array()) return Fail(field, "must be a list of numbers");
  // Gathered aside, so a bad entry leaves out untouched; a valid empty list does replace the
  // default.
  std::vector<float> values;
  for (const Json& e : *j) {
    auto v = AssetFile::FiniteNumber(e);
    if (!v) return Fail(field, "must be a list of finite numbers");
    values.push_back(*v);
  }
  out = std::move(values);
}

void PropsReader::Ints(const char* field, std::vector<int>& out) {
  const Json* j = Find(field);
  if (!j) return;
  if (!j->is_array()) return Fail(field, "must be a list of whole numbers");
  std::vector<int> values;
  for (const Json& e : *j) {
    auto v = AssetFile::WholeNumber(e);
    if (!v) return Fail(field, "must be a list of whole numbers within the int range");
    values.push_back(*v);
  }
  out = std::move(values);
}

void PropsReader::Object(const char* field) {
  const Json* j = Find(field);
  if (j && !j->is_object()) Fail(field, "must be a JSON object");
}

void PropsReader::List(const char* field) {
  const Json* j = Find(field);
  if (j && !j->is_array()) Fail(field, "must be a list");
}

// Looks for the field in the record and not at its value, so a given 0 passes here and is left to
// the range rules.
void PropsReader::Required(const char* field) {
  asked_.insert(field);
  if (ok_ && !Has(field)) Fail(field, "is missing");
}

void PropsReader::AtLeast(const char* field, float value, float min) {
  if (ok_ && value < min) Fail(field, "must be at least " + Number(min) + ", not " + Number(value));
}

void PropsReader::Positive(const char* field, float value) {
  // Written as a negation so that NaN would be refused as well.
  if (ok_ && !(value > 0)) Fail(field, "must be above 0, not " + Number(value));
}

void PropsReader::EachAtLeast(const char* field, const std::vector<float>& values, float min) {
  // Testing ok_ on each turn stops the loop at the first bad entry. An empty list passes.
  for (size_t i = 0; ok_ && i < values.size(); ++i)
    if (values[i] < min)
      Fail(field, "entry " + std::to_string(i) + " must be at least " + Number(min) + ", not " + Number(values[i]));
}

void PropsReader::EachPositive(const char* field, const std::vector<float>& values) {
  for (size_t i = 0; ok_ && i < values.size(); ++i)
    if (!(values[i] > 0)) Fail(field, "entry " + std::to_string(i) + " must be above 0, not " + Number(values[i]));
}

void PropsReader::EachAtLeast(const char* field, const std::vector<int>& values, int min) {
  for (size_t i = 0; ok_ && i < values.size(); ++i)
    if (values[i] < min)
      Fail(field, "entry " + std::to_string(i) + " must be at least " + std::to_string(min) + ", not " +
                      std::to_string(values[i]));
}

void PropsReader::MaxLevel(const char* field, int value) {
  if (ok_ && (value < 0 || value > kMaxLevelBound))
    Fail(field, "must be between 0 and " + std::to_string(kMaxLevelBound) + ", not " + std::to_string(value));
}

void PropsReader::CoversLevels(const char* field, size_t entries, int levels, const std::string& why) {
  // At least one entry is needed even for zero levels, and the clamp also keeps a negative count
  // from turning into a huge size_t. Two entries for three levels are refused; one entry for -1
  // levels is enough.
  if (ok_ && entries < static_cast<size_t>(std::max(levels, 1)))
    Fail(field, "has " + std::to_string(entries) + " entries but " + why + " needs " +
                    std::to_string(std::max(levels, 1)));
}

void PropsReader::CostTable(const char* field, size_t entries, int levels, const std::string& why) {
  if (entries > 0) CoversLevels(field, entries, levels, why);
}

void PropsReader::RejectUnknownFields() {
  if (!ok_ || !json_.is_object()) return;
  for (auto it = json_.begin(); it != json_.end(); ++it)
    if (!asked_.count(it.key())) return Fail(it.key(), "is not a field of this record");
}

}  // namespace Quorvane
