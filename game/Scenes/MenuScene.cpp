/*
 * Builds the menu on a single canvas and joins its parts. The arena list is loaded once and shared
 * by the home tab and the other tabs. The currency counters come before the reward bursts, because
 * a burst needs the counter it counts up and the icon it flies to. References are collected along
 * the way, and the service scope made from them is handed to the scene as the last step.
 */
#include "Scenes/MenuScene.h"

#include <type_traits>

#include "ArenaSystem/ArenaProgressController.h"
#include "ArenaSystem/ArenaProps.h"
#include "ArenaSystem/UnlockedCardAnimator.h"
#include "ArenaSystem/UnlockedCardsPopup.h"
#include "CoinSystem/CoinTextController.h"
#include "CoinSystem/GemTextController.h"
#include "Core/UI/BackgroundCover.h"
#include "Core/UIParticle.h"
#include "Menu/Base/MenuLifetimeScope.h"
#include "Menu/Common/CoinsView.h"
#include "Menu/Common/CurrencyView.h"
#include "Scenes/DeckCardBuilder.h"
#include "Menu/Home/HomeMenu.h"
#include "Scenes/HomeTabBuilder.h"
#include "Scenes/MenuTabsBuilder.h"
#include "Scenes/MenuTutorialBuilder.h"
#include "Core/UI/UiFactory.h"
#include "Scenes/MenuButtons.h"
#include "Utils/ParticleIds.h"
#include "engine/audio/audio_system.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/fx/ui_particle_burst.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

namespace {

using engine::Color;


// An icon and a number in a rounded chip at the top of the screen.
template <class Counter>
Counter& CounterChip(engine::RectTransform& canvas, const char* name, float x, const char* icon, Color tint,
                     engine::RectTransform*& iconOut) {
  // The icon's rect is handed back through iconOut, since the caller needs it later as the target
  // of the matching burst.
  auto& chip = UiFactory::Rect(canvas, name, {0.5f, 1.0f}, {x, -90}, {360, 96});
  UiFactory::Image(chip, Color::FromBytes(12, 18, 32, 220), UiFactory::Rounded(chip, 40));
  auto& iconRect = UiFactory::Rect(chip, "Icon", {0.0f, 0.5f}, {54, 0}, {80, 80});
  UiFactory::Image(iconRect, tint, UiFactory::Icon(iconRect, icon));
  auto& textRect = UiFactory::Rect(chip, "Amount", {0.5f, 0.5f}, {40, 0}, {240, 80});
  auto& label = UiFactory::Label(textRect, "0", 52, Color::White(), engine::TextAnchor::MiddleLeft, true);
  auto& counter = chip.gameObject().AddComponent<Counter>();
  counter._text = &label;
  iconOut = &iconRect;
  // The counter's type picks the view at compile time: the coin counter gets a CoinsView, and a
  // counter of another type, such as the gem one, gets a CurrencyView. The view holds the same
  // label as the counter, so both work on one text.
  if constexpr (std::is_same_v<Counter, CoinTextController>)
    chip.gameObject().AddComponent<CoinsView>().CoinsText = &label;
  else
    chip.gameObject().AddComponent<CurrencyView>().GemsText = &label;
  return counter;
}

// A reward burst; with a counter its particles fly into the counter's icon and count it up.
UIParticle& Burst(engine::RectTransform& canvas, const char* id, const char* sprite, Color tint,
                  CurrencyTextController* counter, engine::RectTransform* counterIcon) {
  auto& rt = UiFactory::Rect(canvas, id, {0.5f, 0.5f}, {0, 0}, {10, 10});
  auto& burst = rt.gameObject().AddComponent<engine::UIParticleBurst>();
  burst.id = id;
  burst.spriteName = sprite;
  burst.setColor(tint);
  auto& particle = rt.gameObject().AddComponent<UIParticle>();
  particle.Id = id;
  particle._particles = &burst;
  // Both pointers are needed for the flight to the icon. If either is null the burst takes the
  // other branch, where 40 particles move under gravity and nothing is counted.
  if (counter && counterIcon) {
    burst.SetTarget(*counterIcon);
    // The count is left at the burst's default in this branch and copied to the counter, so that
    // it matches the number of arrivals. Changing the burst's count after this line would make the
    // two disagree.
    counter->_attractionCount = burst.count;
    // Particles may still arrive after the counter is gone. The handle then yields null and the
    // arrival is ignored, where a captured raw pointer would dangle.
    engine::Handle<CurrencyTextController> target(counter);
    burst.onParticleArrived = [target](int) {
      if (auto* c = target.Get()) c->ShowIncrease();
    };
  } else {
    burst.count = 40;
    burst.gravity = 900;
    burst.lifetime = {1.2f, 1.8f};
  }
  rt.gameObject().SetActive(false);
  return particle;
}

// The dimmer and the panel are siblings on the canvas, so hiding one leaves the other showing.
// Both start inactive, and the popup gets the dimmer as its background so that it can reach it.
UnlockedCardsPopup& Popup(engine::RectTransform& canvas) {
  auto& dim = UiFactory::Stretch(canvas, "UnlockedCardsDimmer");
  UiFactory::Image(dim, Color(0, 0, 0, 0.7f));
  dim.gameObject().SetActive(false);
  auto& panel = UiFactory::Rect(canvas, "UnlockedCardsPopup", {0.5f, 0.5f}, {0, 0}, {980, 760});
  UiFactory::Image(panel, Color::FromBytes(24, 36, 64), UiFactory::Rounded(panel, 48));
  auto& title = UiFactory::Rect(panel, "Title", {0.5f, 1.0f}, {0, -80}, {900, 90});
  UiFactory::Label(title, "NEW CARDS UNLOCKED!", 60, Color::FromBytes(255, 210, 90), engine::TextAnchor::MiddleCenter, true);
  auto& cards = UiFactory::Rect(panel, "Cards", {0.5f, 0.5f}, {0, 0}, {900, 340});
  auto& row = cards.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  row.spacing = 30;
  row.childAlignment = engine::TextAnchor::MiddleCenter;
  // The row places the cards but neither resizes nor stretches them, so they keep the template's
  // 220 by 300. Three cards take 3 * 220 + 2 * 30 = 720 of the 900 available, while four would
  // need 970.
  row.childControlWidth = row.childControlHeight = false;
  row.childForceExpandWidth = row.childForceExpandHeight = false;
  auto& close = UiFactory::Rect(panel, "Close", {0.5f, 0.0f}, {0, 110}, {420, 130});
  UiFactory::Image(close, Color::FromBytes(70, 200, 90), UiFactory::Rounded(close, 44));
  UiFactory::Label(close, "OK", 64, Color::White(), engine::TextAnchor::MiddleCenter, true);
  auto& popup = panel.gameObject().AddComponent<UnlockedCardsPopup>();
  panel.gameObject().AddComponent<UnlockedCardAnimator>();
  popup._bg = &dim.gameObject();
  popup._cardsParent = &cards;
  // The root itself gets the card's size, because it is the root that the row lays out; the card
  // is then built as its child, at its centre and equally large.
  popup.CardAssetRef = engine::Template{"UnlockedCard", [](engine::Object& root) {
                                          auto& slot = engine::EnsureRectTransform(root);
                                          slot.setSizeDelta({220, 300});
                                          DeckCardBuilder::Build(slot, "Card", {0.5f, 0.5f}, {0, 0}, {220, 300}, false);
                                        }};
  // The listener holds a handle for the same reason as the burst's callback: a press after the
  // popup is gone does nothing.
  engine::Handle<UnlockedCardsPopup> self(&popup);
  MenuButtons::Pressable(close, ButtonClick::ButtonAnimationType::Heartbeat).onClick.AddListener([self] {
    if (auto* p = self.Get()) p->Hide();
  });
  panel.gameObject().SetActive(false);
  return popup;
}

}  // namespace

void MenuScene::Build(engine::Scene& scene) {
  const ArenaList arenas = ArenaProps::LoadAll();
  engine::RectTransform& canvas = UiFactory::Canvas(scene, "MenuCanvas");
  auto& background = UiFactory::Stretch(canvas, "Background");
  UiFactory::Image(background, Color::FromBytes(40, 82, 120), UiFactory::Icon(background, "square"));
  auto& cover = background.gameObject().AddComponent<BackgroundCover>();

  MenuLifetimeScope::References refs;
  HomeTabBuilder::Result home = HomeTabBuilder::Build(canvas, arenas, &cover);
  refs._homeMenu = home.homeMenu;
  refs._arenaManager = home.arenaManager;

  // CounterChip fills these through its last parameter, and the bursts below read them, so the
  // chips have to be made in between.
  engine::RectTransform *coinIcon = nullptr, *gemIcon = nullptr;
  auto& coins = CounterChip<CoinTextController>(canvas, "Coins", -220, "coin", Color::FromBytes(255, 204, 64), coinIcon);
  auto& gems = CounterChip<GemTextController>(canvas, "Gems", 220, "gem", Color::FromBytes(120, 220, 255), gemIcon);

  // The headquarters and deck tabs, the tab bar and the card upgrade, settings and opponent popups.
  MenuTabsBuilder::Built tabs = MenuTabsBuilder::BuildAll(canvas, arenas);
  MenuTutorialBuilder::BuildButtonLocks(scene, tabs);
  refs._baseMenu = tabs.base;
  refs._deckMenu = tabs.deck;
  refs._upgradeCardPopup = tabs.popup;
  refs._tabNavigatorPanel = tabs.bar.navigator;
  refs._aiDeckPanel = tabs.aiDeckPanel;
  // The home tab is built before the tab bar exists, so its menu can receive the bar's icons and
  // tabs only at this point.
  if (UI::HomeMenu* menu = home.homeMenu) {
    menu->DeckLockedIcon = tabs.bar.deckLockedIcon;
    menu->DeckIcon = tabs.bar.deckIcon;
    menu->BaseLockedIcon = tabs.bar.baseLockedIcon;
    menu->BaseIcon = tabs.bar.baseIcon;
    menu->DeckTab = tabs.bar.deckTab;
    menu->BaseTab = tabs.bar.baseTab;
  }

  auto& progress = scene.CreateObject("ArenaProgressController").AddComponent<UI::ArenaProgressController>();
  progress.Clip = scene.world().Service<engine::AudioSystem>().Clip("coin");
  // The popup and the bursts wait in the scene as inactive objects; their return values are
  // dropped because the references have no use for them here.
  Popup(canvas);
  Burst(canvas, ParticleIds::CoinParticles, "coin", Color::FromBytes(255, 204, 64), &coins, coinIcon);
  Burst(canvas, ParticleIds::GemParticles, "gem", Color::FromBytes(120, 220, 255), &gems, gemIcon);
  // With no counter and no icon this burst takes the branch that just falls.
  Burst(canvas, "Confetti", "star", Color::FromBytes(255, 230, 120), nullptr, nullptr);

  // The scope is constructed from the references, so they have to be complete by now; the scene
  // then owns it.
  scene.SetServices(std::make_unique<MenuLifetimeScope>(scene.world(), refs));
}

}  // namespace Quorvane
