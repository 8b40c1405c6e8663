#pragma once
// A battle with a small map, a player deck of buildings, a hand of four cards and the drag, seen
// through a camera looking down on the map.
#include "../Structures/StructureFixture.h"
#include "Deck/Player/PlayerDeckManager.h"
#include "Gameplay/InputModule/UnitDragController.h"
#include "Gameplay/UI/DragPanel/NextUnitCard.h"
#include "Gameplay/UI/DragPanel/UnitCard.h"
#include "Gameplay/UI/DragPanel/UnitCardsManager.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane::testing {

struct HandWorld : StructureWorld {
  static constexpr int kRows = 4;
  UnitCardsManager* hand = nullptr;
  UnitDragController* drag = nullptr;
  engine::Camera* camera = nullptr;
  std::vector<IMapUnit*> deck;

  // kinds: one building kind per deck entry, each with its own pool; costs in order.
  void Build(const std::vector<float>& costs, bool tutorialDone = true) {
    db->GameData()->IsGameplayTutorialCompleted = tutorialDone;
    Open(StructureGrid(4, kRows));
    // Without headquarters nothing opens tiles: the player may build on its own half.
    for (auto& n : graph->AllNodes)
      if (n && n->IsPlayerNode) graph->AvailableStructureHexNodes(true).Add(*n);
    engine::Object& cam = h.world().CreateObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setRotation(engine::Quaternion::Euler(90, 0, 0));
    cam.transform().setPosition({0, 40, 0});
    camera = &cam.AddComponent<engine::Camera>();
    camera->orthographicSize = 15;
    camera->SetPixelSize(1080, 1920);
    engine::Object& deckParent = h.world().CreateObject("Deck");
    deckParent.SetActive(false);
    auto& deckManager = h.world().CreateObject("PlayerDeck").AddComponent<PlayerDeckManager>();
    for (size_t i = 0; i < costs.size(); ++i) {
      StructureUnitProps props = TowerProps();
      props.Cost = costs[i];
      engine::Template t = Building("Tower" + std::to_string(i), props);
      StructurePool(true, t);
      engine::Object& entry = h.world().Instantiate(t, &deckParent.transform());
      deckManager.UnitTransforms.push_back(entry);
      deckManager.Units.push_back(entry.GetComponent<IMapUnit>());
      deck.push_back(entry.GetComponent<IMapUnit>());
    }
    engine::Object& handObject = h.world().CreateObject("Hand");
    drag = &handObject.AddComponent<UnitDragController>();
    hand = &handObject.AddComponent<UnitCardsManager>();
    hand->_playerDeckManager = deckManager;
    hand->_unitDragController = drag;
    drag->_unitCardsManager = hand;
    engine::Object& canvas = h.world().CreateObject("Canvas");
    auto& canvasRect = canvas.AddComponent<engine::RectTransform>();
    for (int i = 0; i < 4; ++i) {
      engine::Object& c = h.world().CreateObject("Card", &canvas.transform());
      c.AddComponent<engine::RectTransform>();
      hand->_unitCards.push_back(c.AddComponent<UnitCard>());
    }
    (void)canvasRect;
    hand->_nextUnitCard = h.world().CreateObject("Next").AddComponent<NextUnitCard>();
    scope->Inject(handObject);
    // The map was announced before the hand existed.
    Broker<MapCreateEvent>().Publish(MapCreateEvent(graph));
    h.Step();
  }

  void StartMatch() {
    Broker<MapBakeCompleteEvent>().Publish(MapBakeCompleteEvent{});
    Broker<GameStartEvent>().Publish(GameStartEvent{});
  }

  engine::Input& In() { return h.world().Service<engine::Input>(); }

  // Where the finger goes so that the drag picks this tile.
  engine::Vector2 FingerOver(HexNodeBehaviour& tile) {
    engine::Vector3 at = camera->WorldToScreenPoint({tile.Coords.WorldX, 1.6f, tile.Coords.WorldZ});
    return drag->FingerFor({at.x, at.y});
  }

  // Presses the card and drags it to the finger point, then lifts the finger.
  void DragCardTo(UnitCard& card, engine::Vector2 finger) {
    In().PointerDown({10, 10});
    h.Step();
    card.Press();
    In().PointerMove(finger);
    h.Step(3);
    In().PointerUp(finger);
    h.Step();
  }

  HexNodeBehaviour& FreePlayerTile() {
    for (auto& n : graph->AvailablePlayerStructureHexNodesList())
      if (n && n->UnitsOnHex.empty()) return *n;
    ADD_FAILURE() << "no free player tile";
    return Tile(0);
  }
};

}  // namespace Quorvane::testing
