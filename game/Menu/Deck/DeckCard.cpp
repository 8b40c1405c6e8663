/*
 * Shows one unit as a card and handles its upgrade press and its shake. Init binds the unit and
 * fills the widgets; UpdateUI later repeats this from the unit's own levels, and both finish in
 * RefreshPriceAndButtons, which picks the button to show. A press goes through TryUpgrade to
 * CardUpgrade::TryBuy, and a paid level refreshes the other cards too. StartShake and StopShake
 * work as a pair: the first remembers which button was showing and hides both, the second can
 * bring it back.
 */
#include "Menu/Deck/DeckCard.h"

#include <cmath>

#include <fmt/format.h>

#include "Core/AudioManager.h"
#include "Core/LocalDB.h"
#include "Currency/CurrencyManager.h"
#include "Gameplay/Interfaces/IMapUnit.h"
#include "Menu/Common/MenuTutorialSteps.h"
#include "Menu/Deck/CardUpgrade.h"
#include "Menu/Deck/RectDropInBoom.h"
#include "Menu/Deck/UnitCardProps.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

namespace {

// Both overloads accept null, so a card whose layout lacks a widget simply skips it.
void SetActive(engine::Object* o, bool on) {
  if (o) o->SetActive(on);
}
void SetActive(engine::Component* c, bool on) {
  if (c) c->gameObject().SetActive(on);
}
void SetSprite(const engine::Handle<engine::Image>& image, engine::Sprite sprite) {
  if (engine::Image* i = image.Get()) i->setSprite(std::move(sprite));
}
void SetText(const engine::Handle<engine::Text>& label, std::string text) {
  if (engine::Text* t = label.Get()) t->setText(std::move(text));
}

}  // namespace

std::string DeckCard::FormatFloat(float value) {
  // Rounds to one decimal before testing for a whole number, so 1.96 becomes 2.0 and prints as
  // "2", while 12.34 prints as "12.3".
  float r = std::nearbyint(value * 10.0f) / 10.0f;
  if (engine::Mathf::Approximately(std::fmod(r, 1.0f), 0.0f)) return std::to_string(static_cast<int>(r));
  return fmt::format("{:.1f}", r);
}

void DeckCard::ApplyIconPlacement() {
  IMapUnit* unit = _unit.Get();
  engine::Image* icon = Icon.Get();
  if (!unit || !icon) return;
  if (auto* rect = icon->GetComponent<engine::RectTransform>()) rect->setAnchoredPosition({unit->XOffset(), unit->YOffset()});
  icon->transform().setLocalScale(unit->Scale());
}

// Placement is reapplied every frame, so a change to the unit's offsets or scale shows at once,
// and a position set on the icon elsewhere is overwritten.
void DeckCard::Update() { ApplyIconPlacement(); }

// Levels count from zero and are shown from one: level 2 of 10 gives "3/10" and a fill of 0.3. The
// text uses the arguments, the fill the unit's own levels. A MaxLevel of zero gives a full bar
// instead of a division by zero.
void DeckCard::RefreshProgress(int shownLevel, int maxLevel) {
  engine::RectTransform* progress = ProgressRect.Get();
  IMapUnit* unit = Unit.Get();
  if (!progress || !unit) return;
  SetText(ProgressText, fmt::format("{}/{}", shownLevel + 1, maxLevel));
  if (auto* fill = progress->GetComponent<engine::Image>())
    fill->setFillAmount(unit->MaxLevel() != 0 ? static_cast<float>(unit->CurrentLevel() + 1) / unit->MaxLevel() : 1.0f);
}

void DeckCard::Init(IMapUnit* unit, int currentLevel, int maxLevel, bool isInDeck) {
  if (!unit) return;
  _unit = unit;
  ApplyIconPlacement();
  UpgradePrice = UnitCardProps::NextPrice(*unit, currentLevel);
  MapUnitReference = &unit->gameObject();
  // Must be set before the refresh calls below, since both read Unit and return early when it is
  // null.
  Unit = unit;
  IsInDeck = isInDeck;
  if (currentLevel == maxLevel) SetActive(UpgradeIcon.Get(), false);
  SetText(LevelText, std::to_string(currentLevel + 1));
  RefreshProgress(currentLevel, maxLevel);
  if (LevelIcon) SetSprite(LevelIcon, unit->LevelSprite());
  SetSprite(Frame, unit->CardFrameInUI());
  SetSprite(Icon, unit->Thumbnail());
  SetSprite(InnerBg, unit->InnerBgInUI());
  RefreshPriceAndButtons(currentLevel);
}

void DeckCard::UpdateUI() {
  IMapUnit* unit = Unit.Get();
  if (!unit) return;
  _unit = unit;
  int level = unit->CurrentLevel();
  if (level == unit->MaxLevel()) SetActive(UpgradeIcon.Get(), false);
  RefreshProgress(level, unit->MaxLevel());
  SetSprite(Frame, unit->CardFrameInUI());
  SetSprite(Icon, unit->Thumbnail());
  SetSprite(InnerBg, unit->InnerBgInUI());
  SetText(LevelText, std::to_string(level + 1));
  if (LevelIcon) SetSprite(LevelIcon, unit->LevelSprite());
  RefreshPriceAndButtons(level);
}

void DeckCard::RefreshPriceAndButtons(int level) {
  engine::Button* upgrade = UpgradeButton.Get();
  engine::Button* max = MaxButton.Get();
  IMapUnit* unit = Unit.Get();
  if (!upgrade || !max || !unit) return;
  // TryUpgrade pays through the manager stored here, and without one the purchase is refused.
  _currencyManager = world().FindObjectOfType<CurrencyManager>(true);
  if (!UnitCardProps::CostTable(*unit)) {
    // A kind that cannot be upgraded shows neither button nor price, whatever the card showed before.
    _price = -1;
    SetText(PriceText, "");
    SetActive(max, false);
    SetActive(upgrade, false);
    return;
  }
  int price = UnitCardProps::NextPrice(*unit, level);
  // The kind has a cost table but no price for a further level, so the max button replaces the
  // upgrade button.
  if (price < 0) {
    SetActive(max, true);
    SetActive(upgrade, false);
    return;
  }
  _price = price;
  SetText(PriceText, FormatFloat(static_cast<float>(_price)));
  CurrencyManager* currency = _currencyManager.Get();
  bool affordable = currency && currency->Coins >= _price;
  // During the guided first upgrade the button stays pressable: the press ends the step, paid or not.
  const GameData* data = LocalDB::Instance ? LocalDB::Instance->GameData() : nullptr;
  bool guided = data && data->IsGameplayTutorialCompleted && !data->IsDeckCardUpgradeTutorialCompleted;
  // Being pressable and looking affordable are separate: with a price of 250 and 200 coins, the
  // guided step leaves the button pressable but with its inactive sprite and no icon.
  upgrade->setInteractable(affordable || guided);
  if (auto* image = upgrade->GetComponent<engine::Image>())
    image->setSprite(affordable ? ActiveUpgradeButton : InactiveUpgradeButton);
  SetActive(UpgradeIconInButton.Get(), affordable);
  SetActive(max, false);
  SetActive(upgrade, true);
}

void DeckCard::Select() {
  if (OnClick) OnClick(*this, Unit.Get(), IsInDeck);
}

void DeckCard::TryUpgrade() {
  IMapUnit* unit = Unit.Get();
  if (unit && CardUpgrade::TryBuy(*unit, _currencyManager.Get(), LocalDB::Instance, Clip)) {
    UpdateUI();
    // The coins just spent may put other cards' prices out of reach, so they are refreshed as
    // well.
    for (DeckCard* card : world().FindObjectsOfType<DeckCard>()) card->UpdateUI();
  }
  // Runs whether or not the purchase went through, and returns at once when the step is already
  // done.
  MenuTutorialSteps::EndDeckUpgradeStep(world());
}

void DeckCard::StartShake() {
  // Ends an earlier shake and straightens the card, so that two sequences never turn it together
  // and the new one starts upright.
  _shakeSequence.Kill();
  engine::Transform& t = transform();
  t.setLocalRotation(engine::Quaternion::Identity());
  auto& tweens = engine::TweenManager::Of(world());
  _shakeSequence = tweens.NewSequence();
  _shakeSequence.Append(tweens.LocalRotateZ(t, 3.5f, 0.19f).SetEase(engine::Ease::OutQuad));
  _shakeSequence.Append(tweens.LocalRotateZ(t, -3.5f, 0.19f).SetEase(engine::Ease::InOutQuad));
  _shakeSequence.Append(tweens.LocalRotateZ(t, 2.1f, 0.19f).SetEase(engine::Ease::InOutQuad));
  // Each round returns to zero, so the next begins without a jump. Four turns of 0.19 and a pause
  // of 0.26 make 1.02 seconds.
  _shakeSequence.Append(tweens.LocalRotateZ(t, 0, 0.19f).SetEase(engine::Ease::OutQuad));
  _shakeSequence.AppendInterval(0.26f);
  _shakeSequence.SetLoops(-1).SetLink(gameObject());
  engine::Button* upgrade = UpgradeButton.Get();
  engine::Button* max = MaxButton.Get();
  // Read before both buttons are hidden below; afterwards the answer would be false for each.
  _wasActiveUpgrade = upgrade && upgrade->gameObject().activeSelf();
  _wasActiveMax = max && max->gameObject().activeSelf();
  SetActive(upgrade, false);
  SetActive(max, false);
}

void DeckCard::StopShake(DeckCard* deckCard) {
  _shakeSequence.Kill();
  transform().setLocalRotation(engine::Quaternion::Identity());
  // With a card passed in, the shake stops but the buttons stay hidden and the remembered state is
  // kept; null restores them.
  if (deckCard) return;
  if (_wasActiveUpgrade) {
    // Cleared once used, so a repeated stop does not bring back an outdated button.
    _wasActiveUpgrade = false;
    SetActive(UpgradeButton.Get(), true);
    SetActive(MaxButton.Get(), false);
  }
  if (_wasActiveMax) {
    _wasActiveMax = false;
    SetActive(MaxButton.Get(), true);
    SetActive(UpgradeButton.Get(), false);
  }
}

}  // namespace Quorvane
