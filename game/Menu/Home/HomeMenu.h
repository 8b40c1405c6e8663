#pragma once
#include <vector>

#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"
#include "engine/messaging/broker.h"
#include "engine/messaging/subscription.h"

namespace engine {
class Button;
class Object;
class Random;
class Text;
}  // namespace engine

namespace Quorvane {

class ArenaManager;
class LocalDB;
struct ArenaProps;
struct BaseUpgradeTabOpenEvent;
struct DeckTabOpenEvent;
struct HomeTabOpenEvent;
struct LeaderboardTabOpenEvent;
struct ShopTabOpenEvent;

namespace UI {

class ArenaProgressController;

// The home tab: starts the menu music, clears the last battle's unit pools, shows the total trophies,
// locks the deck and headquarters tabs until the first match is won, and plays what the last match
// earned. Play starts a match in the centred arena.
class HomeMenu : public engine::Component, public engine::Injectable {
 public:
  engine::Handle<engine::Text> _totalTrophiesText;
  engine::Handle<engine::Object> DeckLockedIcon, DeckIcon, BaseLockedIcon, BaseIcon;
  engine::Handle<engine::Button> DeckTab, BaseTab;

  void Construct(const engine::Resolver& resolver) override;
  void Awake() override;
  // Every component of the scene exists by now.
  void Start() override;
  void OnDestroy() override { _disposable.Dispose(); }

  void OnHomeOpen(const HomeTabOpenEvent&);
  void OnDeckOpen(const DeckTabOpenEvent&) { Hide(); }
  void OnBaseUpgradeOpen(const BaseUpgradeTabOpenEvent&) { Hide(); }
  void OnShopOpen(const ShopTabOpenEvent&) { Hide(); }
  void OnLeaderboardOpen(const LeaderboardTabOpenEvent&) { Hide(); }

  // 3.2 s: when the deck step shows its hand.
  static constexpr float kDeckMaskDelay = 3.2f;
  static constexpr float kDeckDimmerAlpha = 0.917f;
  engine::Task<> ActivateDeckMaskAsync();

  // Fills BattleProperties for the centred arena, takes the entry fee, saves and asks for the battle.
  // Refuses (false, nothing changed) when the arena is locked or the fee cannot be paid.
  bool Play();

  // The last index whose threshold the trophies reach, in list order (the list need not be sorted);
  // -1 when none is reached.
  static int LastReached(const std::vector<int>& thresholds, int trophies);
  static int ChooseMap(const ArenaProps& props, int trophies, engine::Random& random);
  static int ChooseBrain(const ArenaProps& props, int trophies, engine::Random& random);

 private:
  void Hide();

  engine::Broker<BaseUpgradeTabOpenEvent>* _baseUpgradeTabOpenEventSubscriber = nullptr;
  engine::Broker<ShopTabOpenEvent>* _shopTabOpenEventSubscriber = nullptr;
  engine::Broker<HomeTabOpenEvent>* _homeTabOpenEventSubscriber = nullptr;
  engine::Broker<LeaderboardTabOpenEvent>* _leaderboardTabOpenEventSubscriber = nullptr;
  engine::Broker<DeckTabOpenEvent>* _deckTabOpenEventSubscriber = nullptr;
  engine::Handle<ArenaManager> _arenaManager;
  engine::Handle<LocalDB> _localDB;
  engine::Handle<ArenaProgressController> _arenaProgressController;
  engine::DisposableBag _disposable;
  // The fee is paid once; the scene load that follows ends this menu.
  bool _playStarted = false;
};

}  // namespace UI
}  // namespace Quorvane
