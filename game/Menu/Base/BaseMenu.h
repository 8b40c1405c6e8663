/*
 * Declares a menu component whose three tracks differ only in their data. The private TrackRef
 * ties a track's widgets to its saved level, price list and cached price, so one set of helpers
 * serves them all, and each public upgrade method just passes one bundle to Purchase.
 * Subscriptions and the icon's tween live as long as the menu and are released in OnDestroy.
 */
#pragma once
#include <memory>
#include <vector>

#include "Core/GameData.h"
#include "Gameplay/Units/BaseUnitProps.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/di/entry_points.h"
#include "engine/messaging/subscription.h"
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
class LocalDB;
class TabNotificationManager;

// The headquarters-upgrade tab: three tracks (resource generation, health, attack), each a saved
// level bought one step at a time with gems. Raising level L costs entry L + 1 of the track's price
// list; the highest level is the list's length - 1.
class BaseMenu : public engine::Component, public engine::Injectable {
 public:
  // The widgets of one track.
  struct Track {
    engine::Handle<engine::Text> ProgressText, CostText;
    engine::Handle<engine::Button> UpgradeButton, MaxButton;
    engine::Handle<engine::Object> UpgradeIcon;
    engine::Handle<engine::Image> FillBar;
  };

  std::shared_ptr<engine::AudioClip> Clip;
  engine::Handle<engine::RectTransform> _baseIcon;
  // Owns the price lists that the bundles refer to.
  BaseUnitProps _baseUnitProps;
  engine::Sprite _activeUpgradeButtonIcon, _inactiveUpgradeButtonIcon;
  engine::Handle<engine::Object> TutorialMask;
  Track CoinGen, Health, Attack;

  // -1 at a track's maximum.
  int NextCoinPrice() const { return _nextCoinPrice; }
  int NextHealthPrice() const { return _nextHealthPrice; }
  int NextAttackPrice() const { return _nextAttackPrice; }

  void Construct(const engine::Resolver& resolver) override;
  void Awake() override;
  // Leaving the tab arms the icon's float; the next open message starts it and clears the flag.
  void OnDisable() override { _canReFloatIcon = true; }
  void OnDestroy() override;

  void StartFloatingIcon();
  void UpgradeCoinGen();
  void UpgradeHealth();
  void UpgradeAttack();
  void UpdateUI();

 private:
  // Made of references and a member pointer, so writes reach the menu and the save data. Build it
  // on demand; it must not outlive the menu.
  struct TrackRef {
    Track& widgets;
    // A pointer to member can be formed while no save data is loaded; it is applied only once
    // Data() returns an object.
    int GameData::*level;
    // Entry 0 is not charged: the first step, from level 0, costs entry 1.
    const std::vector<int>& costs;
    int& price;
  };
  TrackRef CoinGenRef() { return {CoinGen, &GameData::CurrentBaseCoinGenProgress, _baseUnitProps.BaseCoinGenCosts, _nextCoinPrice}; }
  TrackRef HealthRef() { return {Health, &GameData::CurrentBaseHealthProgress, _baseUnitProps.BaseHealthCosts, _nextHealthPrice}; }
  TrackRef AttackRef() { return {Attack, &GameData::CurrentBaseAttackProgress, _baseUnitProps.BaseAttackCosts, _nextAttackPrice}; }

  GameData* Data() const;
  int Gems() const;
  void RefreshRow(TrackRef track);
  void SetLevelText(TrackRef track);
  void SetFill(TrackRef track, bool animate);
  bool RefreshIcon(TrackRef track);
  void Purchase(TrackRef track);
  void Show(bool on);

  // May stay null when the scope has none; the global instances then stand in.
  LocalDB* _localDB = nullptr;
  CurrencyManager* _currencyManager = nullptr;
  engine::DisposableBag _disposable;
  engine::Handle<TabNotificationManager> _tabNotificationManager;
  bool _canReFloatIcon = false;
  engine::Tween _currentTween;
  // These hold -1 until RefreshRow runs and again at the maximum. RefreshIcon and Purchase treat a
  // negative price as nothing to buy.
  int _nextCoinPrice = -1, _nextHealthPrice = -1, _nextAttackPrice = -1;
};

}  // namespace Quorvane
