#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/core/world.h"
#include "engine/di/entry_points.h"
#include "engine/math/vector.h"
#include "engine/messaging/broker.h"
#include "engine/messaging/subscription.h"
#include "engine/tween/tween.h"

namespace engine {
class Object;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace Quorvane {

struct BaseUpgradeTabOpenEvent;
struct HomeTabOpenEvent;
struct ShopTabOpenEvent;
struct LeaderboardTabOpenEvent;
struct DeckTabOpenEvent;
class CollectionRow;
class DeckCard;
class IMapUnit;
class LocalDB;
class PlayerDeckManager;
class TabNotificationManager;
class UpgradeCardPopup;

// The deck tab: the deck slots, the collection in rows of four, and per arena the reward units still
// locked. Pressing a card opens the upgrade popup; equipping from it enters equip mode, where the
// next deck card pressed is swapped with the chosen collection unit.
class DeckMenu : public engine::Component, public engine::Injectable {
 public:
  using ObjectRef = engine::Handle<engine::Object>;

  std::vector<engine::Handle<DeckCard>> DeckCards;
  std::vector<engine::Handle<DeckCard>> UnusedCards;
  std::vector<engine::Handle<CollectionRow>> CollectionRows;
  // The unit catalogue: one object per unit kind, each carrying its map unit.
  std::vector<ObjectRef> AllUnits;
  engine::Template CollectionRowRef;
  engine::Handle<engine::RectTransform> UnusedDeckCardParent;
  ObjectRef EquipPanel;
  engine::Handle<DeckCard> _equipCard;
  engine::Handle<engine::RectTransform> _arrow;
  engine::Handle<engine::ScrollRect> scrollRect;
  std::vector<ObjectRef> ActiveUnits, InactiveUnits;
  // Per arena a, the reward unit objects that unlock once arena a + 1 is unlocked.
  std::vector<std::vector<ObjectRef>> ArenaRewards;
  std::vector<ObjectRef> ArenaCardHolders, ArenaCardHolderParents;
  engine::Template LockedCardRef;
  ObjectRef TutorialMask;

  bool IsEquipping() const { return _isEquipping; }
  IMapUnit* SelectedUnit() const { return _selectedUnit.Get(); }
  IMapUnit* UnequippedUnit() const { return _unequippedUnit.Get(); }

  void Construct(const engine::Resolver& resolver) override;
  void Awake() override;
  void OnDestroy() override;

  void OnDeckOpen();
  void OnHidingTab();
  void OnClick(DeckCard* selectedDeckCard, IMapUnit* unit, bool isInDeck);
  void OnEquip(DeckCard* equippedDeckCard, IMapUnit* unit, int currentLevel, int maxLevel, bool isInDeck);
  void CancelEquip();
  void LockScroll();
  void UnlockScroll();
  void StartBounce();
  void StopBounce();

 private:
  void Init();
  void Swap(IMapUnit& equipped, IMapUnit& replaced);
  void HandDeckOver();
  void ShowCard(DeckCard& card, IMapUnit& unit, float frameScale, bool isInDeck);
  void ApplyBadgeRule();

  LocalDB* _localDB = nullptr;
  PlayerDeckManager* _playerDeckManager = nullptr;
  engine::Handle<UpgradeCardPopup> _upgradeCardPopup;
  engine::Broker<BaseUpgradeTabOpenEvent>* _baseUpgradeTabOpenEventSubscriber = nullptr;
  engine::Broker<ShopTabOpenEvent>* _shopTabOpenEventSubscriber = nullptr;
  engine::Broker<HomeTabOpenEvent>* _homeTabOpenEventSubscriber = nullptr;
  engine::Broker<LeaderboardTabOpenEvent>* _leaderboardTabOpenEventSubscriber = nullptr;
  engine::Broker<DeckTabOpenEvent>* _deckTabOpenEventSubscriber = nullptr;
  engine::DisposableBag _disposable;
  int _equipListener = 0;
  engine::Handle<TabNotificationManager> _tabNotificationManager;

  std::vector<engine::Handle<IMapUnit>> _activeUnits, _inactiveUnits;
  engine::Handle<IMapUnit> _selectedUnit, _unequippedUnit;
  bool _isEquipping = false;
  engine::Sequence _bounceSequence;
  engine::Vector2 _startPos;
};

}  // namespace Quorvane
