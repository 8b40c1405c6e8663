/*
 * Runs the home tab and turns a press of Play into a battle. Construct stores the brokers and
 * managers that Awake then subscribes to and reads; Awake also paints trophies, locks and
 * guided-upgrade masks from the save, and Start follows with the arena progress. Opening another
 * tab deactivates the menu's object, and the home event refreshes the trophies and activates it
 * again. Play passes its checks before it takes the fee, then hands the match to the battle scene
 * through the static BattleProperties.
 */
#include "Menu/Home/HomeMenu.h"

#include <string>

#include "ArenaSystem/ArenaManager.h"
#include "ArenaSystem/ArenaPanel.h"
#include "ArenaSystem/ArenaProgressController.h"
#include "ArenaSystem/ArenaProps.h"
#include "Core/AudioManager.h"
#include "Core/LocalDB.h"
#include "Core/Utils/Constants.h"
#include "Currency/CurrencyManager.h"
#include "Gameplay/AI/AIBrain.h"
#include "Gameplay/Common/BattleProperties.h"
#include "Gameplay/Units/UnitPools.h"
#include "Menu/Common/SceneLookup.h"
#include "Menu/MenuEvents/BaseUpgradeTabOpenEvent.h"
#include "Menu/MenuEvents/DeckTabOpenEvent.h"
#include "Menu/MenuEvents/HomeTabOpenEvent.h"
#include "Menu/MenuEvents/LeaderboardTabOpenEvent.h"
#include "Menu/MenuEvents/ShopTabOpenEvent.h"
#include "Menu/TabNavigatorPanel.h"
#include "TutorialSystem/TutorialManager.h"
#include "engine/async/waits.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Quorvane::UI {

namespace {

void SetActive(const engine::Handle<engine::Object>& o, bool on) {
  if (auto* obj = o.Get()) obj->SetActive(on);
}

}  // namespace

void HomeMenu::Construct(const engine::Resolver& resolver) {
  _baseUpgradeTabOpenEventSubscriber = resolver.Resolve<engine::Broker<BaseUpgradeTabOpenEvent>>();
  _shopTabOpenEventSubscriber = resolver.Resolve<engine::Broker<ShopTabOpenEvent>>();
  _homeTabOpenEventSubscriber = resolver.Resolve<engine::Broker<HomeTabOpenEvent>>();
  _leaderboardTabOpenEventSubscriber = resolver.Resolve<engine::Broker<LeaderboardTabOpenEvent>>();
  _deckTabOpenEventSubscriber = resolver.Resolve<engine::Broker<DeckTabOpenEvent>>();
  _arenaManager = resolver.Resolve<ArenaManager>();
  _localDB = resolver.Resolve<LocalDB>();
}

void HomeMenu::Awake() {
  // Falls back to the static instance when the resolver gave no database; the later reads of the
  // save all go through this handle.
  if (!_localDB) _localDB = LocalDB::Instance;
  if (AudioManager::Instance) AudioManager::Instance->PlayMusic(0.7f);
  _arenaProgressController = SceneLookup::Find<ArenaProgressController>(*this);
  // The handlers capture this, so each subscription goes into _disposable, which OnDestroy
  // disposes. They are made here once and not per activation, so a hidden menu still hears the
  // home event that brings it back.
  if (auto* b = _baseUpgradeTabOpenEventSubscriber)
    b->Subscribe([this](const BaseUpgradeTabOpenEvent& e) { OnBaseUpgradeOpen(e); }).AddTo(_disposable);
  if (auto* b = _shopTabOpenEventSubscriber)
    b->Subscribe([this](const ShopTabOpenEvent& e) { OnShopOpen(e); }).AddTo(_disposable);
  if (auto* b = _homeTabOpenEventSubscriber)
    b->Subscribe([this](const HomeTabOpenEvent& e) { OnHomeOpen(e); }).AddTo(_disposable);
  if (auto* b = _leaderboardTabOpenEventSubscriber)
    b->Subscribe([this](const LeaderboardTabOpenEvent& e) { OnLeaderboardOpen(e); }).AddTo(_disposable);
  if (auto* b = _deckTabOpenEventSubscriber)
    b->Subscribe([this](const DeckTabOpenEvent& e) { OnDeckOpen(e); }).AddTo(_disposable);
  gameObject().SetActive(true);
  // Without a save the menu shows 0 trophies and keeps both tabs locked, and neither guided step
  // below starts.
  const GameData* data = _localDB ? _localDB->GameData() : nullptr;
  if (auto* t = _totalTrophiesText.Get()) t->setText(std::to_string(data ? data->TotalTrophies : 0));
  UnitPools::Flush();
  const bool d = data && data->IsGameplayTutorialCompleted;
  SetActive(DeckLockedIcon, !d);
  SetActive(BaseLockedIcon, !d);
  SetActive(DeckIcon, d);
  SetActive(BaseIcon, d);
  if (auto* b = DeckTab.Get()) b->setInteractable(d);
  if (auto* b = BaseTab.Get()) b->setInteractable(d);
  TabNavigatorPanel* tabs = SceneLookup::Find<TabNavigatorPanel>(*this);
  // Both masks start hidden whatever state the scene left them in; the guided steps below turn one
  // on again where it is needed.
  if (tabs) {
    SetActive(tabs->DeckMask, false);
    SetActive(tabs->BaseMask, false);
  }
  // The guided upgrades: the deck step shows its mask once its hand appears, the headquarters step
  // at once. The two exclude each other. A mask only ever shows beside its step's hand: with no
  // guided step running there is nothing to point at, and a mask alone would darken the menu.
  if (data && data->IsGameplayTutorialCompleted && !data->IsDeckCardUpgradeTutorialCompleted) {
    if (TutorialManager::Instance) TutorialManager::Instance->ShowDeckUpgradeTutorial(*this);
    // Not awaited: the routine sits out its delay while Awake goes on.
    ActivateDeckMaskAsync();
  }
  if (data && data->IsDeckCardUpgradeTutorialCompleted && !data->IsBaseUpgradeTutorialCompleted) {
    if (TutorialManager::Instance) TutorialManager::Instance->ShowBaseUpgradeTutorial(*this);
    // Asked after the tutorial call above, since that call may be what brings up the hand.
    if (tabs && tabs->IsHandShown(tabs->_baseHandIcon)) SetActive(tabs->BaseMask, true);
  }
  if (CurrencyManager::Instance) CurrencyManager::Instance->UpdateCoinsAndGems();
}

engine::Task<> HomeMenu::ActivateDeckMaskAsync() {
  co_await engine::Delay(kDeckMaskDelay);
  TabNavigatorPanel* tabs = SceneLookup::Find<TabNavigatorPanel>(*this);
  const GameData* data = _localDB ? _localDB->GameData() : nullptr;
  // Everything is looked up again after the wait, because in those 3.2 s the panel may have gone,
  // the hand may not have appeared or the player may have finished the deck upgrade.
  if (!tabs || !tabs->IsHandShown(tabs->_deckHandIcon) || !data || data->IsDeckCardUpgradeTutorialCompleted) co_return;
  SetActive(tabs->DeckMask, true);
  engine::Handle<engine::Image> dimmer = tabs->DeckDimmer;
  // Alpha drops to 0 first so the dimmer fades in from clear to 0.917 over 0.2 s. The setter
  // captures a handle and looks the image up at each step, and the link ties the tween to the
  // image's object.
  if (auto* d = dimmer.Get()) {
    d->setAlpha(0);
    engine::TweenManager::Of(world())
        .To([dimmer](float a) {
          if (auto* image = dimmer.Get()) image->setAlpha(a);
        },
            0.0f, kDeckDimmerAlpha, 0.2f)
        .SetLink(d->gameObject());
  }
}

void HomeMenu::Start() {
  if (auto* progress = _arenaProgressController.Get()) progress->TryShowArenaProgress();
}

void HomeMenu::OnHomeOpen(const HomeTabOpenEvent&) {
  // Read afresh, since Awake paints the total only once and the save may have changed while
  // another tab was open.
  const GameData* data = _localDB ? _localDB->GameData() : nullptr;
  if (auto* t = _totalTrophiesText.Get()) t->setText(std::to_string(data ? data->TotalTrophies : 0));
  gameObject().SetActive(true);
}

// Deactivates the object but leaves the subscriptions in place; OnHomeOpen reverses it.
void HomeMenu::Hide() { gameObject().SetActive(false); }

// Scans the whole list without stopping at the first miss, so a later match replaces an earlier
// one. With thresholds {0, 100, 50}, 60 trophies give index 2, and so do 120, although 100 is the
// highest threshold reached.
int HomeMenu::LastReached(const std::vector<int>& thresholds, int trophies) {
  int chosen = -1;
  for (size_t k = 0; k < thresholds.size(); ++k)
    if (trophies >= thresholds[k]) chosen = static_cast<int>(k);
  return chosen;
}

// Returns an index into MapSceneReferences, or -1 when the arena has no maps, which Play refuses.
// With three maps and MapTrophies {0, 50, 100}, 70 trophies pick map 1. If no threshold is
// reached, or the one reached has no map (index 3 of three maps), the choice falls back to map 0,
// not to the last one.
int HomeMenu::ChooseMap(const ArenaProps& props, int trophies, engine::Random& random) {
  const int n = static_cast<int>(props.MapSceneReferences.size());
  if (n == 0) return -1;
  if (props.IsMapsRandom) return random.Range(0, n);
  int k = LastReached(props.MapTrophies, trophies);
  return k >= 0 && k < n ? k : 0;
}

// Follows the same rules as ChooseMap but with its own list, thresholds and random flag, so the
// opponent's index need not match the map's.
int HomeMenu::ChooseBrain(const ArenaProps& props, int trophies, engine::Random& random) {
  const int n = static_cast<int>(props.AIBrains.size());
  if (n == 0) return -1;
  if (props.IsAIsRandom) return random.Range(0, n);
  int i = LastReached(props.AITrophies, trophies);
  return i >= 0 && i < n ? i : 0;
}

bool HomeMenu::Play() {
  ArenaManager* arenas = _arenaManager.Get();
  LocalDB* db = _localDB.Get();
  GameData* data = db ? db->GameData() : nullptr;
  ArenaPanel* panel = arenas ? arenas->ArenaPanel.Get() : nullptr;
  std::shared_ptr<const ArenaProps> props = panel ? panel->CurrentArenaProps() : nullptr;
  if (!data || !props) {
    engine::Log::Error("[HomeMenu] Play has no centred arena or no save; the match is not started");
    return false;
  }
  const int current = data->CurrentArenaIndex;
  // The range test must come before the lookup in Arenas; the negative case is caught first
  // because the cast would turn it into a huge index.
  if (current < 0 || static_cast<size_t>(current) >= data->Arenas.size() ||
      !data->Arenas[static_cast<size_t>(current)].IsUnlocked) {
    engine::Log::Error("[HomeMenu] The current arena {0} is not an unlocked arena; the match is not started", current);
    return false;
  }
  const size_t index = static_cast<size_t>(current);
  // Compares pointers, not contents: the panel's centred arena must be the very object the manager
  // lists at the saved index, or the fee and rewards of one arena would be mixed with the trophies
  // of another.
  if (index >= arenas->ArenaProps().size() || arenas->ArenaProps()[index] != props) {
    engine::Log::Error("[HomeMenu] The centred arena is not the current arena; the match is not started");
    return false;
  }
  // Stops a second press between the scene request and the scene change from paying again. Refused
  // presses leave the flag false, so the player can try once more.
  if (_playStarted) {
    engine::Log::Info("[HomeMenu] The match is already starting; Play is ignored");
    return false;
  }
  // The trophies won in this arena, not the total shown on the menu, drive both choices.
  const int t = data->Arenas[index].Trophies;
  engine::Random& random = world().random();
  const int k = ChooseMap(*props, t, random);
  const int i = ChooseBrain(*props, t, random);
  if (k < 0 || i < 0) {
    engine::Log::Error("[HomeMenu] The arena '{0}' has no map or no opponent; the match is not started", props->Name);
    return false;
  }
  CurrencyManager* currency = CurrencyManager::Instance;
  // Comes after the other checks because it takes the coins: nothing below can refuse the match,
  // so no fee is paid for a battle that does not start.
  if (!currency || !currency->TryBuyWithCoins(props->EntryFee)) {
    engine::Log::Warning("[HomeMenu] {0} coins do not pay the entry fee of {1}; the match is not started",
                         currency ? currency->Coins : 0, props->EntryFee);
    return false;
  }
  const size_t mk = static_cast<size_t>(k);
  BattleProperties::Map = props->MapSceneReferences[mk];
  // Rewards are matched to maps by index, and a list shorter than the maps pays 0 for the rest:
  // map 2 with two coin rewards gives no coins.
  BattleProperties::LevelPassCoinReward = mk < props->CoinRewardsOnLevelPass.size() ? props->CoinRewardsOnLevelPass[mk] : 0;
  BattleProperties::LevelPassGemReward = mk < props->GemRewardsOnLevelPass.size() ? props->GemRewardsOnLevelPass[mk] : 0;
  BattleProperties::TutorialCompleteCoinAmount = props->TutorialCompleteCoinReward;
  BattleProperties::TutorialCompleteGemAmount = props->TutorialCompleteGemReward;
  BattleProperties::EntryFee = props->EntryFee;
  _playStarted = true;
  db->SaveGameData();
  BattleProperties::AIBrain = props->AIBrains[static_cast<size_t>(i)];
  engine::Log::Info("Map: {0}", BattleProperties::Map);
  engine::Log::Info("AI: {0}", BattleProperties::AIBrain->Id);
  BattleProperties::CurrentArenaProps = props;
  engine::Log::Info("Entry Fee: {0}", BattleProperties::EntryFee);
  if (AudioManager::Instance) AudioManager::Instance->StopMusicImmediate();
  // Requested last, once BattleProperties holds the whole match and the save is written.
  world().LoadScene(Constants::GameScene);
  return true;
}

}  // namespace Quorvane::UI
