/*
 * Sets up what a menu test needs: an engine harness, a loaded save, the long-lived services and an
 * empty scene with its own scope. The constructor creates the services first, then loads the scene
 * and registers the save, currency, deck and tab event brokers in the scope. Tests then adjust the
 * save, create objects inside Build and step the harness. The helpers edit the save in memory,
 * while Saved reads the file, so a change shows there only once something has saved it.
 */
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Core/AudioManager.h"
#include "Core/LocalDB.h"
#include "Core/VibrationManager.h"
#include "Currency/CurrencyManager.h"
#include "Deck/Player/PlayerDeckManager.h"
#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/StructureUnit.h"
#include "Menu/MenuEvents/BaseUpgradeTabOpenEvent.h"
#include "Menu/MenuEvents/DeckTabOpenEvent.h"
#include "Menu/MenuEvents/HomeTabOpenEvent.h"
#include "Menu/MenuEvents/LeaderboardTabOpenEvent.h"
#include "Menu/MenuEvents/ShopTabOpenEvent.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/di/scope.h"
#include "engine/platform/haptics.h"
#include "engine/testing/harness.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/common/TestFiles.h"

namespace Quorvane::testing {

// The process-wide services over a fresh save, and an empty scene whose scope holds the menu's
// brokers and services. Make the scene's objects inside Build so they are injected.
struct MenuTestWorld {
  // Owns the world that the pointers below lead into; they are plain pointers and are valid only
  // while this harness lives.
  engine::testing::Harness h;
  LocalDB* db = nullptr;
  CurrencyManager* currency = nullptr;
  AudioManager* audio = nullptr;
  VibrationManager* vibration = nullptr;
  PlayerDeckManager* deck = nullptr;
  engine::AudioSource* music = nullptr;
  engine::Scene* scene = nullptr;
  engine::Scope* scope = nullptr;

  MenuTestWorld(std::vector<std::string> units, std::vector<std::string> starter, int arenas) {
    engine::World& w = h.world();
    // Haptics still list what was played with rumble off, which the button tests count.
    w.Service<engine::Haptics>().setRumbleEnabled(false);
    db = &w.CreateObject("LocalDB").AddComponent<LocalDB>();
    // Comes before the load, so the ids and the arena count are known when the save is read. Both
    // lists are moved from and must not be used after this.
    db->Configure(std::move(units), std::move(starter), arenas);
    db->LoadGameData();
    // Changed in memory after the load, so tests start with the three switches on whatever the
    // save held.
    db->GameData()->IsAudioOn = db->GameData()->IsMusicOn = db->GameData()->IsVibrationOn = true;
    currency = &w.CreateObject("Currency").AddComponent<CurrencyManager>();
    currency->LocalDB = db;
    currency->Init();
    auto& a = w.CreateObject("Audio");
    audio = &a.AddComponent<AudioManager>();
    audio->_audioSource = &a.AddComponent<engine::AudioSource>();
    music = &w.CreateObject("Music", &a.transform()).AddComponent<engine::AudioSource>();
    // Gives the music source something to play, so tests can tell playing from stopped.
    music->clip = engine::AudioClip::Tone("music", 200, 200, 30);
    audio->_backgroundMusicSource = music;
    vibration = &w.CreateObject("Vibration").AddComponent<VibrationManager>();
    deck = &w.CreateObject("PlayerDeckManager").AddComponent<PlayerDeckManager>();
    // The callback fills in scope while LoadSceneNow runs, so scope must not be used before that
    // call. It keeps this pointer, so the fixture has to stay at the same address if the scene is
    // loaded again.
    w.RegisterScene("MenuTest", [this](engine::Scene& s) { scope = &engine::Scope::Install(s); });
    scene = w.LoadSceneNow("MenuTest");
    scope->RegisterInstance(*db);
    scope->RegisterInstance(*currency);
    scope->RegisterInstance(*deck);
    // Publish and the tests' subscriptions find their broker through the scope, so a new tab event
    // needs its own line here.
    scope->RegisterBroker<BaseUpgradeTabOpenEvent>();
    scope->RegisterBroker<ShopTabOpenEvent>();
    scope->RegisterBroker<LeaderboardTabOpenEvent>();
    scope->RegisterBroker<HomeTabOpenEvent>();
    scope->RegisterBroker<DeckTabOpenEvent>();
    h.Step(2);  // the audio and vibration switches come from the save
  }

  template <class F>
  void Build(F&& fn) {
    h.world().Build(*scene, fn);
  }
  // Sends a default-constructed event, so this suits event types that can be made without
  // arguments.
  template <class E>
  void Publish() {
    scope->Resolve<engine::Broker<E>>()->Publish(E{});
  }

  engine::RectTransform& Ui(const std::string& name, engine::RectTransform* parent = nullptr) {
    return engine::CreateUiObject(h.world(), name, parent);
  }

  // The save as written to the file.
  nlohmann::json Saved() const { return nlohmann::json::parse(ReadFile(h.dataDir() / "GameData.json")); }

  // Init runs again so the currency manager takes up the new amount.
  void SetCoins(int coins) {
    db->GameData()->Coins = coins;
    currency->Init();
  }
  void SetGems(int gems) {
    db->GameData()->Gems = gems;
    currency->Init();
  }
  // Returns a reference into the save's own list, so edits change the save. Do not keep it while
  // records are added or removed.
  SerializableGameUnits& Record(const std::string& id) {
    for (auto& r : db->GameData()->Units)
      if (r.Id == id) return r;
    // A mistyped id stops the test with its name instead of handing back a wrong record.
    throw std::runtime_error("no record " + id);
  }

  // Catalogue objects stay inactive, as in the menu: they only carry their unit's data.
  BattleUnit& Walker(const std::string& id, std::vector<int> costs, int maxLevel, std::vector<float> damage = {},
                     std::vector<float> health = {}, float speed = 0) {
    engine::Object& o = h.world().CreateObjectIn(*scene, id);
    // Switched off before the unit component is added, so the component does not start out on an
    // active object.
    o.SetActive(false);
    auto& unit = o.AddComponent<BattleUnit>();
    unit._id = id;
    unit._battleUnitProps.Name = id;
    unit._battleUnitProps.UpgradeCosts = std::move(costs);
    unit._battleUnitProps.MaxLevel = maxLevel;
    unit._battleUnitProps.Damage = std::move(damage);
    unit._battleUnitProps.Health = std::move(health);
    unit._battleUnitProps.Speed = speed;
    // A fixed cost, separate from UpgradeCosts; Building uses 5, so the two kinds can be told
    // apart.
    unit._battleUnitProps.Cost = 3;
    return unit;
  }
  // Takes health before damage, while Walker takes damage before health. Both are lists of floats,
  // so swapped arguments compile without a warning.
  StructureUnit& Building(const std::string& id, std::vector<int> costs, int maxLevel, std::vector<float> health = {},
                          std::vector<float> damage = {}, const std::string& generates = "", float spawnTime = 0) {
    engine::Object& o = h.world().CreateObjectIn(*scene, id);
    o.SetActive(false);
    auto& unit = o.AddComponent<StructureUnit>();
    unit._id = id;
    unit._structureUnitProps.Name = id;
    unit._structureUnitProps.UpgradeCosts = std::move(costs);
    unit._structureUnitProps.MaxLevel = maxLevel;
    unit._structureUnitProps.Health = std::move(health);
    unit._structureUnitProps.Damage = std::move(damage);
    unit._structureUnitProps.UnitReference = generates;
    // Worked out from the argument: naming a unit id turns generation on, and leaving it out turns
    // it off.
    unit._structureUnitProps.CanGenerateUnit = !generates.empty();
    unit._structureUnitProps.UnitGenerationCooldown = spawnTime;
    unit._structureUnitProps.Cost = 5;
    return unit;
  }
};

}  // namespace Quorvane::testing
