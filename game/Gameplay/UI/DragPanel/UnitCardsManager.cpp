/*
 * Deals units to the hand's cards and carries a press through to placement. Start collects the
 * deck, fills the cards and draws the preview. OnUnitCardClick begins a drag, Update follows the
 * pointer, and UnitCardRelease asks the drag controller to place the unit. A unit moves between
 * _deckUnits, _unitsOnPanel and _nextUnit: placing it returns it to the deck, the preview goes to
 * the freed card and a new preview is drawn.
 */
#include "Gameplay/UI/DragPanel/UnitCardsManager.h"

#include <algorithm>

#include "Core/GameData.h"
#include "Core/LocalDB.h"
#include "Deck/Player/PlayerDeckManager.h"
#include "Gameplay/GameResource/GameResourceManager.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/InputModule/UnitDragController.h"
#include "Gameplay/Interfaces/IMapUnit.h"
#include "Gameplay/UI/DragPanel/NextUnitCard.h"
#include "Gameplay/UI/DragPanel/UnitCard.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"
#include "engine/input/input.h"

namespace Quorvane {

void UnitCardsManager::Construct(const engine::Resolver& resolver) {
  // A manager that is already set is kept, and one that cannot be resolved stays null, which later
  // code checks for.
  if (!_playerDeckManager) _playerDeckManager = resolver.TryResolve<PlayerDeckManager>();
  if (!_gameResourceManager) _gameResourceManager = resolver.TryResolve<GameResourceManager>();
  _localDB = resolver.TryResolve<LocalDB>();
}

// Without saved data the tutorial counts as completed, so no card is locked.
bool UnitCardsManager::IsTutorialCompleted() const {
  const GameData* data = _localDB ? _localDB->GameData() : nullptr;
  return !data || data->IsGameplayTutorialCompleted;
}

void UnitCardsManager::Start() {
  if (_playerDeckManager) {
    const auto& units = _playerDeckManager->Units;
    for (size_t i = 0; i < _playerDeckManager->UnitTransforms.size(); ++i) {
      engine::Object* entry = _playerDeckManager->UnitTransforms[i].Get();
      IMapUnit* unit = i < units.size() ? units[i].Get() : nullptr;
      // The entry's own component stands in when Units is shorter or holds an empty handle at this
      // index.
      if (!unit && entry) unit = entry->GetComponent<IMapUnit>();
      if (unit) _deckUnits.push_back(unit);
    }
  }
  // Equality also warns because the preview needs a unit too: four cards take at least five.
  if (_deckUnits.size() <= _unitCards.size())
    engine::Log::Warning("[UnitCardsManager] The deck holds {0} units for {1} cards; some cards stay empty",
                         _deckUnits.size(), _unitCards.size());
  _counter = static_cast<int>(_unitCards.size()) - 1;
  for (auto& handle : _unitCards) {
    UnitCard* card = handle.Get();
    if (!card) continue;
    Listeners l{handle};
    // The returned ids are kept beside the card's handle so that OnDestroy can remove these
    // listeners, which capture this.
    l.click = card->OnClick.AddListener([this](UnitCard& c, IMapUnit& u) { OnUnitCardClick(c, u); });
    l.assign = card->AssignNewUnit.AddListener([this](UnitCard& c) { OnAssignNewUnit(c); });
    _listeners.push_back(l);
    AssignUnit(*card);
  }
  AssignNextUnit();
}

void UnitCardsManager::OnDestroy() {
  for (auto& l : _listeners)
    if (UnitCard* card = l.card.Get()) {
      card->OnClick.RemoveListener(l.click);
      card->AssignNewUnit.RemoveListener(l.assign);
    }
  _listeners.clear();
}

engine::Handle<IMapUnit> UnitCardsManager::TakeRandomFromDeck() {
  if (_deckUnits.empty()) return nullptr;
  int index = world().random().Range(0, static_cast<int>(_deckUnits.size()));
  engine::Handle<IMapUnit> unit = _deckUnits[index];
  // Removing the drawn unit keeps it from being dealt again while it is on a card or in the
  // preview.
  _deckUnits.erase(_deckUnits.begin() + index);
  return unit;
}

void UnitCardsManager::AssignUnit(UnitCard& unitCard) {
  bool tutorialDone = IsTutorialCompleted();
  unitCard.IsTutorialCompleted = tutorialDone;
  engine::Handle<IMapUnit> unit;
  if (tutorialDone) {
    unit = TakeRandomFromDeck();
  } else {
    // Card k takes entry H-1-k; a shorter deck leaves the first cards empty.
    if (_counter >= 0 && _counter < static_cast<int>(_deckUnits.size())) {
      // Counting down means that an erase never shifts an entry still to be taken. With four cards
      // and six units, entries 3, 2, 1 and 0 go out in turn; with two units, the first two cards
      // are cleared and the others take entries 1 and 0.
      unit = _deckUnits[_counter];
      _deckUnits.erase(_deckUnits.begin() + _counter);
    }
    // Lowered even when no entry was taken, so that later cards reach the indices that exist.
    --_counter;
  }
  if (!unit) {
    unitCard.Clear();
    return;
  }
  unitCard.SetUnitAssetReference(*unit);
  _unitsOnPanel.push_back(unit);
  unitCard.InitCard(*unit);
  if (!tutorialDone) {
    // The first card that gets a unit is the one the tutorial points at.
    unitCard.IsTutorialCard = _isTutorialCard;
    _isTutorialCard = false;
    unitCard.IsStillInTutorial = true;
  }
}

void UnitCardsManager::AssignNextUnit() {
  // Null when the deck is empty; OnAssignNewUnit then has nothing to deal.
  _nextUnit = TakeRandomFromDeck();
  NextUnitCard* preview = _nextUnitCard.Get();
  if (!preview || !_nextUnit) return;
  preview->SetUnitAssetReference(*_nextUnit);
  preview->InitContent(*_nextUnit);
}

engine::Vector3 UnitCardsManager::PointerPosition() const {
  engine::Vector2 p = const_cast<engine::World&>(world()).Service<engine::Input>().mousePosition();
  return {p.x, p.y, 0};
}

void UnitCardsManager::Update() {
  float amount = _gameResourceManager ? _gameResourceManager->PlayerResourceAmount : 0;
  bool tutorialDone = IsTutorialCompleted();
  for (auto& handle : _unitCards) {
    UnitCard* card = handle.Get();
    if (!card) continue;
    card->IsTutorialCompleted = tutorialDone;
    IMapUnit* unit = card->MapUnit();
    // A card without a unit is never affordable, so it stays masked.
    const bool affordable = unit && amount >= unit->Cost();
    // A card the first match locks looks as unpressable as one the player cannot pay.
    if (affordable && !card->IsLockedByTutorial())
      card->HideMask();
    else
      card->ShowMask();
    // Holds affordability alone, since Press tests the tutorial lock separately.
    card->DoesHaveEnoughResource = affordable;
  }
  UnitCard* held = _selectedUnitCard.Get();
  if (_isDragging && held) {
    // The last two samples are compared before a new one is taken, so a movement makes the card
    // grow one frame later.
    if ((_lastDragPos - _currentDragPos).SqrMagnitude() >= kSameSqrDistance) held->OnDrag();
    _lastDragPos = _currentDragPos;
    _currentDragPos = PointerPosition();
  }
  // Tested apart from the held card, so the drag also ends when that card no longer exists.
  if (_isDragging && world().Service<engine::Input>().GetMouseButtonUp(0)) {
    _isDragging = false;
    UnitCardRelease();
  }
}

void UnitCardsManager::OnUnitCardClick(UnitCard& unitCard, IMapUnit& unit) {
  // One card at a time: another card's press is undone, and the held card keeps its drag and unit.
  if (_isDragging && _selectedUnitCard) {
    if (_selectedUnitCard.Get() != &unitCard) unitCard.OnRelease(false);
    return;
  }
  _selectedUnitCard = unitCard;
  _isDragging = true;
  if (UnitDragController* drag = _unitDragController.Get()) drag->WarmUpUnit(unitCard, unit);
  // Equal positions mean that the press itself does not count as movement.
  _lastDragPos = PointerPosition();
  _currentDragPos = _lastDragPos;
  if (UnitDragController* drag = _unitDragController.Get())
    if (HexGraph* graph = drag->Graph()) graph->Highlight();
}

void UnitCardsManager::UnitCardRelease() {
  UnitDragController* drag = _unitDragController.Get();
  if (drag)
    if (HexGraph* graph = drag->Graph()) graph->UnHighlight();
  UnitCard* card = _selectedUnitCard.Get();
  // Without a drag controller nothing can be placed, and the card simply goes back.
  bool placed = drag && drag->TryCreateUnit();
  if (placed && card) {
    if (IMapUnit* unit = card->MapUnit()) {
      // Charged before OnRelease, which deals a new unit to the card and so changes what MapUnit
      // returns.
      if (_gameResourceManager) _gameResourceManager->PlayerResourceAmount -= unit->Cost();
      auto it = std::find_if(_unitsOnPanel.begin(), _unitsOnPanel.end(),
                             [unit](const engine::Handle<IMapUnit>& u) { return u.Get() == unit; });
      if (it != _unitsOnPanel.end()) {
        // Back in the deck before OnRelease draws the next preview, so the unit just placed can be
        // drawn again. With five units and four cards it is the only one left to draw.
        _deckUnits.push_back(*it);
        _unitsOnPanel.erase(it);
      }
    }
  }
  // A placed card raises AssignNewUnit inside this call, so OnAssignNewUnit has finished before
  // the selection is cleared.
  if (card) card->OnRelease(placed);
  _selectedUnitCard = nullptr;
}

void UnitCardsManager::OnAssignNewUnit(UnitCard& unitCard) {
  if (_nextUnit) {
    unitCard.SetUnitAssetReference(*_nextUnit);
    _unitsOnPanel.push_back(_nextUnit);
    unitCard.InitCard(*_nextUnit);
  } else {
    // A deck no longer than the hand has no preview to deal: the placed unit must not stay on the
    // card while it is also drawn into the preview.
    unitCard.Clear();
  }
  // Comes after the old preview has been dealt, because it overwrites _nextUnit. With four units
  // and four cards, the first placed unit becomes the preview here and is dealt at the next
  // placement.
  AssignNextUnit();
}

}  // namespace Quorvane
