// The unit a player drags from the hand, in the battle Play opens: see-through while held over the
// map, at full colour once placed, and never ghosted when its pool hands the same copy out again.
#include "JourneyFixture.h"

#include <functional>

#include "Gameplay/GhostFaderSystem/GhostFader.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/InputModule/UnitDragController.h"
#include "Gameplay/UI/DragPanel/UnitCard.h"
#include "Gameplay/UI/DragPanel/UnitCardsManager.h"
#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/PlayerUnitsParent.h"
#include "Gameplay/Units/StructureUnit.h"
#include "Gameplay/Units/StructureUnitPool.h"
#include "Gameplay/Units/UnitPools.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace Quorvane::testing {
namespace {

struct GhostDrag : JourneyFixture {
  UnitDragController& Drag() { return *h.world().FindObjectOfType<UnitDragController>(); }
  HexGraph& Graph() { return *Drag().Graph(); }

  // The first card of the hand whose unit passes the test, once it can be paid for.
  UnitCard* CardOf(const std::function<bool(IMapUnit&)>& kind) {
    UnitCard* found = nullptr;
    for (auto& c : h.world().FindObjectOfType<UnitCardsManager>()->UnitCards()) {
      if (UnitCard* card = c.Get(); card && card->MapUnit() && kind(*card->MapUnit())) found = card;
    }
    if (found) {
      EXPECT_TRUE(h.StepUntil([&] { return found->DoesHaveEnoughResource; }, h.FramesFor(20)));
    }
    return found;
  }
  HexNodeBehaviour* FreeTile() {
    HexNodeBehaviour* tile = nullptr;
    for (auto& node : Graph().AvailablePlayerStructureHexNodesList())
      if (HexNodeBehaviour* n = node.Get(); n && n->UnitsOnHex.empty())
        if (!tile || n->Coords.WorldZ > tile->Coords.WorldZ) tile = n;
    return tile;
  }
  static engine::Vector2 Centre(UnitCard& card) {
    auto c = card.Rect()->GetWorldCorners();
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  // Presses the card and moves the finger so that the drag shows the unit on the tile.
  IMapUnit* HoldOver(UnitCard& card, HexNodeBehaviour& tile) {
    engine::Vector2 from = Centre(card);
    engine::Vector2 to = Drag().FingerFor(OnScreen({tile.Coords.WorldX, 1.6f, tile.Coords.WorldZ}));
    h.input().PointerDown(from);
    h.Step();
    for (int i = 1; i <= 6; ++i) {
      h.input().PointerMove(from + (to - from) * (i / 6.0f));
      h.Step();
    }
    return Drag().CurrentUnit();
  }
  void Release() {
    h.input().PointerUp(h.input().mousePosition());
    h.Step(3);
  }

  static bool AllGhosted(const engine::Object& unit, const engine::MaterialRef& ghost) {
    auto renderers = unit.GetComponentsInChildren<engine::MeshRenderer>(true);
    if (renderers.empty()) return false;
    for (engine::MeshRenderer* r : renderers)
      for (const auto& m : r->sharedMaterials())
        if (m != ghost) return false;
    return true;
  }
  static bool NoneGhosted(const engine::Object& unit, const engine::MaterialRef& ghost) {
    for (engine::MeshRenderer* r : unit.GetComponentsInChildren<engine::MeshRenderer>(true))
      for (const auto& m : r->sharedMaterials())
        if (m == ghost) return false;
    return true;
  }
  // Read from the picture just written.
  engine::Color Pixel(const std::string& picture, engine::Vector2 at) {
    Picture(picture);
    return device->ReadPixel(static_cast<int>(at.x), static_cast<int>(at.y));
  }
};

TEST_F(GhostDrag, AHeldUnitShowsSeeThroughOverTheMapAndAtFullColourOncePlaced) {
  BootToMenu(true);
  PlayToMatch();
  struct Kind {
    const char* name;
    const char* picture;
    std::function<bool(IMapUnit&)> is;
  };
  const Kind kinds[] = {
      {"building", "battle-held-building", [](IMapUnit& u) { return dynamic_cast<StructureUnit*>(&u) != nullptr; }},
      {"walking unit", "battle-held-walker", [](IMapUnit& u) { return dynamic_cast<BattleUnit*>(&u) != nullptr; }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    UnitCard* card = CardOf(kind.is);
    ASSERT_NE(card, nullptr) << "the starter hand holds a " << kind.name;
    HexNodeBehaviour* tile = FreeTile();
    ASSERT_NE(tile, nullptr);
    IMapUnit* held = HoldOver(*card, *tile);
    ASSERT_NE(held, nullptr);
    engine::Object& unit = held->gameObject();
    auto* fader = unit.GetComponent<GhostFader>();
    ASSERT_NE(fader, nullptr) << "the unit's template carries the fader";
    ASSERT_TRUE(unit.activeInHierarchy()) << "the held unit shows over the map";
    EXPECT_TRUE(fader->IsGhosted());
    EXPECT_TRUE(AllGhosted(unit, fader->ghostMaterial)) << "every part of the held unit is see-through";
    engine::Vector2 body = OnScreen(unit.transform().position() + engine::Vector3{0, 0.5f, 0});
    engine::Color ghosted = Pixel(kind.picture, body);

    Release();
    ASSERT_TRUE(h.StepUntil([&] { return !fader->IsGhosted(); }, h.FramesFor(1))) << "placed, it is solid";
    EXPECT_TRUE(NoneGhosted(unit, fader->ghostMaterial));
    engine::Color solid = Pixel(std::string(kind.picture) + "-placed", body);
    // The ghost's pale wash lifts red over the side's blue body; the placed body is its own blue.
    EXPECT_GT(ghosted.r, solid.r + 0.1f) << "ghosted " << ghosted.r << " solid " << solid.r;
    EXPECT_GT(solid.b, solid.r) << "the placed body shows the player's colour";
  }
}

TEST_F(GhostDrag, AUnitDroppedBackOnTheHandReturnsToItsPoolAndComesOutSolid) {
  BootToMenu(true);
  PlayToMatch();
  UnitCard* card = CardOf([](IMapUnit& u) { return dynamic_cast<StructureUnit*>(&u) != nullptr; });
  ASSERT_NE(card, nullptr);
  HexNodeBehaviour* tile = FreeTile();
  ASSERT_NE(tile, nullptr);
  auto* copy = dynamic_cast<StructureUnit*>(HoldOver(*card, *tile));
  ASSERT_NE(copy, nullptr);
  auto* fader = copy->GetComponent<GhostFader>();
  ASSERT_TRUE(fader && fader->IsGhosted());
  // Back over the hand and let go: no placement, the copy goes back to its pool.
  h.input().PointerMove(Centre(*card));
  h.Step(2);
  Release();
  StructureUnitPool* pool = UnitPools::FindStructureUnitPool(true, copy->Id());
  ASSERT_NE(pool, nullptr);
  ASSERT_TRUE(pool->Holds(*copy)) << "the unplaced copy waits in its pool again";

  // Handed out again, the same copy shows at full colour.
  auto& parent = h.world().FindObjectOfType<PlayerUnitsParent>()->transform();
  StructureUnit* again = nullptr;
  for (int i = pool->ReadyCount(); i > 0 && again != copy; --i)
    again = pool->GetStructureUnit(parent, {}, engine::Quaternion::Identity(), 0);
  ASSERT_EQ(again, copy);
  copy->gameObject().SetActive(true);
  EXPECT_FALSE(fader->IsGhosted());
  EXPECT_TRUE(NoneGhosted(copy->gameObject(), fader->ghostMaterial));
}

}  // namespace
}  // namespace Quorvane::testing
