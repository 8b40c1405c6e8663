/*
 * Checks that a finished match was settled exactly once in the saved file and left the battle in
 * order. The start message stores the saved record in _before; the first end message launches a
 * task that waits for the end panel, scans the world and reads the file again into _after. The
 * expected record is computed from _before and compared with _after, and OnDestroy reads the file
 * once more to catch a later change. Broken rules are collected as text and logged as errors;
 * nothing is repaired.
 */
#include "Gameplay/Common/MatchEndChecks.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "ArenaSystem/ArenaProps.h"
#include "Core/LocalDB.h"
#include "Currency/CurrencyManager.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameStartEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/BattleUnitPool.h"
#include "Gameplay/Units/StructureUnit.h"
#include "Gameplay/Units/StructureUnitPool.h"
#include "Gameplay/UI/HealthBars/HealthBar.h"
#include "Gameplay/UI/Spawns/SpawnProgress.h"
#include "LevelPanelSystem/LevelLosePanel.h"
#include "LevelPanelSystem/LevelWinPanel.h"
#include "engine/async/waits.h"
#include "engine/core/file_writer.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"
#include "engine/messaging/broker.h"
#include "engine/ui/image.h"

namespace Quorvane {

namespace {

// Every copy of the battle (the menus' catalogue objects aside) is on the map or waits in a pool.
template <class Unit, class Pool>
void CheckPools(engine::World& world, std::vector<std::string>& broken) {
  const std::vector<Pool*> pools = world.FindObjectsOfType<Pool>(true);
  // Inactive units have to be included, since they are the ones a pool should be holding.
  for (Unit* unit : world.FindObjectsOfType<Unit>(true)) {
    engine::Object& object = unit->gameObject();
    // An active unit counts as on the map wherever it stands; only an inactive one must be held by
    // a pool.
    if (&object.scene() == &world.persistentScene() || object.activeInHierarchy()) continue;
    bool held = false;
    // Any pool of the matching type will do; whether it is the right one for this unit is not
    // asked.
    for (Pool* pool : pools)
      if (pool->Holds(*unit)) held = true;
    if (!held)
      broken.push_back(object.name() + " is neither in its pool nor on the map (state " +
                       std::to_string(static_cast<int>(unit->CurrentState())) + ")");
  }
}

std::string Counts(const GameData& d) {
  // A negative index becomes a huge size_t, so the single comparison below covers both ends. The
  // arena count then reads -1, meaning there is no such arena.
  const size_t i = static_cast<size_t>(d.CurrentArenaIndex);
  return fmt::format("{} trophies ({} in the arena), {} coins, {} gems", d.TotalTrophies,
                     i < d.Arenas.size() ? d.Arenas[i].Trophies : -1, d.Coins, d.Gems);
}

bool Finite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Zero is allowed. The where text opens each message, which tells the record in memory from the
// saved file.
void CheckCounts(const GameData& data, const std::string& where, std::vector<std::string>& broken) {
  if (data.Coins < 0 || data.Gems < 0 || data.TotalTrophies < 0)
    broken.push_back(where + " holds a count below zero");
  for (const SerializableArena& arena : data.Arenas)
    if (arena.Trophies < 0) broken.push_back(where + " holds an arena below zero trophies");
}

}  // namespace

std::optional<GameData> MatchEndChecks::ReadSaved(engine::World& world) {
  // Saves are written off the frame loop; what was handed over is on disk after this.
  if (auto* writer = world.FindService<engine::FileWriter>()) writer->Flush();
  std::ifstream in(world.application().persistentDataPath() / LocalDB::_gameDataFileName, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  // The error text is not passed on: a caller learns only that there is no usable record.
  return GameData::FromJson(text.str(), error);
}

// Works on a copy, so before stays as it was. A win raises the total and, if the arena still
// counts, the arena too: with WinAmount 30, a total of 500 and an arena at 100 become 530 and 130.
// A loss touches only the arena's trophies and leaves the total, coins and gems alone.
GameData MatchEndChecks::Settled(const GameData& before, const ArenaProps& arena, bool won) {
  GameData after = before;
  const size_t index = static_cast<size_t>(before.CurrentArenaIndex);
  // Null when the index lies outside the list; the arena part is then left out.
  SerializableArena* record = index < after.Arenas.size() ? &after.Arenas[index] : nullptr;
  // Once an arena's rewards have been shown, its own trophies no longer move in either direction.
  const bool counts = record && !record->IsRewardsShown;
  if (won) {
    if (counts) CurrencyManager::AddTo(record->Trophies, arena.WinAmount);
    CurrencyManager::AddTo(after.TotalTrophies, arena.WinAmount);
    // Read before the flag is set below, so the win that completes the tutorial is paid the
    // tutorial amounts and later wins the level amounts.
    const bool tutorialDone = before.IsGameplayTutorialCompleted;
    CurrencyManager::AddTo(after.Coins, tutorialDone ? BattleProperties::LevelPassCoinReward
                                                     : BattleProperties::TutorialCompleteCoinAmount);
    CurrencyManager::AddTo(after.Gems, tutorialDone ? BattleProperties::LevelPassGemReward
                                                    : BattleProperties::TutorialCompleteGemAmount);
    after.IsGameplayTutorialCompleted = true;
  } else if (counts) {
    // Widened before the sign is flipped, so the negation is not done in a narrower type.
    CurrencyManager::AddTo(record->Trophies, -static_cast<long long>(arena.LoseAmount));
  }
  return after;
}

std::vector<std::string> MatchEndChecks::CheckBattle(engine::World& world) {
  std::vector<std::string> broken;
  CheckPools<BattleUnit, BattleUnitPool>(world, broken);
  CheckPools<StructureUnit, StructureUnitPool>(world, broken);
  // Only active bars are looked at, so a hidden bar may keep an old target. Bars on a fixed anchor
  // need no target and are exempt.
  for (HealthBar* bar : world.FindObjectsOfType<HealthBar>(false)) {
    engine::Object* target = bar->Target();
    if (!bar->FollowsFixedAnchor() && (!target || !target->activeInHierarchy()))
      broken.push_back("health bar " + bar->gameObject().name() + " is shown without a live target");
  }
  // Spawn bars have no such exemption: each one shown needs an active target.
  for (SpawnProgress* bar : world.FindObjectsOfType<SpawnProgress>(false)) {
    engine::Object* target = bar->Target();
    if (!target || !target->activeInHierarchy())
      broken.push_back("spawn bar " + bar->gameObject().name() + " is shown without a live target");
  }
  // Finite turns down infinities as well as NaN, so the message stands for both.
  for (engine::Scene* scene : world.loadedScenes())
    for (const auto& object : scene->objects())
      if (!Finite(object->transform().position())) broken.push_back(object->name() + " stands at a NaN position");
  for (engine::Image* image : world.FindObjectsOfType<engine::Image>(true))
    if (!std::isfinite(image->fillAmount())) broken.push_back(image->gameObject().name() + " has a NaN fill");
  // The exact comparison works because 1 has an exact floating-point form.
  if (world.time().timeScale() != 1)
    broken.push_back("the time scale is " + std::to_string(world.time().timeScale()) + " after the end");
  if (LocalDB::Instance && LocalDB::Instance->GameData()) CheckCounts(*LocalDB::Instance->GameData(), "the record", broken);
  return broken;
}

// A broker that cannot be resolved is passed over. Without the start message _before stays empty,
// and the comparison with the expected settlement is left out.
void MatchEndChecks::Construct(const engine::Resolver& resolver) {
  if (auto* start = resolver.TryResolve<engine::Broker<GameStartEvent>>())
    _subscriptions.Add(start->Subscribe([this](const GameStartEvent&) { OnStart(); }));
  if (auto* won = resolver.TryResolve<engine::Broker<GameWonEvent>>())
    _subscriptions.Add(won->Subscribe([this](const GameWonEvent&) { OnEnd(true); }));
  if (auto* lost = resolver.TryResolve<engine::Broker<GameLostEvent>>())
    _subscriptions.Add(lost->Subscribe([this](const GameLostEvent&) { OnEnd(false); }));
}

void MatchEndChecks::OnDestroy() {
  // If the check is still waiting for the panel, _after has not been set yet and the comparison
  // below is skipped.
  _cts.Cancel();
  _subscriptions.Dispose();
  // Leaving the battle settles nothing more.
  if (_after) {
    // Here the whole records are compared, not just the counts and the tutorial flag. A file that
    // cannot be read at this point is not reported.
    auto now = ReadSaved(world());
    if (now && !(*now == *_after))
      Report({"the saved file changed again after the match was settled: " + Counts(*_after) + " became " + Counts(*now)});
  }
}

void MatchEndChecks::OnStart() { _before = ReadSaved(world()); }

// _ended is never set back, so one component checks at most one match, and a second result is only
// reported.
void MatchEndChecks::OnEnd(bool won) {
  if (_ended) {
    Report({"a second result arrived after the match ended"});
    return;
  }
  _ended = true;
  _cts = engine::CancellationSource{};
  CheckWhenSettledAsync(won, _cts.Token());
}

// Inactive panels are searched too, so one that is not open yet is still found. A missing panel
// counts as unsettled and lets the wait run to its limit.
bool MatchEndChecks::PanelSettled(bool won) const {
  if (won) {
    auto* panel = world().FindObjectOfType<LevelWinPanel>(true);
    return panel && panel->IsSettled();
  }
  auto* panel = world().FindObjectOfType<LevelLosePanel>(true);
  return panel && panel->IsSettled();
}

engine::Task<> MatchEndChecks::CheckWhenSettledAsync(bool won, engine::CancellationToken token) {
  float waited = 0;
  // Scaled time is counted: at a steady 60 frames a second and a time scale of 1 the limit of 10
  // takes about 600 frames, while frames at scale 0 add nothing.
  while (!PanelSettled(won) && waited < kSettleLimit) {
    co_await engine::NextFrame(token);
    waited += world().time().deltaTime();
  }
  std::vector<std::string> broken = CheckBattle(world());
  // Read only after the wait, so that the panel's save is included, and kept for the comparison in
  // OnDestroy.
  _after = ReadSaved(world());
  // Only the first failing stage is named, because an unsettled panel or an unreadable file would
  // make the comparison of counts meaningless.
  if (!PanelSettled(won)) {
    broken.push_back("the end panel did not settle the match");
  } else if (!_after) {
    broken.push_back("the saved file cannot be read back");
  } else {
    CheckCounts(*_after, "the saved file", broken);
    const ArenaProps* arena = BattleProperties::CurrentArenaProps.get();
    if (_before && arena) {
      GameData expected = Settled(*_before, *arena, won);
      const size_t i = static_cast<size_t>(expected.CurrentArenaIndex);
      // An arena missing from either list counts as equal, which leaves the other values to
      // decide.
      const bool sameArena = i >= expected.Arenas.size() || i >= _after->Arenas.size() ||
                             expected.Arenas[i].Trophies == _after->Arenas[i].Trophies;
      // A win worth 30 that was settled twice would show here as a total of 560 where 530 is
      // expected.
      if (expected.TotalTrophies != _after->TotalTrophies || !sameArena || expected.Coins != _after->Coins ||
          expected.Gems != _after->Gems || expected.IsGameplayTutorialCompleted != _after->IsGameplayTutorialCompleted)
        broken.push_back("the saved file does not show exactly one settlement of the match: expected " +
                         Counts(expected) + ", saved " + Counts(*_after));
    }
  }
  ++_checked;
  Report(broken);
  // Logged even when rules were broken: it says that the check ran to its end, not that it passed.
  engine::Log::Info("[MatchEndChecks] Match settled: {0}", won ? "won" : "lost");
}

void MatchEndChecks::Report(const std::vector<std::string>& broken) const {
  for (const std::string& rule : broken) engine::Log::Error("[MatchEndChecks] {0}", rule);
}

}  // namespace Quorvane
