/*
 * Prepares the state a battle needs when the run skips the boot scene and the menu. Register must
 * come before Prepare, which loads the registered services scene by name. Prepare then loads the
 * save, sets up the currency, hands the saved deck to PlayerDeckManager and writes the first
 * arena's settings into the static fields of BattleProperties.
 */
#include "Scenes/DirectStart.h"

#include "ArenaSystem/ArenaProps.h"
#include "Core/LocalDB.h"
#include "Currency/CurrencyManager.h"
#include "Deck/Player/PlayerDeckManager.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Interfaces/IMapUnit.h"
#include "Gameplay/Units/UnitRoster.h"
#include "Menu/Home/HomeMenu.h"
#include "Scenes/BootScene.h"
#include "Scenes/MenuUnitCatalogue.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace Quorvane {

void DirectStart::Register(engine::World& world) {
  world.RegisterScene(ServicesScene, [](engine::Scene& scene) { BootScene::BuildServices(scene); });
}

void DirectStart::Prepare(engine::World& world) {
  // The services move to the persistent scene as they are made; the scene they came in goes with
  // the first real scene's load.
  world.LoadSceneNow(ServicesScene);
  // The save is loaded first because the deck and arena steps below read it through LocalDB.
  if (LocalDB::Instance) LocalDB::Instance->LoadGameData();
  if (CurrencyManager::Instance) CurrencyManager::Instance->Init();
  DeckFromSave(world);
  FirstArena(world);
}

void DirectStart::DeckFromSave(engine::World& world) {
  GameData* data = LocalDB::Instance ? LocalDB::Instance->GameData() : nullptr;
  auto roster = UnitRoster::Load();
  if (!data || !roster || !PlayerDeckManager::Instance) {
    engine::Log::Error("[DirectStart] No save or no unit roster; the battle starts without the player's deck");
    return;
  }
  auto units = MenuUnitCatalogue::Build(world, *roster);
  std::vector<engine::Object*> deck;
  for (const SerializableGameUnits& record : data->Units) {
    if (!record.IsInUse) continue;
    // A saved id that has no unit in the catalogue is skipped, so the deck may come out shorter.
    // The others keep the order of the save.
    engine::Object* object = MenuUnitCatalogue::Find(units, record.Id);
    IMapUnit* unit = object ? object->GetComponent<IMapUnit>() : nullptr;
    if (!unit) continue;
    unit->SetCurrentLevel(record.Level);
    deck.push_back(object);
  }
  PlayerDeckManager::Instance->SetDeck(deck);
}

void DirectStart::FirstArena(engine::World& world) {
  const ArenaList arenas = ArenaProps::LoadAll();
  GameData* data = LocalDB::Instance ? LocalDB::Instance->GameData() : nullptr;
  // With no arena to use, BattleProperties keeps its earlier values.
  if (arenas.empty() || !arenas.front()) return;
  const ArenaProps& arena = *arenas.front();
  const int trophies = data && !data->Arenas.empty() ? data->Arenas.front().Trophies : 0;
  // A negative index means nothing was chosen, and the matching fields below are then left alone.
  // Both calls take the same random source, so keep their order if runs must repeat.
  const int k = UI::HomeMenu::ChooseMap(arena, trophies, world.random());
  const int i = UI::HomeMenu::ChooseBrain(arena, trophies, world.random());
  BattleProperties::CurrentArenaProps = arenas.front();
  if (k >= 0) {
    const size_t mk = static_cast<size_t>(k);
    BattleProperties::Map = arena.MapSceneReferences[mk];
    // The reward lists may be shorter than the map list: map 2 with only two coin rewards gives 0.
    BattleProperties::LevelPassCoinReward = mk < arena.CoinRewardsOnLevelPass.size() ? arena.CoinRewardsOnLevelPass[mk] : 0;
    BattleProperties::LevelPassGemReward = mk < arena.GemRewardsOnLevelPass.size() ? arena.GemRewardsOnLevelPass[mk] : 0;
  }
  if (i >= 0) BattleProperties::AIBrain = arena.AIBrains[static_cast<size_t>(i)];
  BattleProperties::TutorialCompleteCoinAmount = arena.TutorialCompleteCoinReward;
  BattleProperties::TutorialCompleteGemAmount = arena.TutorialCompleteGemReward;
  // Nothing was paid to get here.
  BattleProperties::EntryFee = 0;
}

}  // namespace Quorvane
