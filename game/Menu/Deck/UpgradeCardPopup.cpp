/*
 * Shows one unit's statistics, next-level gains and price, and starts its upgrade or equipping.
 * SetContext chooses the unit, then UpdateUI lets FillStatistics write the numbers into the
 * members and paints them from there. A statistic the unit lacks is set to -1 and shown as a dash.
 * The first paint for a unit writes its numbers at once; later ones count from the value last
 * shown, which each Shown keeps. EquipCard only tells the Equip listeners and hides the popup; the
 * exchange itself is theirs.
 */
#include "Menu/Deck/UpgradeCardPopup.h"

#include "Core/AudioManager.h"
#include "Core/LocalDB.h"
#include "Currency/CurrencyManager.h"
#include "Gameplay/Interfaces/IMapUnit.h"
#include "Gameplay/Units/BattleUnitProps.h"
#include "Gameplay/Units/StructureUnitProps.h"
#include "Menu/Deck/CardUpgrade.h"
#include "Menu/Deck/DeckCard.h"
#include "Menu/Deck/UnitCardProps.h"
#include "engine/async/routine.h"
#include "engine/async/waits.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/di/scope.h"
#include "engine/math/mathf.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Quorvane {

namespace {

// Per-level arrays shorter than the price table read as 0 instead of running off the end.
float At(const std::vector<float>& values, int level) {
  return level >= 0 && level < static_cast<int>(values.size()) ? values[level] : 0.0f;
}

void SetText(const engine::Handle<engine::Text>& label, std::string text) {
  if (engine::Text* t = label.Get()) t->setText(std::move(text));
}

void SetActive(engine::Component* c, bool on) {
  if (c) c->gameObject().SetActive(on);
}

// Empty when the next level brings no increase. A gain of 5 gives (+5) inside the colour tag,
// ready to be appended to the number.
std::string Gain(float diff) {
  if (diff <= 0) return "";
  return std::string("<color=") + UpgradeCardPopup::kGainColor + ">(+" + UpgradeCardPopup::FormatFloat(diff) +
         ")</color>";
}

// The walking unit a structure generates, among the scene's unit objects.
const BattleUnitProps* GeneratedUnit(engine::World& world, const std::string& id) {
  if (id.empty()) return nullptr;
  // A unit with the right id that is not a battle unit does not end the search; a later one may
  // still match.
  for (IMapUnit* unit : world.FindObjectsOfType<IMapUnit>(true))
    if (unit->Id() == id)
      if (const BattleUnitProps* props = UnitCardProps::Battle(*unit)) return props;
  return nullptr;
}

}  // namespace

UpgradeCardPopup::UpgradeCardPopup() {
  _sequenceUpScale = 1.1f;
  _sequenceUpDuration = 0.11f;
  _sequenceDownScale = 1;
  _sequenceDownDuration = 0.11f;
}

std::string UpgradeCardPopup::FormatFloat(float value) { return DeckCard::FormatFloat(value); }

void UpgradeCardPopup::Construct(const engine::Resolver& resolver) {
  _localDB = resolver.Resolve<LocalDB>();
  _currencyManager = resolver.Resolve<CurrencyManager>();
}

void UpgradeCardPopup::OnDisable() {
  // Number routines stop with the popup; each number keeps what it last showed.
  for (Shown* s : {&_damageShown, &_healthShown, &_buildHpShown, &_speedShown, &_spawnTimeShown}) s->routine.Cancel();
}

void UpgradeCardPopup::SetContext(DeckCard* deckCardInMenu, IMapUnit* unit, bool isInDeck) {
  _deckCardInMenu = deckCardInMenu;
  _unit = unit;
  _isInDeck = isInDeck;
  if (!unit) return;
  _currentLevel = unit->CurrentLevel();
  // Makes the next paint immediate, since counting up from the numbers of a different unit would
  // mean nothing.
  _firstPaint = true;
  UpdateUI();
  // Only a collection card can be equipped, so the button is hidden for one that is already in the
  // deck.
  SetActive(_equipButton.Get(), !isInDeck);
}

void UpgradeCardPopup::FillStatistics(IMapUnit& unit, int level) {
  const std::vector<int>* table = UnitCardProps::CostTable(unit);
  // The price table sets the number of levels: with five entries, level 3 has a next level and
  // level 4 has none.
  bool hasNext = table && level + 1 < static_cast<int>(table->size());
  // Cleared first, so that a unit at its last level does not show gains left from the level
  // before.
  DiffDamage = DiffHealth = DiffBuildHp = 0;
  engine::Image* icon = _structureIcon.Get();
  if (const BattleUnitProps* b = UnitCardProps::Battle(unit)) {
    if (icon) icon->setSprite(unit.Thumbnail());
    Damage = At(b->Damage, level);
    Health = At(b->Health, level);
    Speed = b->Speed;
    // A walking unit has no building health and no spawn time; -1 makes both appear as a dash.
    BuildHp = -1;
    SpawnTime = -1;
    Cost = b->Cost;
    if (hasNext) {
      DiffDamage = At(b->Damage, level + 1) - Damage;
      DiffHealth = At(b->Health, level + 1) - Health;
    }
    return;
  }
  const StructureUnitProps* s = UnitCardProps::Structure(unit);
  if (!s) return;
  if (icon) icon->setSprite(world().Service<engine::SpriteLibrary>().Get(s->StructureThumbnail));
  BuildHp = At(s->Health, level);
  Cost = s->Cost;
  // For a structure that generates units, damage, health and speed are those of the generated
  // unit, read at the structure's own level. BuildHp, set above, is the structure's own health.
  if (const BattleUnitProps* gen = GeneratedUnit(world(), s->UnitReference)) {
    Damage = At(gen->Damage, level);
    Health = At(gen->Health, level);
    Speed = gen->Speed;
    SpawnTime = s->UnitGenerationCooldown;
    if (hasNext) {
      DiffDamage = At(gen->Damage, level + 1) - Damage;
      DiffHealth = At(gen->Health, level + 1) - Health;
    }
  } else {
    Damage = At(s->Damage, level);
    Health = -1;
    Speed = -1;
    SpawnTime = -1;
    if (hasNext) DiffDamage = At(s->Damage, level + 1) - Damage;
  }
  if (hasNext) DiffBuildHp = At(s->Health, level + 1) - BuildHp;
}

// Reads the level from the unit again, so the same call serves a newly chosen unit and one that
// has just been upgraded.
void UpgradeCardPopup::UpdateUI() {
  IMapUnit* unit = _unit.Get();
  if (!unit) return;
  _currentLevel = unit->CurrentLevel();
  SetText(_titleText, unit->Name());
  FillStatistics(*unit, _currentLevel);

  int price = UnitCardProps::NextPrice(*unit, _currentLevel);
  // A price of 0 is a real price; only -1 means there is none. With the table 0, 50, 120, level 1
  // shows 120, and level 2 has no next price and gets the max button through the branch below.
  if (price >= 0) {
    _price = price;
    SetActive(_maxUpgradeButton.Get(), false);
    SetActive(_upgradeButton.Get(), true);
    // Decides only the look. The button stays visible when the coins do not suffice, with the
    // inactive picture and without the upgrade mark.
    bool affordable = _currencyManager && _price <= _currencyManager->Coins;
    if (engine::Object* mark = _upgradeIcon.Get()) mark->SetActive(affordable);
    if (engine::Button* button = _upgradeButton.Get())
      if (auto* image = button->GetComponent<engine::Image>())
        image->setSprite(affordable ? _activeUpgradeButtonIcon : _inactiveUpgradeButtonIcon);
  } else if (UnitCardProps::CostTable(*unit)) {
    SetActive(_maxUpgradeButton.Get(), true);
    SetActive(_upgradeButton.Get(), false);
  } else {
    // Cannot be upgraded: no button and no price left over from the card shown before.
    _price = -1;
    SetActive(_maxUpgradeButton.Get(), false);
    SetActive(_upgradeButton.Get(), false);
  }

  std::string damageGain = Gain(DiffDamage);
  // A statistic shown as a dash gets no gain text behind it.
  std::string healthGain = Health > 0 ? Gain(DiffHealth) : "";
  std::string buildGain = BuildHp > 0 ? Gain(DiffBuildHp) : "";
  if (_firstPaint) {
    PaintNow(damageGain, healthGain, buildGain);
    _firstPaint = false;
  } else {
    PaintAnimated(damageGain, healthGain, buildGain);
  }
  if (DeckCard* card = _selectedDeckCard.Get()) {
    card->Init(unit, unit->CurrentLevel(), unit->MaxLevel(), _isInDeck);
    card->UpdateUI();
  }
}

// Also stores each number as the shown value, so that the next animated paint starts counting from
// it.
void UpgradeCardPopup::PaintNow(const std::string& damageGain, const std::string& healthGain,
                                const std::string& buildGain) {
  _damageShown.value = Damage;
  _healthShown.value = Health;
  _buildHpShown.value = BuildHp;
  _speedShown.value = Speed;
  _spawnTimeShown.value = SpawnTime;
  SetText(_damageText, FormatFloat(Damage) + damageGain);
  SetText(_costText, FormatFloat(Cost));
  SetText(_healthText, Health > 0 ? FormatFloat(Health) + healthGain : "-");
  SetText(_speedText, Speed > 0 ? FormatFloat(Speed) : "-");
  SetText(_buildHpText, BuildHp > 0 ? FormatFloat(BuildHp) + buildGain : "-");
  SetText(_spawnTimeText, SpawnTime > 0 ? FormatFloat(SpawnTime) : "-");
  SetText(_priceText, PriceText());
}

std::string UpgradeCardPopup::PriceText() const {
  return _price >= 0 ? FormatFloat(static_cast<float>(_price)) : "";
}

// The routine is cancelled before the text is set, or a count still running would write over the
// dash in its next frame.
void UpgradeCardPopup::Dash(Shown& shown, const engine::Handle<engine::Text>& text) {
  shown.routine.Cancel();
  SetText(text, "-");
  shown.value = -1;
}

// Cost and price change at once, while the other numbers count. Those without a value go through
// Dash, so no count towards -1 is ever seen.
void UpgradeCardPopup::PaintAnimated(const std::string& damageGain, const std::string& healthGain,
                                     const std::string& buildGain) {
  AnimateNumber(_damageShown, _damageText, Damage, 0.3f, damageGain);
  SetText(_costText, FormatFloat(Cost));
  if (Health > 0)
    AnimateNumber(_healthShown, _healthText, Health, 0.3f, healthGain);
  else
    Dash(_healthShown, _healthText);
  if (Speed > 0)
    AnimateNumber(_speedShown, _speedText, Speed, 0.25f, "");
  else
    Dash(_speedShown, _speedText);
  if (BuildHp > 0)
    AnimateNumber(_buildHpShown, _buildHpText, BuildHp, 0.3f, buildGain);
  else
    Dash(_buildHpShown, _buildHpText);
  if (SpawnTime > 0)
    AnimateNumber(_spawnTimeShown, _spawnTimeText, SpawnTime, 0.25f, "");
  else
    Dash(_spawnTimeShown, _spawnTimeText);
  SetText(_priceText, PriceText());
}

void UpgradeCardPopup::AnimateNumber(Shown& shown, engine::Handle<engine::Text> text, float toValue, float duration,
                                     std::string suffix) {
  // Each count gets its own source, which is what Dash and OnDisable cancel to stop it.
  shown.routine = engine::CancellationSource{};
  engine::StartRoutine(*this, AnimateNumberCo(&shown, std::move(text), toValue, duration, std::move(suffix))
                                  .TiedTo(shown.routine.Token()));
}

engine::Task<> UpgradeCardPopup::AnimateNumberCo(Shown* shown, engine::Handle<engine::Text> text, float toValue,
                                                 float duration, std::string suffix) {
  float from = shown->value;
  // When the value has not changed the loop is skipped, but the text is still written at the end,
  // because the suffix may differ.
  if (!engine::Mathf::Approximately(from, toValue) && duration > 0) {
    duration = std::max(duration, 0.12f);
    float t = 0;
    while (t < duration) {
      // Unscaled time keeps the count running when game time is slowed or paused.
      t += world().time().unscaledDeltaTime();
      float p = engine::Mathf::Clamp01(t / duration);
      // Eases in and out. From 10 to 20, a quarter of the time gives 11.5625, shown as 11.6, and
      // half gives 15.
      float v = from + (toValue - from) * (p * p * (3 - 2 * p));
      // Stored at every step, so a count that is cut short leaves its current value as the start
      // of the next one.
      shown->value = v;
      SetText(text, FormatFloat(v) + suffix);
      co_await engine::NextFrame();
    }
  }
  // Sets the exact target, free of rounding left by the steps.
  shown->value = toValue;
  SetText(text, FormatFloat(toValue) + suffix);
}

void UpgradeCardPopup::UpgradeCard() {
  IMapUnit* unit = _unit.Get();
  // When the purchase does not go through, nothing is redrawn. The shared LocalDB instance stands
  // in when none was injected.
  if (!unit || !CardUpgrade::TryBuy(*unit, _currencyManager, _localDB ? _localDB : LocalDB::Instance, Clip)) return;
  if (DeckCard* card = _deckCardInMenu.Get()) card->UpdateUI();
  for (DeckCard* card : world().FindObjectsOfType<DeckCard>()) card->UpdateUI();
  // This is no longer the first paint, so the numbers count up to the new level.
  UpdateUI();
}

void UpgradeCardPopup::EquipCard() {
  IMapUnit* unit = _unit.Get();
  // Listeners are told before the popup hides. Without a unit or a listener it just closes.
  if (unit && Equip.listenerCount() > 0)
    Equip.Invoke(_deckCardInMenu.Get(), unit, unit->CurrentLevel(), unit->MaxLevel(), _isInDeck);
  Hide();
}

}  // namespace Quorvane
