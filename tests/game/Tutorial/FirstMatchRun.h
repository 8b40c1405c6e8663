#pragma once
#include "ArenaSystem/ArenaManager.h"
#include "Gameplay/GameResource/GameResourceManager.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/InputModule/UnitDragController.h"
#include "Gameplay/UI/DragPanel/UnitCard.h"
#include "Gameplay/UI/DragPanel/UnitCardsManager.h"
#include "TutorialRun.h"
#include "TutorialSystem/GameplayTutorialPanel.h"
#include "TutorialSystem/TutorialManager.h"
#include "engine/render/camera.h"

namespace Quorvane::testing {

// A first match reached through the menu's Play, with the player's hand driven by the pointer.
struct FirstMatchRun : TutorialRun {
  bool Frozen() { return world().time().timeScale() == 0; }
  UnitCardsManager* Hand() { return Find<UnitCardsManager>(); }
  UnitCard* FirstCard() { return Hand()->UnitCards().front().Get(); }
  UnitDragController* Drag() { return Find<UnitDragController>(); }
  GameplayTutorialPanel* Hint() { return Find<GameplayTutorialPanel>(); }

  void Play() {
    auto* arenas = Find<ArenaManager>();
    ASSERT_NE(arenas, nullptr);
    Tap(arenas->_playButton.Get());
    ASSERT_TRUE(h.StepUntil([&] { return SceneName() == Constants::GameScene; }, 120));
  }
  // Steps until the freeze; false if it never came.
  bool StepToFreeze(int maxFrames = 64 * 40) { return h.StepUntil([&] { return Frozen(); }, maxFrames); }

  engine::Vector2 ScreenOf(engine::Vector3 world) {
    engine::Vector3 s = engine::Camera::main(this->world())->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // Presses the card, drags it over the map and lets go where the tile shows under the finger.
  void DragCardTo(UnitCard& card, const engine::Transform& tile) {
    engine::Vector2 from = Centre(*card.Rect());
    engine::Vector2 to = ScreenOf(tile.position()) - engine::Vector2{0, 100};
    h.input().PointerDown(from);
    h.Step();
    for (int i = 1; i <= 8; ++i) {
      h.input().PointerMove(from + (to - from) * (static_cast<float>(i) / 8));
      h.Step();
    }
    h.input().PointerUp(to);
    h.Step(2);
  }
};

}  // namespace Quorvane::testing
