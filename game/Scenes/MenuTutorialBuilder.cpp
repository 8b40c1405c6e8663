/*
 * Creates the pieces of the guided deck and headquarters upgrades: dimmers with a hole, hands, and
 * the controller holding the buttons that belong to each. OnTop layers the tab dimmers and the
 * hands by giving each a nested canvas with its own sorting order. The dimmers and hands start
 * hidden and are not raycast targets, so taps pass through them. BuildButtonLocks works on
 * finished tabs and has to run after MenuTabsBuilder::BuildAll.
 */
#include "Scenes/MenuTutorialBuilder.h"

#include "Core/UI/CutoutMaskUI.h"
#include "Core/UI/InverseRectMask.h"
#include "Core/UI/UiFactory.h"
#include "Menu/Base/BaseMenu.h"
#include "Menu/Deck/DeckCard.h"
#include "Menu/Deck/DeckMenu.h"
#include "TutorialSystem/TutorialButtonController.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/cutout_image.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

namespace {
const engine::Color kDim{0, 0, 0, 0.6f};
// Large enough to cover the screen from any tab.
constexpr engine::Vector2 kScreenCover{6000, 6000};

// Gives null for an empty handle or a destroyed button, which lets BuildButtonLocks leave out the
// button and its hand together.
engine::RectTransform* RectOf(const engine::Handle<engine::Button>& button) {
  engine::Button* b = button.Get();
  return b ? &b->rectTransform() : nullptr;
}
}  // namespace

void MenuTutorialBuilder::OnTop(engine::RectTransform& rect, int order) {
  auto& canvas = rect.gameObject().AddComponent<engine::Canvas>();
  // Without the override the nested canvas would sort with its parent, and the order set next
  // would have no effect.
  canvas.overrideSorting = true;
  canvas.setSortingOrder(order);
}

engine::Object& MenuTutorialBuilder::TabCutout(engine::RectTransform& tab, const char* name, engine::Image*& dimmer) {
  engine::RectTransform& hole = UiFactory::Stretch(tab, name);
  hole.gameObject().AddComponent<engine::RectMask2D>();
  // Reaches 3000 each way from the tab's centre. An outermost tab is 432 from the middle of the
  // 1080 wide bar, so the bar's far edge is 972 away and well covered.
  engine::RectTransform& cover = UiFactory::Rect(hole, "Dimmer", {0.5f, 0.5f}, {0, 0}, kScreenCover);
  OnTop(cover, kDimmerOrder);
  auto& image = cover.gameObject().AddComponent<CutoutMaskUI>();
  image.setColor(kDim);
  image.raycastTarget = false;
  dimmer = &image;
  hole.gameObject().SetActive(false);
  return hole.gameObject();
}

engine::Object& MenuTutorialBuilder::HoleOver(engine::RectTransform& parent, engine::RectTransform& target) {
  engine::RectTransform& rt = UiFactory::Stretch(parent, "TutorialMask");
  auto& image = rt.gameObject().AddComponent<engine::CutoutImage>();
  image.raycastTarget = false;
  auto& mask = rt.gameObject().AddComponent<InverseRectMask>();
  mask._dimColor = kDim;
  mask._cornerRadiusUV = 0.012f;
  mask._featherUV = 0.01f;
  mask._paddingPixels = {12, 12};
  mask._targetRect = &target;
  mask._canvas = parent.gameObject().GetComponentInParent<engine::Canvas>();
  rt.gameObject().SetActive(false);
  return rt.gameObject();
}

engine::RectTransform& MenuTutorialBuilder::HandUnder(engine::RectTransform& target) {
  // Centred 40 below the target's bottom edge and 90 high, so the fingertip end overlaps the
  // target by 5.
  engine::RectTransform& rt = UiFactory::Rect(target, "TutorialHand", {0.5f, 0.0f}, {0, -40}, {90, 90});
  UiFactory::Image(rt, engine::Color::White(), UiFactory::Icon(rt, "hand")).raycastTarget = false;
  OnTop(rt);
  rt.gameObject().SetActive(false);
  return rt;
}

TutorialButtonController& MenuTutorialBuilder::BuildButtonLocks(engine::Scene& scene,
                                                                 const MenuTabsBuilder::Built& tabs) {
  auto& locks = scene.CreateObject("TutorialButtonController").AddComponent<TutorialButtonController>();
  locks.DeckTutorialButtons.emplace_back(tabs.bar.deckTab);
  locks.BaseTutorialButtons.emplace_back(tabs.bar.baseTab);
  // The guided card is the first deck slot; the guided headquarters upgrade is its resource track.
  DeckCard* first = tabs.deck && !tabs.deck->DeckCards.empty() ? tabs.deck->DeckCards.front().Get() : nullptr;
  // With no deck, no card slot or no live button, the deck list holds the tab alone and its hand
  // stays unset. The headquarters block below follows the same rule.
  if (engine::RectTransform* upgrade = first ? RectOf(first->UpgradeButton) : nullptr) {
    locks.DeckTutorialButtons.emplace_back(first->UpgradeButton);
    locks.HandIconInDeckUpgrade = &HandUnder(*upgrade);
  }
  if (engine::RectTransform* upgrade = tabs.base ? RectOf(tabs.base->CoinGen.UpgradeButton) : nullptr) {
    locks.BaseTutorialButtons.emplace_back(tabs.base->CoinGen.UpgradeButton);
    locks.HandIconInBaseUpgrade = &HandUnder(*upgrade);
  }
  return locks;
}

}  // namespace Quorvane
