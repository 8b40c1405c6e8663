/*
 * Runs an upgrade tab whose three tracks share one code path: a TrackRef bundles a track's
 * widgets, saved level, price list and cached next price, and the helpers work on whichever bundle
 * they are handed. Construct subscribes to the tab messages that show or hide the object; Awake
 * clamps the saved levels, paints the rows and hides the tab. A purchase spends gems, raises the
 * level in the save data, repaints the row and saves. The cached price links these steps:
 * RefreshRow sets it, RefreshIcon and Purchase read it, so RefreshRow has to run after a level
 * changes.
 */
#include "Menu/Base/BaseMenu.h"

#include <fmt/format.h>

#include "Core/AudioManager.h"
#include "Core/LocalDB.h"
#include "Core/Utils/SavedLevel.h"
#include "Currency/CurrencyManager.h"
#include "Menu/Common/MenuTutorialSteps.h"
#include "Menu/Common/RectTweens.h"
#include "Menu/MenuEvents/BaseUpgradeTabOpenEvent.h"
#include "Menu/MenuEvents/DeckTabOpenEvent.h"
#include "Menu/MenuEvents/HomeTabOpenEvent.h"
#include "Menu/MenuEvents/LeaderboardTabOpenEvent.h"
#include "Menu/MenuEvents/ShopTabOpenEvent.h"
#include "TabNotificationSystem/TabNotificationManager.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

namespace {

constexpr float kFillSeconds = 0.12f;

void SetActive(engine::Component* c, bool on) {
  if (c) c->gameObject().SetActive(on);
}

// Level 0 is an empty bar and the last level a full one: with 5 entries, level 2 gives 2 / 4 =
// 0.5.
float FillOf(int level, int count) {
  // A list of one entry has no purchase at all: its only level is the top.
  return count > 1 ? static_cast<float>(level) / static_cast<float>(count - 1) : 1.0f;
}

// The subscription goes into the bag, so disposing the bag ends it. Where no broker is registered
// for E, nothing is subscribed and the handler never runs.
template <class E, class F>
void Listen(const engine::Resolver& resolver, engine::DisposableBag& bag, F handler) {
  if (auto* broker = resolver.Resolve<engine::Broker<E>>()) bag.Add(broker->Subscribe([handler](const E&) { handler(); }));
}

}  // namespace

void BaseMenu::Construct(const engine::Resolver& resolver) {
  _localDB = resolver.Resolve<LocalDB>();
  _currencyManager = resolver.Resolve<CurrencyManager>();
  // The handlers look the menu up through a handle on each message and do nothing when it comes
  // back null.
  engine::Handle<BaseMenu> self(this);
  auto hide = [self] {
    if (BaseMenu* me = self.Get()) me->Show(false);
  };
  // Dropping earlier subscriptions first keeps a second Construct from doubling the handlers.
  _disposable.Dispose();
  Listen<BaseUpgradeTabOpenEvent>(resolver, _disposable, [self] {
    BaseMenu* me = self.Get();
    if (!me) return;
    // OnDisable sets this flag, so the float starts once per return to the tab and not again for
    // an open message that arrives while it is already showing.
    if (me->_canReFloatIcon) {
      me->_canReFloatIcon = false;
      me->StartFloatingIcon();
    }
    if (auto* badges = me->_tabNotificationManager.Get()) badges->HideBasePanelNotifIfOn();
    me->Show(true);
    const GameData* data = me->Data();
    // Without save data the mask stays off.
    if (engine::Object* mask = me->TutorialMask.Get()) mask->SetActive(data && !data->IsBaseUpgradeTutorialCompleted);
  });
  Listen<ShopTabOpenEvent>(resolver, _disposable, hide);
  Listen<HomeTabOpenEvent>(resolver, _disposable, hide);
  Listen<LeaderboardTabOpenEvent>(resolver, _disposable, hide);
  Listen<DeckTabOpenEvent>(resolver, _disposable, hide);
}

void BaseMenu::Awake() {
  _tabNotificationManager = world().FindObjectOfType<TabNotificationManager>(true);
  // Clamping comes before the painting below, which uses the levels to index the price lists. A
  // list of 5 prices allows levels 0 to 4.
  if (GameData* data = Data()) {
    // The names are paired with the tracks by position, so both lists must keep the same order.
    const char* names[] = {"the headquarters resource generation", "the headquarters health", "the headquarters attack"};
    int i = 0;
    for (TrackRef track : {CoinGenRef(), HealthRef(), AttackRef()})
      SavedLevel::Clamp(data->*track.level, static_cast<int>(track.costs.size()) - 1, names[i++]);
  }
  for (TrackRef track : {CoinGenRef(), HealthRef(), AttackRef()}) RefreshRow(track);
  for (TrackRef track : {CoinGenRef(), HealthRef(), AttackRef()}) SetLevelText(track);
  for (TrackRef track : {CoinGenRef(), HealthRef(), AttackRef()}) SetFill(track, false);
  // RefreshRow has filled in the prices by now, and one affordable track is enough to light the
  // badge.
  bool affordable = false;
  for (TrackRef track : {CoinGenRef(), AttackRef(), HealthRef()})
    affordable = affordable || (track.price >= 0 && Gems() >= track.price);
  if (affordable)
    if (auto* badges = _tabNotificationManager.Get()) badges->EnableNotifForBase();
  Show(false);
}

void BaseMenu::OnDestroy() {
  _currentTween.Kill();
  _disposable.Dispose();
}

// The injected database comes first and the global instance second. When both are missing the
// result is null, and the row helpers then read the level as 0.
GameData* BaseMenu::Data() const {
  LocalDB* db = _localDB ? _localDB : LocalDB::Instance;
  return db ? db->GameData() : nullptr;
}

int BaseMenu::Gems() const {
  CurrencyManager* currency = _currencyManager ? _currencyManager : CurrencyManager::Instance;
  return currency ? currency->Gems : 0;
}

void BaseMenu::Show(bool on) { gameObject().SetActive(on); }

// Killing the running loop first keeps two tweens from driving the same position. The icon travels
// 10 units up and back, 1.5 seconds each way, without end.
void BaseMenu::StartFloatingIcon() {
  _currentTween.Kill();
  engine::RectTransform* icon = _baseIcon.Get();
  if (!icon) return;
  _currentTween = RectTweens::AnchorPosY(*icon, icon->anchoredPosition().y + 10, 1.5f)
                      .SetEase(engine::Ease::InOutSine)
                      .SetLoops(-1, engine::LoopType::Yoyo);
}

void BaseMenu::RefreshRow(TrackRef track) {
  const GameData* data = Data();
  int level = data ? data->*track.level : 0;
  int count = static_cast<int>(track.costs.size());
  // There is something to sell only while entry level + 1 exists. With 5 prices, level 3 offers
  // costs[4]; at level 4 the test 5 < 5 fails, so the maximum button appears.
  if (level + 1 < count && level >= 0) {
    // The bundle is passed by value, but price is a reference, so this updates the menu's own
    // cached price. RefreshIcon below depends on it.
    track.price = track.costs[level + 1];
    if (engine::Text* cost = track.widgets.CostText.Get()) cost->setText(std::to_string(track.price));
    SetActive(track.widgets.MaxButton.Get(), false);
    SetActive(track.widgets.UpgradeButton.Get(), true);
    RefreshIcon(track);
  } else {
    SetActive(track.widgets.MaxButton.Get(), true);
    SetActive(track.widgets.UpgradeButton.Get(), false);
    track.price = -1;
  }
}

void BaseMenu::SetLevelText(TrackRef track) {
  const GameData* data = Data();
  int level = data ? data->*track.level : 0;
  if (engine::Text* text = track.widgets.ProgressText.Get())
    text->setText(fmt::format("{} / {}", level, static_cast<int>(track.costs.size()) - 1));
}

void BaseMenu::SetFill(TrackRef track, bool animate) {
  engine::Image* bar = track.widgets.FillBar.Get();
  if (!bar) return;
  const GameData* data = Data();
  float fill = FillOf(data ? data->*track.level : 0, static_cast<int>(track.costs.size()));
  if (!animate) {
    bar->setFillAmount(fill);
    return;
  }
  // The start value is read from the bar itself, so the animation continues from the fill on
  // screen. The handle lets a bar that goes away midway be skipped.
  engine::Handle<engine::Image> h(bar);
  engine::TweenManager::Of(world())
      .To([h] { return h ? h->fillAmount() : 0.0f; },
          [h](float v) {
            if (h) h->setFillAmount(v);
          },
          fill, kFillSeconds)
      .SetTarget(*bar);
}

bool BaseMenu::RefreshIcon(TrackRef track) {
  // The first test matters: without it a price of -1 would pass, since even 0 gems >= -1.
  bool affordable = track.price >= 0 && Gems() >= track.price;
  if (engine::Object* icon = track.widgets.UpgradeIcon.Get()) icon->SetActive(affordable);
  if (engine::Button* button = track.widgets.UpgradeButton.Get())
    if (auto* image = button->GetComponent<engine::Image>())
      image->setSprite(affordable ? _activeUpgradeButtonIcon : _inactiveUpgradeButtonIcon);
  return affordable;
}

// The tracks draw on one gem balance, so buying in one can put the others out of reach.
void BaseMenu::UpdateUI() {
  for (TrackRef track : {CoinGenRef(), AttackRef(), HealthRef()}) RefreshIcon(track);
}

void BaseMenu::Purchase(TrackRef track) {
  GameData* data = Data();
  CurrencyManager* currency = _currencyManager ? _currencyManager : CurrencyManager::Instance;
  // A track at its maximum has price -1, which the currency refuses.
  if (data && currency && track.price >= 0 && currency->TryBuyWithGems(track.price)) {
    if (AudioManager::Instance) AudioManager::Instance->PlayOneShot(Clip, 1);
    // The level moves before the three refreshes, because they read it back from the save data.
    data->*track.level += 1;
    RefreshRow(track);
    SetLevelText(track);
    SetFill(track, true);
    if (LocalDB* db = _localDB ? _localDB : LocalDB::Instance) db->SaveGameData();
  }
  // Comparing addresses tells which track was passed. This stands outside the purchase test, so
  // pressing the resource track's button ends the tutorial step whether or not anything was
  // bought.
  if (&track.widgets == &CoinGen) MenuTutorialSteps::EndBaseUpgradeStep(world());
  UpdateUI();
}

void BaseMenu::UpgradeCoinGen() { Purchase(CoinGenRef()); }
void BaseMenu::UpgradeHealth() { Purchase(HealthRef()); }
void BaseMenu::UpgradeAttack() { Purchase(AttackRef()); }

}  // namespace Quorvane
