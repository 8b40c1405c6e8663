#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/render/sprite.h"
#include "engine/tween/tween.h"

namespace engine {
class Button;
class Image;
class Object;
class RectTransform;
class Text;
}  // namespace engine

namespace Quorvane {

class CurrencyManager;
class IMapUnit;
class RectDropInBoom;

// The one unit-card widget of the menus: card art, 1-based level, level progress, the coin price of
// the next level with its upgrade button (or a max button), the equip-mode wiggle and the drop-in.
class DeckCard : public engine::Component {
 public:
  using ClickHandler = std::function<void(DeckCard& card, IMapUnit* unit, bool isInDeck)>;

  engine::Handle<Quorvane::RectDropInBoom> RectDropInBoom;
  engine::Handle<engine::Object> MapUnitReference;
  engine::Handle<IMapUnit> Unit;
  ClickHandler OnClick;

  engine::Handle<engine::Image> Frame, InnerBg, Icon, LevelIcon;
  engine::Handle<engine::Text> ProgressText, LevelText, PriceText;
  engine::Handle<engine::RectTransform> ProgressRect;
  engine::Handle<engine::RectTransform> UpgradeIcon;
  bool IsInDeck = false;

  engine::Sprite ActiveUpgradeButton, InactiveUpgradeButton;
  engine::Handle<engine::Object> UpgradeIconInButton;
  engine::Handle<engine::Button> UpgradeButton, MaxButton;

  // Price of the next level found by Init; -1 when there is none.
  int UpgradePrice = -1;
  std::shared_ptr<engine::AudioClip> Clip;

  void Init(IMapUnit* unit, int currentLevel, int maxLevel, bool isInDeck);
  void UpdateUI();
  void Select();
  void TryUpgrade();
  void StartShake();
  void StopShake(DeckCard* deckCard);
  int Price() const { return _price; }

  void Update() override;

  // Tenths, ties to the even tenth; whole numbers without a decimal. Point as separator.
  static std::string FormatFloat(float value);

 private:
  void RefreshPriceAndButtons(int level);
  void ApplyIconPlacement();
  void RefreshProgress(int shownLevel, int maxLevel);

  engine::Handle<IMapUnit> _unit;
  engine::Handle<CurrencyManager> _currencyManager;
  // -1 until a price was found, so a card never buys a level it has no price for.
  int _price = -1;
  engine::Sequence _shakeSequence;
  bool _wasActiveUpgrade = false;
  bool _wasActiveMax = false;
};

}  // namespace Quorvane
