#pragma once
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"
#include "engine/messaging/broker.h"
#include "engine/render/sprite.h"

namespace engine {
class Image;
class Object;
class RectTransform;
}  // namespace engine

namespace Quorvane {

struct BaseUpgradeTabOpenEvent;
struct HomeTabOpenEvent;
struct ShopTabOpenEvent;
struct LeaderboardTabOpenEvent;
struct DeckTabOpenEvent;
class TabElevator;
class TabNotificationManager;

// The bar of five tabs. A press marks the tab's button, clears its badge, raises it and publishes
// its open message; the content panels show and hide themselves on those messages.
class TabNavigatorPanel : public engine::Component, public engine::Injectable {
 public:
  using Rect = engine::Handle<engine::RectTransform>;
  using Img = engine::Handle<engine::Image>;

  Rect _baseUpgradeTab, _homeTab, _shopTab, _leaderboardTab, _deckUpgradeTab;
  Img _baseUpgradeButtonPanel, _homeButtonPanel, _shopButtonPanel, _leaderboardButtonPanel, _deckUpgradeButtonPanel;
  engine::Sprite _activeTabSprite, _inactiveTabSprite;
  engine::Handle<TabElevator> _tabElevator;
  Rect _baseHandIcon, _deckHandIcon;
  engine::Handle<engine::Object> DeckMask, BaseMask;
  Img DeckDimmer;

  engine::RectTransform* BaseHandIcon() const { return _baseHandIcon.Get(); }
  engine::RectTransform* DeckHandIcon() const { return _deckHandIcon.Get(); }
  static bool IsHandShown(const Rect& hand);
  // Takes both guided-upgrade masks off, as when their step ends.
  void HideMasks();

  void Construct(const engine::Resolver& resolver) override;
  void Awake() override;

  void OpenBaseUpgradePanel();
  void OpenHomePanel();
  void OpenShopPanel();
  void OpenLeaderboardPanel();
  void OpenDeckPanel();

 private:
  void MarkActive(const Img& pressed);
  void Raise(const Rect& tab);
  // Hides a tutorial hand and its mask: opening the tab ends what they pointed at.
  static void HideHand(const Rect& hand, const engine::Handle<engine::Object>& mask);

  engine::Broker<BaseUpgradeTabOpenEvent>* _baseUpgradeTabOpenEventPublisher = nullptr;
  engine::Broker<HomeTabOpenEvent>* _homeTabOpenEventPublisher = nullptr;
  engine::Broker<ShopTabOpenEvent>* _shopTabOpenEventPublisher = nullptr;
  engine::Broker<LeaderboardTabOpenEvent>* _leaderboardTabOpenEventPublisher = nullptr;
  engine::Broker<DeckTabOpenEvent>* _deckTabOpenEventPublisher = nullptr;
  engine::Handle<TabNotificationManager> _tabNotificationManager;
};

}  // namespace Quorvane
