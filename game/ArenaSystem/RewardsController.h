/*
 * Holds the widgets of the reward display and offers them in two ways: calls that change the look
 * of one or both currencies, and getters for code that animates the parts itself. A getter can
 * return null, so callers test the result, as ClaimChip does.
 */
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/math/color.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace Quorvane {

// The coin and gem chips of an arena's completion reward, in their unclaimed or claimed look.
class RewardsController : public engine::Component {
 public:
  engine::Handle<engine::RectTransform> _coinRewards, _gemRewards;
  engine::Handle<engine::Text> _coinRewardsText, _gemRewardsText;
  engine::Handle<engine::RectTransform> _coinTickIcon, _gemTickIcon;
  engine::Handle<engine::Image> _coinRewardsImage, _gemRewardsImage;
  engine::Color _grayedColor = engine::Color::FromBytes(120, 120, 120);

  // ClaimChip passes this to the coin particles as their target.
  engine::RectTransform* CoinRewards() const { return _coinRewards.Get(); }
  engine::RectTransform* GemRewards() const { return _gemRewards.Get(); }
  // Returns the tick icon, not _coinRewardsImage; the gem getter below does likewise.
  engine::RectTransform* CoinRewardsImage() const { return _coinTickIcon.Get(); }
  engine::RectTransform* GemRewardsImage() const { return _gemTickIcon.Get(); }

  void ShowCoins();
  void ShowGems();
  void HideCoins();
  void HideGems();
  void ShowRewards() {
    ShowCoins();
    ShowGems();
  }
  void HideRewards() {
    HideCoins();
    HideGems();
  }
  void SetCoinRewardsText(int amount);
  void SetGemRewardsText(int amount);

 private:
  void Look(engine::RectTransform* tick, engine::Image* image, engine::Text* text, bool claimed);

  // Reused text buffer, overwritten by each amount setter.
  std::string _stringBuilder;
};

}  // namespace Quorvane
