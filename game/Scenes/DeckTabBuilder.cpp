/*
 * Lays out the scrolling deck tab and the separate card upgrade popup, and fills the fields of
 * their DeckMenu and UpgradeCardPopup components. The tab stacks the deck slots, the collection
 * and one reward section per arena in a column whose height follows its contents. The deck cards
 * are built at once, while collection rows and locked cards are handed over as templates along
 * with the parents they belong to. The equip panel and the popup are built complete and then
 * hidden. Button presses reach the components through handles.
 */
#include "Scenes/DeckTabBuilder.h"

#include "Menu/Deck/CollectionRow.h"
#include "Menu/Deck/DeckCard.h"
#include "Menu/Deck/DeckMenu.h"
#include "Menu/Deck/LockedCard.h"
#include "Menu/Deck/UpgradeCardPopup.h"
#include "Scenes/DeckCardBuilder.h"
#include "Scenes/MenuTutorialBuilder.h"
#include "Core/UI/UiFactory.h"
#include "Scenes/MenuButtons.h"
#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace Quorvane {

namespace {

constexpr float kWidth = 1000;
constexpr engine::Vector2 kCard{210, 290};
// A row has to hold a card and the buttons under it. At 0.9 scale the card is 261 high and centred
// 240 above the row's bottom, so it spans 109.5 to 370.5, and its buttons reach down to 31.5.
constexpr float kRowHeight = 400;
const engine::Color kPanel = engine::Color::FromBytes(20, 34, 64, 235);

// Sets the minimum as well as the preferred height, so a layout group cannot squeeze the section
// when space is short. The element is returned so that a caller can add a width.
engine::LayoutElement& Height(engine::RectTransform& rt, float h) {
  auto& e = rt.gameObject().AddComponent<engine::LayoutElement>();
  e.setPreferredHeight(h);
  e.setMinHeight(h);
  return e;
}

engine::Text& Title(engine::RectTransform& parent, const std::string& text, float y) {
  auto& rt = UiFactory::Rect(parent, "Title", {0.5f, 1.0f}, {0, y}, {kWidth, 60});
  return UiFactory::Label(rt, text, 44, engine::Color::White(), engine::TextAnchor::MiddleCenter, true);
}

// Centres four columns on the parent's middle: columns 0 to 3 give -360, -120, 120 and 360. The
// step of 240 leaves 30 between cards 210 wide.
float SlotX(int column) { return (column - 1.5f) * 240; }


// Builds no row by itself: the function inside fills whatever root object it is given. It captures
// nothing, so it does not depend on Build's locals still being alive.
engine::Template RowTemplate() {
  return {"CollectionRow", [](engine::Object& root) {
            auto& rt = engine::EnsureRectTransform(root);
            rt.setSizeDelta({kWidth, kRowHeight});
            Height(rt, kRowHeight);
            auto& row = root.AddComponent<CollectionRow>();
            // SlotX is centred for four columns, so a change of kCardsPerRow needs a change there
            // too.
            for (int i = 0; i < CollectionRow::kCardsPerRow; ++i)
              row.DeckCards.emplace_back(&DeckCardBuilder::Build(rt, "Card" + std::to_string(i), {0.5f, 0.6f},
                                                                 {SlotX(i), 0}, kCard * 0.9f, true));
          }};
}

engine::Template LockedTemplate() {
  return {"LockedCard", [](engine::Object& root) {
            auto& rt = engine::EnsureRectTransform(root);
            rt.setSizeDelta(kCard * 0.8f);
            // The card is 168 by 232. The holder's layout group does not force its children to
            // expand, so the width must be stated here along with the height.
            Height(rt, kCard.y * 0.8f).setPreferredWidth(kCard.x * 0.8f);
            UiFactory::Image(rt, engine::Color::FromBytes(60, 60, 80), UiFactory::Rounded(rt, 22));
            auto& iconRect = UiFactory::Rect(rt, "Icon", {0.5f, 0.5f}, {0, 0}, {110, 110});
            auto& icon = UiFactory::Image(iconRect, engine::Color::FromBytes(150, 150, 160));
            icon.preserveAspect = true;
            auto& lockRect = UiFactory::Rect(rt, "Lock", {0.5f, 0.15f}, {0, 0}, {56, 56});
            UiFactory::Image(lockRect, engine::Color::White(), UiFactory::Icon(lockRect, "lock"));
            root.AddComponent<LockedCard>().Icon = &icon;
          }};
}

}  // namespace

// The order of the sections under content is their order on screen, because the vertical layout
// group places them as they were added.
DeckMenu& DeckTabBuilder::Build(engine::RectTransform& area, const Data& data) {
  engine::RectTransform& root = UiFactory::Stretch(area, "DeckTab");
  engine::RectTransform& viewport = UiFactory::Stretch(root, "Viewport");
  // An almost clear image gives the viewport a surface for the pointer, so a drag can also start
  // in the gaps between sections.
  UiFactory::Image(viewport, engine::Color::FromBytes(0, 0, 0, 1));
  // Scrolled cards stay inside the tab instead of drawing over the counters.
  viewport.gameObject().AddComponent<engine::RectMask2D>();
  engine::RectTransform& content = UiFactory::Rect(viewport, "Content", {0.5f, 1.0f}, {0, 0}, {kWidth, 2000});
  // With the pivot at the top, the content grows downwards and its first section stays in place.
  // The height of 2000 is only a start value; the fitter below replaces it with the column's
  // preferred height.
  content.setPivot({0.5f, 1.0f});
  content.setAnchoredPosition({0, 0});
  auto& column = content.gameObject().AddComponent<engine::VerticalLayoutGroup>();
  column.spacing = 24;
  // Without this the layout group would share out spare height among the sections instead of
  // keeping the heights they ask for.
  column.childForceExpandHeight = false;
  column.padding.top = 20;
  column.padding.bottom = 60;
  auto& fitter = content.gameObject().AddComponent<engine::ContentSizeFitter>();
  fitter.verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  auto& scroll = root.gameObject().AddComponent<engine::ScrollRect>();
  scroll.content = &content;
  scroll.viewport = &viewport;
  scroll.horizontal = false;

  // The deck: two rows of slots.
  engine::RectTransform& deckSection = UiFactory::Rect(content, "DeckSection", {0.5f, 1.0f}, {0, 0}, {kWidth, 860});
  Height(deckSection, 860);
  UiFactory::Image(deckSection, kPanel, UiFactory::Rounded(deckSection, 30));
  Title(deckSection, "Deck", -40);
  auto& menu = root.gameObject().AddComponent<DeckMenu>();
  for (int i = 0; i < data.deckSize; ++i) {
    // The rows are 390 apart: 290 for the card, 78 for its buttons and 22 of gap. Slot 5, for
    // example, goes to column 1 of the second row, at -120, -640. There is room for eight slots;
    // slot 8 would land on slot 4. The list order is the slot order.
    float y = i < 4 ? -250.0f : -640.0f;
    menu.DeckCards.emplace_back(&DeckCardBuilder::Build(deckSection, "DeckCard" + std::to_string(i), {0.5f, 1.0f},
                                                        {SlotX(i % 4), y}, kCard, true));
  }

  engine::RectTransform& collectionTitle = UiFactory::Rect(content, "CollectionTitle", {0.5f, 1.0f}, {0, 0}, {kWidth, 70});
  Height(collectionTitle, 70);
  UiFactory::Label(collectionTitle, "Collection", 44, engine::Color::White(), engine::TextAnchor::MiddleCenter, true);
  engine::RectTransform& collection = UiFactory::Rect(content, "Collection", {0.5f, 1.0f}, {0, 0}, {kWidth, 10});
  // The collection has no fixed height, unlike its neighbours. This group reports the height of
  // its rows to the outer column, so the section grows as rows are added and the rewards below
  // move down.
  auto& rows = collection.gameObject().AddComponent<engine::VerticalLayoutGroup>();
  rows.childForceExpandHeight = false;
  menu.UnusedDeckCardParent = &collection;
  menu.CollectionRowRef = RowTemplate();

  // Entry a belongs to the arena at index a + 1, since the first arena has nothing to unlock. With
  // two names, a = 0 shows the second name, and a = 1 finds none and falls back to "Arena 3",
  // which counts from one.
  for (size_t a = 0; a < data.rewardsPerArena.size(); ++a) {
    engine::RectTransform& section = UiFactory::Rect(content, "ArenaRewards" + std::to_string(a), {0.5f, 1.0f}, {0, 0},
                                                     {kWidth, 330});
    Height(section, 330);
    UiFactory::Image(section, kPanel, UiFactory::Rounded(section, 30));
    std::string name = a + 1 < data.arenaNames.size() ? data.arenaNames[a + 1] : "Arena " + std::to_string(a + 2);
    Title(section, "Unlocks in " + name, -36);
    // The holder spans 20 to 260 above the section's bottom, which fits locked cards 232 high and
    // stays just below the title.
    engine::RectTransform& holder = UiFactory::Rect(section, "Holder", {0.5f, 0.0f}, {0, 140}, {kWidth - 40, 240});
    auto& line = holder.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    line.spacing = 20;
    line.childAlignment = engine::TextAnchor::MiddleCenter;
    line.childForceExpandWidth = false;
    line.childForceExpandHeight = false;
    // Holders, their sections and ArenaRewards run in parallel: index a means the same arena in
    // all three. The section is kept as well, so that the title and panel can be switched together
    // with the cards.
    menu.ArenaCardHolders.emplace_back(&holder.gameObject());
    menu.ArenaCardHolderParents.emplace_back(&section.gameObject());
  }
  menu.ArenaRewards = data.rewardsPerArena;
  menu.LockedCardRef = LockedTemplate();
  menu.AllUnits = data.units;
  menu.scrollRect = &scroll;

  // Equip mode: the chosen card above the deck with a bouncing arrow and a cancel button.
  engine::RectTransform& equip = UiFactory::Stretch(root, "EquipPanel");
  // The dimmer lets presses through, because the player has to tap a deck card behind it to make
  // the swap.
  UiFactory::Image(equip, engine::Color::FromBytes(0, 0, 0, 150)).raycastTarget = false;
  engine::RectTransform& equipBar = UiFactory::Rect(equip, "EquipBar", {0.5f, 0.0f}, {0, 260}, {kWidth, 460});
  UiFactory::Image(equipBar, kPanel, UiFactory::Rounded(equipBar, 30));
  UiFactory::Label(UiFactory::Rect(equipBar, "Hint", {0.5f, 1.0f}, {0, -40}, {kWidth, 60}), "Tap a deck card to swap",
                   40, engine::Color::White(), engine::TextAnchor::MiddleCenter, true);
  menu._equipCard = &DeckCardBuilder::Build(equipBar, "EquipCard", {0.5f, 0.5f}, {-200, -20}, kCard, false);
  // The arrow shares the equip card's x of -200. The bar's top is at 490 and the arrow starts at
  // 515, so it sits just above the bar.
  engine::RectTransform& arrow = UiFactory::Rect(equip, "Arrow", {0.5f, 0.0f}, {-200, 560}, {90, 90});
  UiFactory::Image(arrow, engine::Color::FromBytes(255, 204, 64), UiFactory::Icon(arrow, "arrow")).raycastTarget = false;
  arrow.transform().setLocalEulerAngles({0, 0, 90});
  menu._arrow = &arrow;
  engine::Button& cancel = MenuButtons::TextButton(equipBar, "Cancel", "Cancel", {0.5f, 0.5f}, {220, -20}, {300, 100},
                                      engine::Color::FromBytes(200, 70, 70));
  engine::Handle<DeckMenu> handle(menu);
  cancel.onClick.AddListener([handle] {
    if (DeckMenu* m = handle.Get()) m->CancelEquip();
  });
  equip.gameObject().SetActive(false);
  menu.EquipPanel = &equip.gameObject();

  // Deck-upgrade tutorial: a dimmer around the first deck card's upgrade button that lets presses
  // through to the cards.
  DeckCard* first = menu.DeckCards.empty() ? nullptr : menu.DeckCards.front().Get();
  // The mask needs a real button to surround. With a deck size of zero there is none, and
  // TutorialMask stays unset.
  if (engine::Button* upgrade = first ? first->UpgradeButton.Get() : nullptr)
    menu.TutorialMask = &MenuTutorialBuilder::HoleOver(root, upgrade->rectTransform());
  return menu;
}

// Builds the popup and its dimmer as siblings on the canvas, dimmer first so that it lies
// underneath. Both are returned hidden, and the component holds the dimmer as _bg because hiding
// the panel alone would leave it on screen.
UpgradeCardPopup& DeckTabBuilder::BuildUpgradePopup(engine::RectTransform& canvas) {
  engine::RectTransform& dim = UiFactory::Stretch(canvas, "UpgradeCardPopupBg");
  UiFactory::Image(dim, engine::Color::FromBytes(0, 0, 0, 170));
  engine::RectTransform& root = UiFactory::Rect(canvas, "UpgradeCardPopup", {0.5f, 0.5f}, {0, 0}, {940, 1300});
  UiFactory::Image(root, engine::Color::FromBytes(28, 44, 84), UiFactory::Rounded(root, 40));
  auto& popup = root.gameObject().AddComponent<UpgradeCardPopup>();
  popup._bg = &dim.gameObject();
  engine::Handle<UpgradeCardPopup> handle(popup);
  // One listener serves both the dimmer and the X button, so a tap outside the panel closes the
  // popup in the same way.
  auto close = [handle] {
    if (UpgradeCardPopup* p = handle.Get()) p->Hide();
  };
  dim.gameObject().AddComponent<engine::Button>().onClick.AddListener(close);

  popup._titleText = &UiFactory::Label(UiFactory::Rect(root, "Title", {0.5f, 1.0f}, {0, -70}, {800, 80}), "", 56,
                                       engine::Color::White(), engine::TextAnchor::MiddleCenter, true);
  auto& iconRect = UiFactory::Rect(root, "StructureIcon", {0.72f, 1.0f}, {0, -330}, {300, 300});
  popup._structureIcon = &UiFactory::Image(iconRect, engine::Color::White());
  popup._structureIcon->preserveAspect = true;
  // Built without its own buttons, because the popup has larger ones at the bottom of the panel.
  popup._selectedDeckCard = &DeckCardBuilder::Build(root, "Card", {0.28f, 1.0f}, {0, -330}, kCard, false);

  const char* names[] = {"Cost", "Damage", "Health", "Speed", "Building HP", "Spawn time"};
  // Names and values are paired by index, so a new stat needs an entry at the same position in
  // both arrays and a higher loop bound. The array holds the addresses of the popup's handles,
  // which lets the loop fill them in place.
  engine::Handle<engine::Text>* values[] = {&popup._costText,  &popup._damageText,  &popup._healthText,
                                            &popup._speedText, &popup._buildHpText, &popup._spawnTimeText};
  for (int i = 0; i < 6; ++i) {
    // The rows run from -580 to -980. The last one ends at -1015 and the buttons begin at -1130,
    // so there is room for one more row of 80.
    float y = -580.0f - i * 80.0f;
    UiFactory::Label(UiFactory::Rect(root, std::string(names[i]) + "Name", {0.5f, 1.0f}, {-200, y}, {380, 70}),
                     names[i], 38, engine::Color::FromBytes(180, 200, 230), engine::TextAnchor::MiddleLeft);
    *values[i] = &UiFactory::Label(UiFactory::Rect(root, std::string(names[i]) + "Value", {0.5f, 1.0f}, {200, y}, {380, 70}),
                                   "-", 40, engine::Color::White(), engine::TextAnchor::MiddleRight, true);
  }

  auto& up = UiFactory::Rect(root, "UpgradeButton", {0.5f, 0.0f}, {-170, 110}, {380, 120});
  UiFactory::Image(up, engine::Color::White(), UiFactory::Rounded(up, 24));
  auto& upgrade = MenuButtons::Pressable(up);
  auto& coin = UiFactory::Rect(up, "Coin", {0.2f, 0.5f}, {0, 0}, {64, 64});
  UiFactory::Image(coin, engine::Color::FromBytes(255, 204, 64), UiFactory::Icon(coin, "coin")).raycastTarget = false;
  popup._priceText = &UiFactory::Label(UiFactory::Rect(up, "Price", {0.62f, 0.5f}, {0, 0}, {240, 90}), "0", 46,
                                       engine::Color::White(), engine::TextAnchor::MiddleCenter, true);
  popup._upgradeButton = &upgrade;
  popup._upgradeIcon = &coin.gameObject();
  auto& sprites = canvas.world().Service<engine::SpriteLibrary>();
  // Both sprites keep the radius of 24 used for the button's image, so a swap does not change its
  // shape.
  popup._activeUpgradeButtonIcon = sprites.RoundedRect(24, engine::Color::FromBytes(60, 190, 90));
  popup._inactiveUpgradeButtonIcon = sprites.RoundedRect(24, MenuButtons::kUnaffordable);
  upgrade.onClick.AddListener([handle] {
    if (UpgradeCardPopup* p = handle.Get()) p->UpgradeCard();
  });
  // The max button covers exactly the upgrade button's place. Both are left active under the
  // hidden panel, so the popup has to choose which of them shows.
  auto& maxRect = UiFactory::Rect(root, "MaxButton", {0.5f, 0.0f}, {-170, 110}, {380, 120});
  UiFactory::Image(maxRect, engine::Color::FromBytes(120, 120, 140), UiFactory::Rounded(maxRect, 24));
  UiFactory::Label(UiFactory::Stretch(maxRect, "Label"), "MAX", 46, engine::Color::White(),
                   engine::TextAnchor::MiddleCenter, true);
  popup._maxUpgradeButton = &MenuButtons::Pressable(maxRect);
  popup._equipButton = &MenuButtons::TextButton(root, "EquipButton", "Equip", {0.5f, 0.0f}, {220, 110}, {300, 120},
                                   engine::Color::FromBytes(70, 130, 230));
  popup._equipButton->onClick.AddListener([handle] {
    if (UpgradeCardPopup* p = handle.Get()) p->EquipCard();
  });
  MenuButtons::TextButton(root, "Close", "X", {1.0f, 1.0f}, {-70, -70}, {90, 90}, engine::Color::FromBytes(200, 70, 70))
      .onClick.AddListener(close);
  popup.Clip = canvas.world().Service<engine::AudioSystem>().Clip("coin");
  // Hidden last, once the parts, fields and listeners are in place.
  dim.gameObject().SetActive(false);
  root.gameObject().SetActive(false);
  return popup;
}

}  // namespace Quorvane
