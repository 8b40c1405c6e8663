#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Core/AssetFile.h"
#include "engine/math/vector.h"

namespace Quorvane {

// Reads the fields of one designer record. An absent field keeps the value it was given (the
// record's default); a field of the wrong type, a broken rule or a field the record does not have
// refuses the record, with an error naming the file and the field. After the first refusal the
// reader does nothing more, so the log holds the one fault that stopped the load.
class PropsReader {
 public:
  using Json = AssetFile::Json;

  PropsReader(const Json& json, std::string file, std::string prefix = "");

  // Reads the file at assetPath as a Props record; nothing when it cannot be read or is refused.
  template <class Props>
  static std::optional<Props> Load(const std::string& assetPath) {
    auto j = AssetFile::Read(assetPath);
    if (!j) return std::nullopt;
    return Props::FromJson(*j, assetPath);
  }

  bool ok() const { return ok_; }
  const std::string& file() const { return file_; }
  bool Has(const char* field) const;

  void Float(const char* field, float& out);
  void Int(const char* field, int& out);
  void Bool(const char* field, bool& out);
  void Text(const char* field, std::string& out);
  // A sprite name of the sprite library; empty means no sprite.
  void Sprite(const char* field, std::string& out);
  // [x, y, z]
  void Vector(const char* field, engine::Vector3& out);
  void Floats(const char* field, std::vector<float>& out);
  void Ints(const char* field, std::vector<int>& out);
  // A nested record, read by its own reader; here only its presence and type.
  void Object(const char* field);
  // A list of nested records, likewise.
  void List(const char* field);
  // The card's placement, its locked look, the name and the thumbnail, which every card kind
  // reads first.
  template <class Props>
  void CardArt(Props& p) {
    Float("XOffset", p.XOffset);
    Float("YOffset", p.YOffset);
    Vector("Scale", p.Scale);
    Float("LockedXOffset", p.LockedXOffset);
    Float("LockedYOffset", p.LockedYOffset);
    Vector("LockedScale", p.LockedScale);
    Text("Name", p.Name);
    Sprite("Thumbnail", p.Thumbnail);
  }

  // Rules over values already read.
  void Required(const char* field);
  void AtLeast(const char* field, float value, float min);
  void Positive(const char* field, float value);
  void EachAtLeast(const char* field, const std::vector<float>& values, float min);
  void EachPositive(const char* field, const std::vector<float>& values);
  void EachAtLeast(const char* field, const std::vector<int>& values, int min);
  // No unit has more levels than this; a larger MaxLevel is a typo, refused before any arithmetic.
  static constexpr int kMaxLevelBound = 1000;
  void MaxLevel(const char* field, int value);
  // A per-level table must hold an entry for each of levels 0 .. levels - 1.
  void CoversLevels(const char* field, size_t entries, int levels, const std::string& why);
  // An upgrade price table: empty for a kind that cannot be upgraded, else covering every level
  // (entries past the last level are never charged).
  void CostTable(const char* field, size_t entries, int levels, const std::string& why);

  void Fail(const std::string& field, const std::string& why);
  // Refuses any field that none of the reads above asked for (a misspelt name, most likely).
  void RejectUnknownFields();

 private:
  const Json* Find(const char* field);

  const Json& json_;
  std::string file_;
  std::string prefix_;
  std::set<std::string> asked_;
  bool ok_ = true;
};

}  // namespace Quorvane
