/*
 * Loads the arena list from a JSON asset, all or nothing. LoadAll walks the array and gives each
 * entry to ReadArena, which reads the fields by type, then checks the rules between them, and
 * loads the brain files last. A broken rule is reported through AssetFile::Refuse with the file
 * and field, and comes back as null, which LoadAll turns into an empty list.
 */
#include "ArenaSystem/ArenaProps.h"

#include "Core/AssetFile.h"
#include "Gameplay/AI/AIBrain.h"

namespace Quorvane {

namespace {

using Json = AssetFile::Json;

// The field is optional: when it is missing, out keeps its default and the result is still true.
// Three numbers give an opaque colour, so [40, 82, 120] gets alpha 255. On a refusal out is left
// unchanged.
bool ColorField(const Json& j, const char* field, engine::Color& out, const std::string& file) {
  auto it = j.find(field);
  if (it == j.end()) return true;
  bool ok = it->is_array() && (it->size() == 3 || it->size() == 4);
  // The && stops at the first bad element, so get<int> runs only on integers; a text or a fraction
  // is refused without being converted.
  if (ok)
    for (const Json& e : *it) ok = ok && e.is_number_integer() && e.get<int>() >= 0 && e.get<int>() <= 255;
  if (!ok) {
    AssetFile::Refuse(file, field, "must be a colour as [r, g, b] or [r, g, b, a] bytes");
    return false;
  }
  auto v = it->get<std::vector<int>>();
  out = engine::Color::FromBytes(v[0], v[1], v[2], v.size() == 4 ? v[3] : 255);
  return true;
}

bool SameLength(size_t expected, size_t actual, const std::string& file, const std::string& field,
                const char* what) {
  if (expected == actual) return true;
  AssetFile::Refuse(file, field, std::string("must have one entry per ") + what);
  return false;
}

std::shared_ptr<ArenaProps> ReadArena(const Json& a, const std::string& file, size_t index) {
  // Prefix for error messages: index 2 gives "Arenas[2].", to which a field name is added. The
  // error about the entry itself cuts off the final dot.
  const std::string at = "Arenas[" + std::to_string(index) + "].";
  if (!a.is_object()) {
    AssetFile::Refuse(file, at.substr(0, at.size() - 1), "must be an object");
    return nullptr;
  }
  auto p = std::make_shared<ArenaProps>();
  // Holds the file names only; AIBrains receives the loaded brains further down.
  std::vector<std::string> brainFiles;
  // The chain stops at the first field that fails, so the fields after it are not read.
  bool ok = AssetFile::String(a, "Name", p->Name, file) && AssetFile::Int(a, "EntryFee", p->EntryFee, file) &&
            AssetFile::Int(a, "TargetTrophiesToUnlock", p->TargetTrophiesToUnlock, file) &&
            AssetFile::Int(a, "WinAmount", p->WinAmount, file) && AssetFile::Int(a, "LoseAmount", p->LoseAmount, file) &&
            AssetFile::Int(a, "TargetTrophiesToComplete", p->TargetTrophiesToComplete, file) &&
            AssetFile::String(a, "ArenaSprite", p->ArenaSprite, file) &&
            AssetFile::StringList(a, "MapSceneReferences", p->MapSceneReferences, file) &&
            AssetFile::StringList(a, "AIBrains", brainFiles, file) &&
            AssetFile::Bool(a, "IsMapsRandom", p->IsMapsRandom, file) && AssetFile::Bool(a, "IsAIsRandom", p->IsAIsRandom, file) &&
            AssetFile::IntList(a, "MapTrophies", p->MapTrophies, file) && AssetFile::IntList(a, "AITrophies", p->AITrophies, file) &&
            AssetFile::Int(a, "CoinReward", p->CoinReward, file) && AssetFile::Int(a, "GemReward", p->GemReward, file) &&
            AssetFile::StringList(a, "Rewards", p->Rewards, file) &&
            AssetFile::Int(a, "TutorialCompleteCoinReward", p->TutorialCompleteCoinReward, file) &&
            AssetFile::Int(a, "TutorialCompleteGemReward", p->TutorialCompleteGemReward, file) &&
            AssetFile::IntList(a, "CoinRewardsOnLevelPass", p->CoinRewardsOnLevelPass, file) &&
            AssetFile::IntList(a, "GemRewardsOnLevelPass", p->GemRewardsOnLevelPass, file) &&
            AssetFile::String(a, "ArenaBg", p->ArenaBg, file) && ColorField(a, "ArenaBgColor", p->ArenaBgColor, file) &&
            AssetFile::String(a, "ArenaThumbnail", p->ArenaThumbnail, file) &&
            AssetFile::String(a, "UnlockedArenaThumbnail", p->UnlockedArenaThumbnail, file) &&
            AssetFile::String(a, "SpriteArenaLabel", p->SpriteArenaLabel, file) &&
            ColorField(a, "ColorArenaLabel", p->ColorArenaLabel, file);
  if (!ok) return nullptr;
  if (p->EntryFee < 0) {
    AssetFile::Refuse(file, at + "EntryFee", "must not be negative, not " + std::to_string(p->EntryFee));
    return nullptr;
  }
  // CanShowRewards tests trophies >= target, so a target of 0 would make an arena without a single
  // trophy count as completed.
  if (p->TargetTrophiesToComplete <= 0) {
    AssetFile::Refuse(file, at + "TargetTrophiesToComplete", "must be positive");
    return nullptr;
  }
  if (p->MapSceneReferences.empty()) {
    AssetFile::Refuse(file, at + "MapSceneReferences", "must name at least one map");
    return nullptr;
  }
  if (brainFiles.empty()) {
    AssetFile::Refuse(file, at + "AIBrains", "must name at least one brain");
    return nullptr;
  }
  const size_t maps = p->MapSceneReferences.size();
  // One index must mean the same map in all four lists, and the same brain in both brain lists.
  // Three maps therefore need three thresholds, three coin rewards and three gem rewards.
  if (!SameLength(maps, p->MapTrophies.size(), file, at + "MapTrophies", "map") ||
      !SameLength(maps, p->CoinRewardsOnLevelPass.size(), file, at + "CoinRewardsOnLevelPass", "map") ||
      !SameLength(maps, p->GemRewardsOnLevelPass.size(), file, at + "GemRewardsOnLevelPass", "map") ||
      !SameLength(brainFiles.size(), p->AITrophies.size(), file, at + "AITrophies", "brain"))
    return nullptr;
  // Runs after the cheaper checks, so no brain file is opened for an arena already refused. Brains
  // are added in file order, which keeps AIBrains[i] beside AITrophies[i]; skipping an unreadable
  // one would shift the rest.
  for (const auto& brainFile : brainFiles) {
    auto brain = AIBrain::Load(brainFile);
    if (!brain) {
      AssetFile::Refuse(file, at + "AIBrains", "names the brain '" + brainFile + "' that cannot be read");
      return nullptr;
    }
    p->AIBrains.push_back(std::move(brain));
  }
  return p;
}

}  // namespace

// An empty result can mean a failed load or an empty "Arenas" array; the return value does not
// tell them apart.
std::vector<std::shared_ptr<const ArenaProps>> ArenaProps::LoadAll(const std::string& assetPath) {
  auto j = AssetFile::Read(assetPath);
  if (!j) return {};
  auto it = j->find("Arenas");
  if (it == j->end() || !it->is_array()) {
    AssetFile::Refuse(assetPath, "Arenas", "must be a list of arenas");
    return {};
  }
  std::vector<std::shared_ptr<const ArenaProps>> arenas;
  for (size_t i = 0; i < it->size(); ++i) {
    auto arena = ReadArena((*it)[i], assetPath, i);
    // Leaving out only the bad arena would move the later ones up: without entry 1, entry 2 would
    // be matched with the save's record 1.
    if (!arena) return {};
    arenas.push_back(std::move(arena));
  }
  return arenas;
}

}  // namespace Quorvane
