/*
 * Assembles a unit card as a tree of rects and hands the parts to a DeckCard component on its
 * root. The root takes the press, while the card's picture hangs under a separate pivot that
 * RectDropInBoom gets as its animation target. The optional buttons are children of the root,
 * outside that pivot. Listeners reach the card through a handle, and the texts hold placeholders
 * until the caller binds a unit.
 */
#include "Scenes/DeckCardBuilder.h"

#include "Menu/Deck/DeckCard.h"
#include "Menu/Deck/RectDropInBoom.h"
#include "Core/UI/UiFactory.h"
#include "Scenes/MenuButtons.h"
#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

namespace {

const engine::Color kGold = engine::Color::FromBytes(255, 204, 64);
const engine::Color kGreen = engine::Color::FromBytes(60, 190, 90);

engine::Button& MakeButton(engine::RectTransform& rt, engine::Color color) {
  UiFactory::Image(rt, color, UiFactory::Rounded(rt, 18));
  return MenuButtons::Pressable(rt);
}

}  // namespace

DeckCard& DeckCardBuilder::Build(engine::RectTransform& parent, const std::string& name, engine::Vector2 anchor,
                                 engine::Vector2 position, engine::Vector2 size, bool withButtons) {
  engine::RectTransform& root = UiFactory::Rect(parent, name, anchor, position, size);
  auto& press = MenuButtons::CardPress(root);
  // The button's own state transition is off, so pressing does not restyle the card.
  press.transition = engine::Button::Transition::None;

  // Everything that should move with the drop animation belongs under this pivot. The root itself
  // keeps the place its parent gave it, and the canvas group lets the whole picture fade as one.
  engine::RectTransform& pivot = UiFactory::Stretch(root, "AnimPivot");
  pivot.gameObject().AddComponent<engine::CanvasGroup>();
  engine::RectTransform& frameRect = UiFactory::Stretch(pivot, "Frame");
  engine::Image& frame = UiFactory::Image(frameRect, engine::Color::FromBytes(70, 110, 200), UiFactory::Rounded(root, 24));
  engine::RectTransform& bgRect = UiFactory::Rect(pivot, "InnerBg", {0.5f, 0.55f}, {0, 0}, size * 0.82f);
  engine::Image& bg = UiFactory::Image(bgRect, engine::Color::FromBytes(30, 50, 100));
  // The decorations below switch off raycasts one by one; the frame keeps its setting, so it is
  // the part of the picture left for the pointer to hit.
  bg.raycastTarget = false;
  // The icon's box is square, with a side of half the card's width: a 220 by 300 card gets 110 by
  // 110. The aspect is preserved so that a sprite that is not square is not stretched.
  engine::RectTransform& iconRect = UiFactory::Rect(pivot, "Icon", {0.5f, 0.55f}, {0, 0}, {size.x * 0.5f, size.x * 0.5f});
  engine::Image& icon = UiFactory::Image(iconRect, engine::Color::White());
  icon.raycastTarget = false;
  icon.preserveAspect = true;

  engine::RectTransform& levelRect = UiFactory::Rect(pivot, "Level", {0.16f, 0.9f}, {0, 0}, {56, 56});
  engine::Image& levelIcon = UiFactory::Image(levelRect, kGold, UiFactory::Icon(levelRect, "circle"));
  levelIcon.raycastTarget = false;
  engine::Text& levelText = UiFactory::Label(UiFactory::Stretch(levelRect, "LevelText"), "1", 30,
                                             engine::Color::FromBytes(40, 30, 10), engine::TextAnchor::MiddleCenter, true);

  // The bar's width follows the card's, but its height is fixed at 30: a card 220 wide gets a bar
  // of 189.2.
  engine::RectTransform& progressBg = UiFactory::Rect(pivot, "ProgressBg", {0.5f, 0.08f}, {0, 0}, {size.x * 0.86f, 30});
  UiFactory::Image(progressBg, engine::Color::FromBytes(10, 20, 40)).raycastTarget = false;
  engine::RectTransform& progress = UiFactory::Stretch(progressBg, "Progress");
  engine::Image& fill = UiFactory::Image(progress, kGreen);
  fill.type = engine::Image::Type::Filled;
  fill.raycastTarget = false;
  engine::Text& progressText = UiFactory::Label(UiFactory::Stretch(progressBg, "ProgressText"), "1/1", 22,
                                                engine::Color::White(), engine::TextAnchor::MiddleCenter, true);

  engine::RectTransform& upgradeMark = UiFactory::Rect(pivot, "UpgradeIcon", {0.85f, 0.9f}, {0, 0}, {48, 48});
  UiFactory::Image(upgradeMark, kGreen, UiFactory::Icon(upgradeMark, "arrow")).raycastTarget = false;

  // These fields are how DeckCard gets at the parts built above. A new part that it has to change
  // needs a field set here as well.
  auto& card = root.gameObject().AddComponent<DeckCard>();
  card.Frame = &frame;
  card.InnerBg = &bg;
  card.Icon = &icon;
  card.LevelIcon = &levelIcon;
  card.LevelText = &levelText;
  card.ProgressRect = &progress;
  card.ProgressText = &progressText;
  card.UpgradeIcon = &upgradeMark;
  card.Clip = root.world().Service<engine::AudioSystem>().Clip("coin");
  engine::Handle<DeckCard> handle(card);
  // The handle is captured by value and checked at each press, so a listener that outlives the
  // card does nothing.
  press.onClick.AddListener([handle] {
    if (DeckCard* c = handle.Get()) c->Select();
  });

  // The upgrade and max buttons share one place and size, and both are left active here, so they
  // overlap until one is hidden. Each is 68 high and centred 44 below the card's bottom edge, so
  // it spans from 10 to 78 below it; layouts must leave that room. Without withButtons the five
  // button fields and both button sprites stay unset, so code using them has to allow for that.
  if (withButtons) {
    engine::RectTransform& up = UiFactory::Rect(root, "UpgradeButton", {0.5f, 0.0f}, {0, -44}, {size.x * 0.9f, 68});
    engine::Button& upgrade = MakeButton(up, engine::Color::White());
    engine::RectTransform& coin = UiFactory::Rect(up, "Coin", {0.22f, 0.5f}, {0, 0}, {44, 44});
    UiFactory::Image(coin, kGold, UiFactory::Icon(coin, "coin")).raycastTarget = false;
    engine::Text& price = UiFactory::Label(UiFactory::Rect(up, "Price", {0.62f, 0.5f}, {0, 0}, {size.x * 0.5f, 56}), "0",
                                           32, engine::Color::White(), engine::TextAnchor::MiddleCenter, true);
    engine::RectTransform& maxRect = UiFactory::Rect(root, "MaxButton", {0.5f, 0.0f}, {0, -44}, {size.x * 0.9f, 68});
    engine::Button& max = MakeButton(maxRect, engine::Color::FromBytes(120, 120, 140));
    UiFactory::Label(UiFactory::Stretch(maxRect, "Label"), "MAX", 32, engine::Color::White(),
                     engine::TextAnchor::MiddleCenter, true);
    card.UpgradeButton = &upgrade;
    card.MaxButton = &max;
    card.PriceText = &price;
    card.UpgradeIconInButton = &coin.gameObject();
    auto& sprites = up.world().Service<engine::SpriteLibrary>();
    // Both sprites use radius 18, as MakeButton does, so swapping them keeps the button's outline.
    card.ActiveUpgradeButton = sprites.RoundedRect(18, kGreen);
    card.InactiveUpgradeButton = sprites.RoundedRect(18, MenuButtons::kUnaffordable);
    upgrade.onClick.AddListener([handle] {
      if (DeckCard* c = handle.Get()) c->TryUpgrade();
    });
    up.gameObject().GetComponent<engine::Image>()->setColor(kGreen);
  }

  auto& drop = root.gameObject().AddComponent<RectDropInBoom>();
  drop.animTarget = &pivot;
  card.RectDropInBoom = &drop;
  return card;
}

}  // namespace Quorvane
