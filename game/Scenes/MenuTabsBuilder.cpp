/*
 * Builds the menu's tabs, bottom bar, popups and corner buttons as UI objects and wires them to
 * the components that run them. BuildAll loads the unit roster, creates the tabs inside one shared
 * area, then adds the bar, the upgrade popup, the settings popup and the opponent panel to the
 * canvas, and returns pointers to them. Later siblings are drawn over earlier ones, so the order
 * of creation matters unless a sibling index is changed afterwards. The click listeners hold
 * engine handles and look their target up at each click, so a click after the target is destroyed
 * does nothing.
 */
#include "Scenes/MenuTabsBuilder.h"

#include "ArenaSystem/ArenaProps.h"
#include "Core/AssetFile.h"
#include "Deck/Player/AIDeckPanel.h"
#include "Gameplay/AI/AIBrain.h"
#include "Menu/Base/BaseMenu.h"
#include "Gameplay/Units/UnitRoster.h"
#include "Menu/Deck/DeckMenu.h"
#include "Menu/Deck/UpgradeCardPopup.h"
#include "Menu/TabElevator.h"
#include "Menu/TabNavigatorPanel.h"
#include "Scenes/ControlsBuilder.h"
#include "Scenes/DeckTabBuilder.h"
#include "Scenes/MenuButtons.h"
#include "Scenes/MenuTutorialBuilder.h"
#include "Scenes/MenuUnitCatalogue.h"
#include "Core/UI/UiFactory.h"
#include "SettingsSystem/SettingsPopup.h"
#include "TabNotificationSystem/TabNotificationManager.h"
#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

namespace {

const engine::Color kPanel = engine::Color::FromBytes(20, 34, 64, 235);
const engine::Color kGem = engine::Color::FromBytes(120, 220, 255);
// Shared by the progress bars and by the sprite of an affordable upgrade button, so a change here
// recolours both.
const engine::Color kGreen = engine::Color::FromBytes(60, 190, 90);


// A red mark near the tab's upper right corner, returned hidden. It is a child of the tab and so
// moves with it when the tab rises. The circle is not a raycast target, so it does not take taps
// meant for the tab.
engine::Object& Badge(engine::RectTransform& tab) {
  auto& rt = UiFactory::Rect(tab, "Badge", {0.85f, 0.85f}, {0, 0}, {48, 48});
  UiFactory::Image(rt, engine::Color::FromBytes(230, 50, 50), UiFactory::Icon(rt, "circle")).raycastTarget = false;
  UiFactory::Label(UiFactory::Stretch(rt, "Mark"), "!", 34, engine::Color::White(), engine::TextAnchor::MiddleCenter,
                   true);
  rt.gameObject().SetActive(false);
  return rt.gameObject();
}

// A hand centred 60 above the tab's top edge. OnTop sorts it over the dimmer that TabCutout makes;
// as a plain child of the tab it would be darkened along with the menu.
engine::RectTransform& Hand(engine::RectTransform& tab) {
  auto& rt = UiFactory::Rect(tab, "Hand", {0.5f, 1.0f}, {0, 60}, {90, 90});
  UiFactory::Image(rt, engine::Color::White(), UiFactory::Icon(rt, "hand")).raycastTarget = false;
  MenuTutorialBuilder::OnTop(rt);
  rt.gameObject().SetActive(false);
  return rt;
}

// One row of the headquarters tab: title, level, fill bar, upgrade and max buttons.
BaseMenu::Track TrackRow(engine::RectTransform& parent, const std::string& title, const char* icon, float y,
                         std::function<void()> onUpgrade) {
  // The row is 220 high, so callers must space rows further apart than that. BuildBaseTab uses
  // 120, -130 and -380, which are 250 apart and leave a gap of 30.
  auto& row = UiFactory::Rect(parent, title, {0.5f, 0.5f}, {0, y}, {960, 220});
  UiFactory::Image(row, kPanel, UiFactory::Rounded(row, 30));
  auto& iconRect = UiFactory::Rect(row, "Icon", {0.0f, 0.5f}, {90, 0}, {110, 110});
  UiFactory::Image(iconRect, engine::Color::White(), UiFactory::Icon(iconRect, icon)).raycastTarget = false;
  UiFactory::Label(UiFactory::Rect(row, "Title", {0.0f, 1.0f}, {370, -50}, {380, 60}), title, 40, engine::Color::White(),
                   engine::TextAnchor::MiddleLeft, true);
  // Collects the parts of the row that the menu needs later. The icon and the title are decoration
  // and are not handed back.
  BaseMenu::Track track;
  track.ProgressText = &UiFactory::Label(UiFactory::Rect(row, "Level", {0.0f, 1.0f}, {560, -50}, {140, 60}), "0 / 0",
                                         36, engine::Color::FromBytes(200, 220, 255), engine::TextAnchor::MiddleRight);
  auto& barBg = UiFactory::Rect(row, "BarBg", {0.0f, 0.0f}, {420, 70}, {480, 40});
  UiFactory::Image(barBg, engine::Color::FromBytes(10, 20, 40), UiFactory::Rounded(barBg, 12)).raycastTarget = false;
  auto& fill = UiFactory::Image(UiFactory::Stretch(barBg, "Fill"), kGreen);
  fill.type = engine::Image::Type::Filled;
  fill.raycastTarget = false;
  track.FillBar = &fill;

  auto& up = UiFactory::Rect(row, "UpgradeButton", {1.0f, 0.5f}, {-150, 0}, {240, 120});
  // The white tint leaves the sprite's own colour unchanged. BuildBaseTab supplies green and grey
  // sprites with this same radius of 24, so exchanging them alters the colour and not the shape.
  UiFactory::Image(up, engine::Color::White(), UiFactory::Rounded(up, 24));
  engine::Button& upgrade = MenuButtons::Pressable(up);
  // The callback is moved into the button, so onUpgrade must not be used after this line.
  upgrade.onClick.AddListener(std::move(onUpgrade));
  auto& gem = UiFactory::Rect(up, "Gem", {0.25f, 0.5f}, {0, 0}, {56, 56});
  UiFactory::Image(gem, kGem, UiFactory::Icon(gem, "gem")).raycastTarget = false;
  track.CostText = &UiFactory::Label(UiFactory::Rect(up, "Cost", {0.65f, 0.5f}, {0, 0}, {140, 80}), "0", 44,
                                     engine::Color::White(), engine::TextAnchor::MiddleCenter, true);
  auto& mark = UiFactory::Rect(up, "Affordable", {1.0f, 1.0f}, {-10, -10}, {44, 44});
  UiFactory::Image(mark, engine::Color::FromBytes(255, 230, 90), UiFactory::Icon(mark, "arrow")).raycastTarget = false;
  track.UpgradeIcon = &mark.gameObject();
  track.UpgradeButton = &upgrade;
  // Has the same place and size as the upgrade button and is created after it, so it covers that
  // button whenever both are active.
  auto& maxRect = UiFactory::Rect(row, "MaxButton", {1.0f, 0.5f}, {-150, 0}, {240, 120});
  UiFactory::Image(maxRect, engine::Color::FromBytes(120, 120, 140), UiFactory::Rounded(maxRect, 24));
  UiFactory::Label(UiFactory::Stretch(maxRect, "Label"), "MAX", 44, engine::Color::White(),
                   engine::TextAnchor::MiddleCenter, true);
  track.MaxButton = &MenuButtons::Pressable(maxRect);
  return track;
}

// Returns an empty string when the settings file cannot be read, so the popup is still built
// without an address.
std::string PrivacyUrl() {
  std::string url;
  if (auto j = AssetFile::Read(MenuTabsBuilder::kSettingsData))
    AssetFile::String(*j, "_privacyUrl", url, MenuTabsBuilder::kSettingsData);
  return url;
}

}  // namespace

MenuTabsBuilder::Built MenuTabsBuilder::BuildAll(engine::RectTransform& canvas,
                                                 const std::vector<std::shared_ptr<const ArenaProps>>& arenas) {
  Built built;
  engine::World& world = canvas.world();
  // The tabs' place: between the counters at the top and the bar at the bottom.
  auto& area = UiFactory::Rect(canvas, "TabArea", {0.5f, 0.5f}, {0, -40}, {1080, 1480});
  // A roster that fails to load does not stop the menu. The headquarters tab then gets default
  // properties, and the unit list stays empty, which leaves each arena's reward list empty too.
  const std::optional<UnitRoster> roster = UnitRoster::Load();
  built.base = &BuildBaseTab(area, roster ? roster->Base() : BaseUnitProps{});

  DeckTabBuilder::Data data;
  std::vector<std::shared_ptr<const AIBrain>> brains;
  if (roster) data.units = MenuUnitCatalogue::Build(world, *roster);
  for (size_t i = 0; i < arenas.size(); ++i) {
    const auto& arena = arenas[i];
    // A null arena adds no name, no reward list and no brains.
    if (!arena) continue;
    data.arenaNames.push_back(arena->Name);
    // The deck tab's section a holds what becomes usable once arena a + 1 is unlocked: the cards
    // that arena's unlock pops up. The first arena is open from the start and pops nothing up.
    if (i > 0) {
      // Three non-null arenas give three names but two reward lists: the second arena's cards go
      // into list 0 and the third's into list 1. Ids without a unit in the catalogue are dropped,
      // but the list is added even when it ends up empty, because leaving it out would shift the
      // later arenas by one.
      std::vector<engine::Handle<engine::Object>> rewards;
      for (const std::string& id : arena->Rewards)
        if (engine::Object* unit = MenuUnitCatalogue::Find(data.units, id)) rewards.emplace_back(unit);
      data.rewardsPerArena.push_back(std::move(rewards));
    }
    // Collects each brain once, in order of first appearance. The comparison is between pointers,
    // so two separately loaded brains with equal contents would both stay. Arenas holding A, B and
    // then B, C give A, B, C.
    for (const auto& brain : arena->AIBrains)
      if (brain && std::find(brains.begin(), brains.end(), brain) == brains.end()) brains.push_back(brain);
  }
  built.deck = &DeckTabBuilder::Build(area, data);
  built.bar = BuildTabBar(canvas);
  built.popup = &DeckTabBuilder::BuildUpgradePopup(canvas);
  built.settings = &BuildSettingsPopup(canvas, PrivacyUrl());
  // Has to follow the upgrade popup, whose dimmer supplies the index. With the dimmer at index 6,
  // the gear moves to 6 and the dimmer to 7; without a dimmer the gear stays where it was created.
  engine::RectTransform& gear = BuildSettingsButton(canvas, *built.settings);
  // Under the first popup's dimmer: every popup covers the gear like the rest of the menu.
  if (engine::Object* dim = built.popup->_bg.Get()) gear.SetSiblingIndex(dim->transform().GetSiblingIndex());
  // The panel is built with or without the development tools, so this pointer is set in both
  // cases. What depends on the macro is the button that opens it.
  built.aiDeckPanel = &BuildAIDeckPanel(canvas, brains);
#ifdef QUORVANE_DEV_TOOLS
  engine::RectTransform& ai = BuildAIDeckPanelButton(canvas, *built.aiDeckPanel);
  // Taking the gear's index puts this button directly beneath the gear, and so beneath the popup's
  // dimmer as well.
  ai.SetSiblingIndex(gear.GetSiblingIndex());
#endif
  return built;
}

// Puts three components on the bar's object, then creates the five tabs from a table whose entries
// point into the navigator's own fields, so that one loop can fill them. The badges, hands and
// masks come after the loop because they attach to the tabs it stores in those fields.
MenuTabsBuilder::TabBar MenuTabsBuilder::BuildTabBar(engine::RectTransform& canvas) {
  // A height of 220 centred 110 above the bottom edge makes the bar rest exactly on that edge.
  auto& barRect = UiFactory::Rect(canvas, "TabBar", {0.5f, 0.0f}, {0, 110}, {1080, 220});
  UiFactory::Image(barRect, engine::Color::FromBytes(14, 24, 48, 245));
  auto& panel = barRect.gameObject().AddComponent<TabNavigatorPanel>();
  auto& elevator = barRect.gameObject().AddComponent<TabElevator>();
  auto& badges = barRect.gameObject().AddComponent<TabNotificationManager>();
  panel._tabElevator = &elevator;
  auto& sprites = canvas.world().Service<engine::SpriteLibrary>();
  panel._activeTabSprite = sprites.RoundedRect(30);
  panel._inactiveTabSprite = sprites.RoundedRect(12);

  // The tab and background members are addresses of fields in panel, written by the loop; open is
  // the method a click calls. The order of entries is the order on screen from left to right. The
  // loop recognises the two lockable tabs by positions 0 and 4, so moving an entry means changing
  // those tests too.
  struct TabParts {
    const char* name;
    const char* icon;
    TabNavigatorPanel::Rect* tab;
    TabNavigatorPanel::Img* background;
    void (TabNavigatorPanel::*open)();
  } tabs[] = {
      {"Base", "shield", &panel._baseUpgradeTab, &panel._baseUpgradeButtonPanel, &TabNavigatorPanel::OpenBaseUpgradePanel},
      {"Home", "flag", &panel._homeTab, &panel._homeButtonPanel, &TabNavigatorPanel::OpenHomePanel},
      {"Shop", "coin", &panel._shopTab, &panel._shopButtonPanel, &TabNavigatorPanel::OpenShopPanel},
      {"Ranks", "crown", &panel._leaderboardTab, &panel._leaderboardButtonPanel, &TabNavigatorPanel::OpenLeaderboardPanel},
      {"Deck", "cards", &panel._deckUpgradeTab, &panel._deckUpgradeButtonPanel, &TabNavigatorPanel::OpenDeckPanel},
  };
  TabBar result{&panel, &elevator, &badges};
  engine::Handle<TabNavigatorPanel> handle(panel);
  for (int i = 0; i < 5; ++i) {
    TabParts& s = tabs[i];
    // The anchors divide the 1080 wide bar into five slots of 216, centred at 108, 324, 540, 756
    // and 972. Tabs 200 wide leave 16 between neighbours.
    auto& tab = UiFactory::Rect(barRect, std::string(s.name) + "Tab", {0.1f + 0.2f * i, 0.5f}, {0, 0}, {200, 190});
    engine::Image& bg = UiFactory::Image(tab, engine::Color::FromBytes(60, 100, 180), panel._inactiveTabSprite);
    auto& icon = UiFactory::Rect(tab, "Icon", {0.5f, 0.6f}, {0, 0}, {90, 90});
    UiFactory::Image(icon, engine::Color::White(), UiFactory::Icon(icon, s.icon)).raycastTarget = false;
    UiFactory::Label(UiFactory::Rect(tab, "Label", {0.5f, 0.15f}, {0, 0}, {190, 44}), s.name, 32,
                     engine::Color::White(), engine::TextAnchor::MiddleCenter, true);
    // The table is local to this function, so the listener takes a copy of the method pointer. A
    // captured reference to the entry would dangle at the first click.
    auto open = s.open;
    engine::Button& button = MenuButtons::Pressable(tab);
    button.onClick.AddListener([handle, open] {
      if (TabNavigatorPanel* p = handle.Get()) (p->*open)();
    });
    *s.tab = &tab;
    // The home tab opens first, so it starts raised like any opened tab.
    if (s.tab == &panel._homeTab) tab.setAnchoredPosition({tab.anchoredPosition().x, elevator.elevatedY});
    *s.background = &bg;
    // Appended in table order, so the elevator's index 0 is the headquarters tab, 1 the home tab
    // and 4 the deck tab.
    elevator.tabRects.emplace_back(&tab);
    if (i == 0 || i == 4) {
      // Shares the icon's anchor, so either of the two can be shown in that spot. Both go out in
      // the result, together with the tab's button.
      auto& locked = UiFactory::Rect(tab, "Locked", {0.5f, 0.6f}, {0, 0}, {80, 80});
      UiFactory::Image(locked, engine::Color::White(), UiFactory::Icon(locked, "lock")).raycastTarget = false;
      locked.gameObject().SetActive(false);
      (i == 0 ? result.baseIcon : result.deckIcon) = &icon.gameObject();
      (i == 0 ? result.baseLockedIcon : result.deckLockedIcon) = &locked.gameObject();
      (i == 0 ? result.baseTab : result.deckTab) = &button;
    }
  }
  badges._basePanelNotif = &Badge(*panel._baseUpgradeTab);
  badges._deckPanelNotif = &Badge(*panel._deckUpgradeTab);
  panel._baseHandIcon = &Hand(*panel._baseUpgradeTab);
  panel._deckHandIcon = &Hand(*panel._deckUpgradeTab);

  // Tutorial masks that dim the screen around their tab; switched on by the tutorials.
  engine::Image* dimmer = nullptr;
  // Both calls write the same variable, so it ends up holding the deck tab's dimmer, which is the
  // one stored in DeckDimmer. The deck call must stay the last before that assignment.
  panel.BaseMask = &MenuTutorialBuilder::TabCutout(*panel._baseUpgradeTab, "BaseMask", dimmer);
  panel.DeckMask = &MenuTutorialBuilder::TabCutout(*panel._deckUpgradeTab, "DeckMask", dimmer);
  panel.DeckDimmer = dimmer;
  return result;
}

// Creates the component first and then fills its fields, since the rows' listeners need a handle
// to it. The three tracks share one layout and differ in title, icon, height and the upgrade
// method they call.
BaseMenu& MenuTabsBuilder::BuildBaseTab(engine::RectTransform& area, const BaseUnitProps& props) {
  auto& root = UiFactory::Stretch(area, "BaseTab");
  auto& menu = root.gameObject().AddComponent<BaseMenu>();
  menu._baseUnitProps = props;
  menu.Clip = area.world().Service<engine::AudioSystem>().Clip("coin");
  auto& icon = UiFactory::Rect(root, "BaseIcon", {0.5f, 1.0f}, {0, -190}, {260, 260});
  UiFactory::Image(icon, engine::Color::FromBytes(90, 150, 240), UiFactory::Icon(icon, "hex")).raycastTarget = false;
  menu._baseIcon = &icon;
  UiFactory::Label(UiFactory::Rect(root, "Title", {0.5f, 1.0f}, {0, -380}, {900, 80}), "Headquarters", 56,
                   engine::Color::White(), engine::TextAnchor::MiddleCenter, true);
  engine::Handle<BaseMenu> handle(menu);
  // Turns a BaseMenu method into a click listener. The inner lambda holds its own copies of the
  // handle and the method pointer, because the outer call has long returned when a button is
  // pressed.
  auto call = [handle](void (BaseMenu::*fn)()) {
    return [handle, fn] {
      if (BaseMenu* m = handle.Get()) (m->*fn)();
    };
  };
  menu.CoinGen = TrackRow(root, "Resource", "bolt", 120, call(&BaseMenu::UpgradeCoinGen));
  menu.Health = TrackRow(root, "Health", "heart", -130, call(&BaseMenu::UpgradeHealth));
  menu.Attack = TrackRow(root, "Attack", "sword", -380, call(&BaseMenu::UpgradeAttack));
  auto& sprites = area.world().Service<engine::SpriteLibrary>();
  // The button's look is its sprite: green when the gems cover it, grey when they do not.
  menu._activeUpgradeButtonIcon = sprites.RoundedRect(24, kGreen);
  menu._inactiveUpgradeButtonIcon = sprites.RoundedRect(24, MenuButtons::kUnaffordable);
  // HoleOver needs the button's rectangle, so this must follow TrackRow. Being created last in
  // root also places the mask over all three rows.
  if (engine::Button* upgrade = menu.CoinGen.UpgradeButton.Get())
    menu.TutorialMask = &MenuTutorialBuilder::HoleOver(root, upgrade->rectTransform());
  return menu;
}

// The component sits on the panel while the dimmer is a separate object, so the popup is given the
// dimmer as _bg. It must be added before the sound switches and the privacy button, which both
// refer to it.
SettingsPopup& MenuTabsBuilder::BuildSettingsPopup(engine::RectTransform& canvas, const std::string& privacyUrl) {
  auto shell = ControlsBuilder::PopupPanel(canvas, "SettingsPopup", "Settings", {860, 900});
  auto& popup = shell.root->gameObject().AddComponent<SettingsPopup>();
  popup._bg = &shell.dim->gameObject();
  popup._privacyUrl = privacyUrl;
  ControlsBuilder::SoundSwitches(*shell.root, popup);
  engine::Handle<SettingsPopup> handle(popup);
  MenuButtons::TextButton(*shell.root, "PrivacyPolicy", "Privacy Policy", {0.5f, 0.0f}, {0, 130}, {520, 110},
                          engine::Color::FromBytes(70, 130, 230))
      .onClick.AddListener([handle] {
        if (SettingsPopup* p = handle.Get()) p->OnClick_PrivacyPolicy();
      });
  shell.Hide();
  return popup;
}

// Returns the button's rectangle because BuildAll uses it to set the drawing order.
engine::RectTransform& MenuTabsBuilder::BuildSettingsButton(engine::RectTransform& canvas, SettingsPopup& popup) {
  engine::Handle<SettingsPopup> handle(popup);
  engine::Button& button = ControlsBuilder::IconButton(canvas, "SettingsButton", "gear", {1.0f, 1.0f}, {-70, -90});
  button.onClick.AddListener([handle] {
    if (SettingsPopup* p = handle.Get()) p->Show();
  });
  return *button.gameObject().GetComponent<engine::RectTransform>();
}

// One toggle serves both the corner button and the panel's close button. The panel starts hidden,
// so the first press turns activeSelf from false to true, and a press on either button turns it
// back.
engine::RectTransform& MenuTabsBuilder::BuildAIDeckPanelButton(engine::RectTransform& canvas, AIDeckPanel& panel) {
  engine::Handle<engine::Object> root(&panel.gameObject());
  auto toggle = [root] {
    if (engine::Object* o = root.Get()) o->SetActive(!o->activeSelf());
  };
  engine::Button& open = MenuButtons::TextButton(canvas, "AIDeckPanelButton", "AI", {0.0f, 1.0f}, {70, -90},
                                                 {96, 96}, engine::Color::FromBytes(120, 60, 160));
  open.onClick.AddListener(toggle);
  MenuButtons::TextButton(*panel.GetComponent<engine::RectTransform>(), "Close", "X", {1.0f, 1.0f}, {-45, -45},
                          {70, 70}, engine::Color::FromBytes(200, 70, 70))
      .onClick.AddListener(toggle);
  return *open.GetComponent<engine::RectTransform>();
}

// Row i, entry i of _buttons and brains[i] must stay aligned, because a click passes just the
// index to SelectAIBrain. With no brains the panel is built without rows.
AIDeckPanel& MenuTabsBuilder::BuildAIDeckPanel(engine::RectTransform& canvas,
                                               const std::vector<std::shared_ptr<const AIBrain>>& brains) {
  auto& root = UiFactory::Rect(canvas, "AIDeckPanel", {0.5f, 0.5f}, {0, 0}, {1000, 1400});
  UiFactory::Image(root, kPanel, UiFactory::Rounded(root, 30));
  auto& panel = root.gameObject().AddComponent<AIDeckPanel>();
  panel.AIBrains = brains;
  engine::Handle<AIDeckPanel> handle(panel);
  for (size_t i = 0; i < brains.size(); ++i) {
    // Rows are centred at -120, -350, -580 and so on; at 210 high they leave gaps of 20. Six fit
    // in the panel's 1400: the sixth is centred at -1270 and ends at -1375.
    auto& b = UiFactory::Rect(root, "Brain" + std::to_string(i), {0.5f, 1.0f}, {0, -120.0f - 230.0f * i}, {940, 210});
    UiFactory::Image(b, engine::Color::FromBytes(50, 80, 140), UiFactory::Rounded(b, 20));
    UiFactory::Label(UiFactory::Rect(b, "Name", {0.25f, 0.5f}, {0, 0}, {420, 80}), "", 40, engine::Color::White(),
                     engine::TextAnchor::MiddleLeft, true);
    UiFactory::Label(UiFactory::Rect(b, "Deck", {0.72f, 0.5f}, {0, 0}, {480, 200}), "", 22, engine::Color::White(),
                     engine::TextAnchor::MiddleLeft);
    auto& button = MenuButtons::Pressable(b);
    // Each listener keeps its own copy of the index, since the loop variable changes and then goes
    // out of scope.
    int index = static_cast<int>(i);
    button.onClick.AddListener([handle, index] {
      if (AIDeckPanel* p = handle.Get()) p->SelectAIBrain(index);
    });
    panel._buttons.emplace_back(&button);
  }
  // A developer panel: hidden unless a debug control shows it.
  root.gameObject().SetActive(false);
  return panel;
}

}  // namespace Quorvane
