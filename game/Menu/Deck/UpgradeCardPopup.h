#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Menu/Popups/PopupBehaviour.h"
#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/audio/audio_clip.h"
#include "engine/di/entry_points.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_event.h"

namespace engine {
class Button;
class Image;
class Object;
class Text;
}  // namespace engine

namespace Quorvane {

class CurrencyManager;
class DeckCard;
class IMapUnit;
class LocalDB;

// The card upgrade popup of the deck tab: the unit's numbers at its level, each with its gain at the
// next level in green, the coin price of the next level and, for a collection card, an equip button.
class UpgradeCardPopup : public PopupBehaviour, public engine::Injectable {
 public:
  static constexpr const char* kGainColor = "#0BDD09";

  // card, unit, current level, max level, is in deck.
  engine::UiEvent<DeckCard*, IMapUnit*, int, int, bool> Equip;

  // -1 marks a number the unit kind does not have.
  float Damage = -1, Cost = -1, BuildHp = -1, Health = -1, Speed = -1, SpawnTime = -1;
  float DiffDamage = 0, DiffBuildHp = 0, DiffHealth = 0;

  engine::Handle<engine::Text> _titleText, _costText, _buildHpText, _healthText, _speedText, _damageText,
      _spawnTimeText, _priceText;
  engine::Handle<engine::Button> _upgradeButton, _maxUpgradeButton, _equipButton;
  engine::Handle<DeckCard> _selectedDeckCard;
  engine::Handle<engine::Image> _structureIcon;
  engine::Handle<engine::Object> _upgradeIcon;
  engine::Sprite _activeUpgradeButtonIcon, _inactiveUpgradeButtonIcon;
  std::shared_ptr<engine::AudioClip> Clip;

  UpgradeCardPopup();

  void Construct(const engine::Resolver& resolver) override;
  void OnDisable() override;

  void SetContext(DeckCard* deckCardInMenu, IMapUnit* unit, bool isInDeck);
  void UpgradeCard();
  void EquipCard();
  int Price() const { return _price; }
  IMapUnit* ShownUnit() const { return _unit.Get(); }

  static std::string FormatFloat(float value);

 private:
  // A number on screen and the routine moving it.
  struct Shown {
    float value = 0;
    engine::CancellationSource routine;
  };

  void UpdateUI();
  void FillStatistics(IMapUnit& unit, int level);
  void PaintNow(const std::string& damageGain, const std::string& healthGain, const std::string& buildGain);
  void PaintAnimated(const std::string& damageGain, const std::string& healthGain, const std::string& buildGain);
  void AnimateNumber(Shown& shown, engine::Handle<engine::Text> text, float toValue, float duration,
                     std::string suffix);
  engine::Task<> AnimateNumberCo(Shown* shown, engine::Handle<engine::Text> text, float toValue, float duration,
                                 std::string suffix);
  // Shows "-" for a number the unit does not have.
  void Dash(Shown& shown, const engine::Handle<engine::Text>& text);
  std::string PriceText() const;

  LocalDB* _localDB = nullptr;
  CurrencyManager* _currencyManager = nullptr;
  engine::Handle<DeckCard> _deckCardInMenu;
  engine::Handle<IMapUnit> _unit;
  bool _isInDeck = false;
  int _currentLevel = 0;
  int _price = -1;
  bool _firstPaint = true;
  Shown _damageShown, _healthShown, _buildHpShown, _speedShown, _spawnTimeShown;
};

}  // namespace Quorvane
