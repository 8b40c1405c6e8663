/*
 * Assembles the boot scene: the game's services, the loading screen and the Bootstrapper that is
 * given both. The save database is set up first, from data files that supply the unit ids, the
 * starter deck, the arena count and the highest level each record may hold. A data file that
 * cannot be used yields an empty or zero value, so building carries on. The lifetime scope is
 * created last, when the Bootstrapper's references are filled in.
 */
#include "Scenes/BootScene.h"

#include <set>

#include "Core/AssetFile.h"
#include "Core/AudioManager.h"
#include "Core/Bootstrapper.h"
#include "Core/BootstrapperLifetimeScope.h"
#include "Core/FacebookSDK.h"
#include "Core/GameAnalyticsInitializer.h"
#include "Core/LocalDB.h"
#include "Core/VibrationManager.h"
#include "Currency/CurrencyManager.h"
#include "Deck/DeckCollection.h"
#include "Deck/Player/PlayerDeckManager.h"
#include "TutorialSystem/TutorialManager.h"
#include "Core/UI/UiFactory.h"
#include "Gameplay/Units/UnitRoster.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

namespace {

constexpr const char* kCatalogue = "data/UnitCatalogue.json";
constexpr const char* kStarterDeck = "data/StarterDeck.json";
constexpr const char* kArenas = "data/Arenas.json";

// The unit catalogue's ids in order; duplicates are refused, keeping the first.
std::vector<std::string> CatalogueIds() {
  // The set only answers whether an id was seen, while the vector keeps the file's order: a, b, a
  // becomes a, b. An unreadable file or a bad list gives an empty result.
  std::vector<std::string> ids;
  auto j = AssetFile::Read(kCatalogue);
  if (!j || !AssetFile::StringList(*j, "Units", ids, kCatalogue)) return {};
  std::set<std::string> seen;
  std::vector<std::string> unique;
  for (auto& id : ids) {
    if (seen.insert(id).second)
      unique.push_back(id);
    else
      AssetFile::Refuse(kCatalogue, "Units", "lists the unit id '" + id + "' twice; the second is ignored");
  }
  return unique;
}

// Counts the entries without looking inside them. A missing file or an Arenas value that is not a
// list gives 0.
int ArenaCount() {
  auto j = AssetFile::Read(kArenas);
  if (!j) return 0;
  auto it = j->find("Arenas");
  if (it == j->end() || !it->is_array()) {
    AssetFile::Refuse(kArenas, "Arenas", "must be a list of arenas");
    return 0;
  }
  return static_cast<int>(it->size());
}

// The levels each saved record may hold, from the unit data that loaded.
SaveLimits Limits() {
  SaveLimits limits;
  // The slot count is a constant, so it is set even when the roster fails to load. The other
  // limits then keep the defaults of SaveLimits.
  limits.DeckSlots = PlayerDeckManager::kDeckSlots;
  auto roster = UnitRoster::Load();
  if (!roster) return limits;
  // Find is used without a null check because the ids come from the same roster.
  for (const std::string& id : roster->Ids()) limits.UnitMaxLevels[id] = roster->Find(id)->MaxLevel();
  if (roster->HasBase()) {
    const BaseUnitProps& base = roster->Base();
    // Levels count from zero, so the highest is one less than the number of levels: 10 levels give
    // a maximum of 9.
    limits.CoinGenMaxLevel = base.CoinGenLevelCount() - 1;
    limits.HealthMaxLevel = base.HealthLevelCount() - 1;
    limits.AttackMaxLevel = base.AttackLevelCount() - 1;
  }
  return limits;
}

// Gives each service an object of its own, named for it, and returns the component so the caller
// can connect it.
template <class T>
T& Service(engine::Scene& scene, const char* name) {
  return scene.CreateObject(name).AddComponent<T>();
}

}  // namespace

BootScene::Services BootScene::BuildServices(engine::Scene& scene) {
  // The database comes first because the currency manager below is given a pointer to it.
  auto& db = Service<LocalDB>(scene, "LocalDB");
  auto deck = DeckCollection::Load(kStarterDeck);
  // A starter deck that does not load becomes an empty card list, and the database is configured
  // all the same.
  db.Configure(CatalogueIds(), deck ? deck->Cards : std::vector<std::string>{}, ArenaCount());
  db.SetLimits(Limits());

  auto& currency = Service<CurrencyManager>(scene, "CurrencyManager");
  currency.LocalDB = &db;

  auto& audio = Service<AudioManager>(scene, "AudioManager");
  // Effects and music use separate sources, so the looping track has its own clip and settings.
  // The music source sits on a child object and the effects source on the manager's own.
  auto& effects = audio.gameObject().AddComponent<engine::AudioSource>();
  auto& music = scene.CreateObject("BackgroundMusic", &audio.transform()).AddComponent<engine::AudioSource>();
  music.clip = scene.world().Service<engine::AudioSystem>().Clip("music");
  music.loop = true;
  audio._audioSource = &effects;
  audio._backgroundMusicSource = &music;

  Service<VibrationManager>(scene, "VibrationManager");
  Service<PlayerDeckManager>(scene, "PlayerDeckManager");
  Service<FacebookSDK>(scene, "FacebookSDK");
  Service<GameAnalyticsInitializer>(scene, "GameAnalytics");
  Service<TutorialManager>(scene, "TutorialManager");

  // Only these two are returned, since the Bootstrapper holds direct references to them.
  return {&db, &currency};
}

namespace {

void BuildLoadingScreen(engine::Scene& scene, Bootstrapper& boot) {
  engine::RectTransform& canvas = UiFactory::Canvas(scene, "LoadingCanvas");
  UiFactory::Image(UiFactory::Stretch(canvas, "Background"), engine::Color::FromBytes(24, 34, 56));
  UiFactory::Label(UiFactory::Rect(canvas, "Title", {0.5f, 0.6f}, {0, 0}, {900, 200}), "Quorvane", 120,
                   engine::Color::FromBytes(250, 214, 102), engine::TextAnchor::MiddleCenter, true);
  auto& frame = UiFactory::Rect(canvas, "LoadingBar", {0.5f, 0.3f}, {0, 0}, {760, 56});
  UiFactory::Image(frame, engine::Color::FromBytes(10, 14, 26), UiFactory::Rounded(frame, 24));
  // The fill is 736 by 36 inside a 760 by 56 frame, which leaves a border of 12 units at the sides
  // and 10 above and below.
  auto& fillRect = UiFactory::Rect(frame, "Fill", {0.5f, 0.5f}, {0, 0}, {736, 36});
  auto& fill = UiFactory::Image(fillRect, engine::Color::FromBytes(92, 200, 110), UiFactory::Icon(fillRect, "square"));
  fill.type = engine::Image::Type::Filled;
  fill.fillMethod = engine::Image::FillMethod::Horizontal;
  // The Bootstrapper gets the fill image itself, so it can show progress through the fill amount
  // without resizing anything.
  boot.FillBar = &fill;
  UiFactory::Label(UiFactory::Rect(canvas, "Loading", {0.5f, 0.3f}, {0, -80}, {600, 60}), "Loading...", 40,
                   engine::Color::FromBytes(200, 208, 224));
}

}  // namespace

void BootScene::Build(engine::Scene& scene) {
  // The Bootstrapper is created first but stays unconnected until the services and the loading bar
  // exist.
  auto& boot = scene.CreateObject("Bootstrapper").AddComponent<Bootstrapper>();
  Services services = BuildServices(scene);
  boot.LocalDB = services.localDB;
  boot.CurrencyManager = services.currency;
  BuildLoadingScreen(scene, boot);
  // The scope takes the Bootstrapper, so it is made only after the database, currency manager and
  // fill bar have been assigned. The scene then owns the scope.
  scene.SetServices(std::make_unique<BootstrapperLifetimeScope>(boot));
}

}  // namespace Quorvane
