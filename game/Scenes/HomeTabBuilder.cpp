/*
 * Lays out the home tab in code and passes its labels, buttons and panels to the components that
 * drive it. Build makes the tab with its menu, then the arena manager, then the carousel, and last
 * the widgets below it, storing the ones the manager needs in its fields as they are made. Labels
 * with changing content start empty or at zero, because nothing here computes a value. The
 * returned pointers let the caller do its own wiring.
 */
#include "Scenes/HomeTabBuilder.h"

#include "ArenaSystem/ArenaManager.h"
#include "ArenaSystem/ArenaPanel.h"
#include "Core/UI/BackgroundCover.h"
#include "Menu/Common/ArenaCellSizeController.h"
#include "Menu/Common/HorizontalSnapScroll.h"
#include "Menu/Home/HomeMenu.h"
#include "Scenes/ArenaCardBuilder.h"
#include "Core/UI/UiFactory.h"
#include "Scenes/MenuButtons.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace Quorvane {

namespace {

using engine::Color;

// The label is anchored to the middle of its parent and pos is added to that, so a y of -420
// counts from the centre and not from an edge.
engine::Text& Label(engine::RectTransform& parent, const char* name, engine::Vector2 pos, engine::Vector2 size,
                    int fontSize, const char* text) {
  auto& rt = UiFactory::Rect(parent, name, {0.5f, 0.5f}, pos, size);
  return UiFactory::Label(rt, text, fontSize, Color::White(), engine::TextAnchor::MiddleCenter, true);
}

// Nests three objects: the scroll area that takes the drag, a viewport that clips, and the content
// that holds the cards and moves. The scroll view and the snapping sit together on the outer
// object and are given the same viewport and content, so they work on one and the same row.
HorizontalSnapScroll& Carousel(engine::RectTransform& parent, const ArenaList& arenas, ArenaManager& manager) {
  auto& scrollRect = UiFactory::Rect(parent, "ArenaCarousel", {0.5f, 0.5f}, {0, 100}, {1080, 940});
  // A clear image so a drag anywhere on the carousel reaches the scroll view.
  UiFactory::Image(scrollRect, Color(0, 0, 0, 0));
  auto& viewport = UiFactory::Stretch(scrollRect, "Viewport");
  viewport.setPivot({0, 0.5f});
  viewport.gameObject().AddComponent<engine::RectMask2D>();
  auto& content = engine::CreateUiObject(parent.world(), "Content", &viewport);
  // The anchors span the viewport's height at its left edge and the size adds nothing to it, so
  // the content is exactly as tall as the viewport. The width of 1080 is a starting value; the
  // fitter below replaces it with the grid's preferred width.
  content.setAnchors({0, 0}, {0, 1});
  content.setPivot({0, 0.5f});
  content.setAnchoredPosition({0, 0});
  content.setSizeDelta({1080, 0});
  auto& grid = content.gameObject().AddComponent<engine::GridLayoutGroup>();
  grid.constraint = engine::GridLayoutGroup::Constraint::FixedRowCount;
  grid.constraintCount = 1;
  grid.startAxis = engine::GridLayoutGroup::StartAxis::Vertical;
  grid.childAlignment = engine::TextAnchor::MiddleLeft;
  // A card is as tall as the carousel but narrower: in a width of 1080, a centred card of 778
  // leaves 302, or 151 on each side.
  grid.cellSize = {778, 940};
  auto& fitter = content.gameObject().AddComponent<engine::ContentSizeFitter>();
  fitter.horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  auto& sizing = content.gameObject().AddComponent<ArenaCellSizeController>();
  sizing.grid = &grid;
  sizing.viewport = &viewport;

  // Panels are appended in arena order, so a panel's place in the manager's list matches both the
  // arena's index and the index its card was built with. With no arenas the row stays empty.
  for (size_t i = 0; i < arenas.size(); ++i)
    manager._arenaPanels.emplace_back(&ArenaCardBuilder::Build(content, static_cast<int>(i)));

  auto& scroll = scrollRect.gameObject().AddComponent<engine::ScrollRect>();
  scroll.content = &content;
  scroll.viewport = &viewport;
  scroll.vertical = false;
  auto& snap = scrollRect.gameObject().AddComponent<HorizontalSnapScroll>();
  snap.scrollRect = &scroll;
  snap.viewport = &viewport;
  snap.content = &content;
  snap.grid = &grid;
  snap.firePreviewWhileDragging = true;
  return snap;
}

}  // namespace

HomeTabBuilder::Result HomeTabBuilder::Build(engine::RectTransform& parent, const ArenaList& arenas,
                                             BackgroundCover* background) {
  Result result;
  auto& tab = UiFactory::Stretch(parent, "HomeTab");
  // Lifts the lower edge by 200. Children anchored to the tab's middle move up with it by half of
  // that, 100, compared with the parent's middle.
  tab.setOffsetMin({0, 200});
  auto& home = tab.gameObject().AddComponent<UI::HomeMenu>();
  result.homeMenu = &home;

  auto& trophies = UiFactory::Rect(tab, "TotalTrophies", {0.5f, 1.0f}, {0, -200}, {300, 90});
  UiFactory::Image(trophies, Color::FromBytes(12, 18, 32, 220), UiFactory::Rounded(trophies, 40));
  auto& trophyIcon = UiFactory::Rect(trophies, "Icon", {0.0f, 0.5f}, {50, 0}, {70, 70});
  UiFactory::Image(trophyIcon, Color::FromBytes(255, 196, 40), UiFactory::Icon(trophyIcon, "trophy"));
  auto& trophyText = UiFactory::Rect(trophies, "TotalTrophiesText", {0.5f, 0.5f}, {35, 0}, {200, 80});
  home._totalTrophiesText = &UiFactory::Label(trophyText, "0", 50, Color::White(), engine::TextAnchor::MiddleLeft, true);

  auto& manager = engine::CreateUiObject(parent.world(), "ArenaManager", &tab).gameObject().AddComponent<ArenaManager>();
  manager._arenaProps = arenas;
  manager._homeMenu = &home;
  manager.BackgroundCover = background;
  result.arenaManager = &manager;
  // The manager has to exist by now, because the carousel writes its cards' panels straight into
  // it.
  result.carousel = &Carousel(tab, arenas, manager);

  auto& targets = Label(tab, "Targets", {0, -420}, {900, 70}, 48, "");
  manager._targets = &targets;
  // Has the same place and size as the label above but is its sibling, not its parent, so
  // switching this object off does not by itself hide the text.
  auto& targetsPanel = UiFactory::Rect(tab, "TargetsPanel", {0.5f, 0.5f}, {0, -420}, {900, 70});
  manager._targetsPanel = &targetsPanel.gameObject();

  auto& fee = UiFactory::Rect(tab, "EntryFee", {0.5f, 0.5f}, {0, -510}, {560, 84});
  manager._entryFee = &fee.gameObject();
  manager._entryFeeImg = &UiFactory::Image(fee, Color::White(), UiFactory::Rounded(fee, 36));
  manager._entryFeeImg->setColor(Color::White());
  auto& feeIcon = UiFactory::Rect(fee, "EntryFeeCoin", {1.0f, 0.5f}, {-50, 0}, {64, 64});
  UiFactory::Image(feeIcon, Color::FromBytes(255, 204, 64), UiFactory::Icon(feeIcon, "coin"));
  manager._entryCoinIcon = &feeIcon.gameObject();
  // The text sits 30 left of the middle to leave room for the coin, which is anchored to the right
  // edge.
  auto& feeText = UiFactory::Rect(fee, "EntryFeeText", {0.5f, 0.5f}, {-30, 0}, {460, 70});
  manager._entryFeeText = &UiFactory::Label(feeText, "", 42, Color::FromBytes(20, 24, 40), engine::TextAnchor::MiddleCenter, true);

  auto& playRect = UiFactory::Rect(tab, "PlayButton", {0.5f, 0.5f}, {0, -660}, {560, 170});
  UiFactory::Image(playRect, Color::FromBytes(70, 200, 90), UiFactory::Rounded(playRect, 56));
  auto& play = MenuButtons::Pressable(playRect, ButtonClick::ButtonAnimationType::Breathing);
  manager._playButton = &play;
  Label(playRect, "PlayLabel", {0, 0}, {520, 130}, 84, "PLAY");
  auto& locked = Label(playRect, "LockedLabel", {0, 0}, {520, 150}, 40, "");
  // Shares the middle of the button with the PLAY label, so it starts inactive and PLAY alone
  // shows at first.
  locked.gameObject().SetActive(false);
  return result;
}

}  // namespace Quorvane
