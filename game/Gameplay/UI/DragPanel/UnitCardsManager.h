#pragma once
#include <vector>

#include "Gameplay/Interfaces/IMapUnit.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"
#include "engine/math/vector.h"

namespace Quorvane {

class GameResourceManager;

class LocalDB;
class NextUnitCard;
class PlayerDeckManager;
class UnitCard;
class UnitDragController;

// The hand: deals the player's deck onto the cards, previews the next card, greys out the cards the
// player cannot pay for, follows the held card and, on release, has the unit placed, pays for it
// and deals the card the previewed unit. Every deck unit is in exactly one place: the draw pile,
// on a card, or in the preview; so the deck must be longer than the hand.
class UnitCardsManager : public engine::Component, public engine::Injectable {
 public:
  // Engine vector equality: closer than this (squared) counts as not moved.
  static constexpr float kSameSqrDistance = 9.99999944e-11f;

  // Designer wiring, in hand order.
  std::vector<engine::Handle<UnitCard>> _unitCards;
  engine::Handle<NextUnitCard> _nextUnitCard;
  engine::Handle<UnitDragController> _unitDragController;
  engine::Handle<PlayerDeckManager> _playerDeckManager;
  engine::Handle<GameResourceManager> _gameResourceManager;

  const std::vector<engine::Handle<UnitCard>>& UnitCards() const { return _unitCards; }
  const std::vector<engine::Handle<IMapUnit>>& DeckUnits() const { return _deckUnits; }
  const std::vector<engine::Handle<IMapUnit>>& UnitsOnPanel() const { return _unitsOnPanel; }
  IMapUnit* NextUnit() const { return _nextUnit.Get(); }
  UnitCard* SelectedUnitCard() const { return _selectedUnitCard.Get(); }
  bool IsDragging() const { return _isDragging; }
  bool IsTutorialCompleted() const;

  void AssignUnit(UnitCard& unitCard);
  void AssignNextUnit();
  void OnUnitCardClick(UnitCard& unitCard, IMapUnit& unit);
  void OnAssignNewUnit(UnitCard& unitCard);
  void UnitCardRelease();

  void Construct(const engine::Resolver& resolver) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Listeners {
    engine::Handle<UnitCard> card;
    int click = 0, assign = 0;
  };

  engine::Handle<IMapUnit> TakeRandomFromDeck();
  engine::Vector3 PointerPosition() const;

  engine::Handle<LocalDB> _localDB;
  std::vector<engine::Handle<IMapUnit>> _deckUnits;
  std::vector<engine::Handle<IMapUnit>> _unitsOnPanel;
  engine::Handle<IMapUnit> _nextUnit;
  engine::Handle<UnitCard> _selectedUnitCard;
  bool _isDragging = false;
  engine::Vector3 _lastDragPos, _currentDragPos;
  int _counter = 0;
  bool _isTutorialCard = true;
  std::vector<Listeners> _listeners;
};

}  // namespace Quorvane
