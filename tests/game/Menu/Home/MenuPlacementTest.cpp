#include <gtest/gtest.h>

#include "../../Arena/MenuFixture.h"
#include "Deck/Player/AIDeckPanel.h"
#include "Menu/Common/BreathingAnimation.h"
#include "Menu/Common/ButtonAnimator.h"
#include "Menu/Common/ButtonClick.h"
#include "Menu/Common/CoinsView.h"
#include "Menu/Common/CurrencyView.h"
#include "Menu/Common/HeartbeatAnimation.h"
#include "Menu/Deck/DeckMenu.h"
#include "Menu/Deck/DeckCard.h"
#include "Menu/TabNavigatorPanel.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {
namespace {

// What the real menu scene places on its buttons and counters.
struct MenuPlacementTest : testing::MenuFixture {
  // The first object of that name, inactive ones included.
  engine::Object* Any(const std::string& name) {
    for (engine::RectTransform* rt : h.world().FindObjectsOfType<engine::RectTransform>(true))
      if (rt->gameObject().name() == name) return &rt->gameObject();
    return nullptr;
  }
  template <class T>
  T* On(const std::string& name) {
    engine::Object* o = Any(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
};

TEST_F(MenuPlacementTest, PlayBreathesAndEveryMenuButtonGivesPressFeedback) {
  Given([](GameData& d) { d.Coins = 1234; d.Gems = 56; });
  Enter();
  auto* play = On<ButtonClick>("PlayButton");
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->_animationType, ButtonClick::ButtonAnimationType::Breathing);
  EXPECT_NE(play->Animation(), nullptr) << "the pulse is bound to the press feedback";
  EXPECT_NE(On<BreathingAnimation>("PlayButton"), nullptr);
  // The unlocked-cards popup's OK beats; the card popup's buttons shrink when pressed.
  EXPECT_NE(h.world().FindObjectOfType<HeartbeatAnimation>(true), nullptr);
  std::vector<std::string> without;
  for (engine::Button* b : h.world().FindObjectsOfType<engine::Button>(true))
    if (!b->GetComponent<ButtonClick>() && !b->GetComponent<ButtonAnimator>()) without.push_back(b->gameObject().name());
  // Only the card popup's backdrop, a tap outside it that closes it, has none.
  EXPECT_EQ(without, std::vector<std::string>{"UpgradeCardPopupBg"}) << "every button answers a press";
  // Deck cards: the fixed feedback on the card, the configurable one on its upgrade button.
  DeckMenu* deck = h.world().FindObjectOfType<DeckMenu>(true);
  ASSERT_FALSE(deck->DeckCards.empty());
  DeckCard& card = *deck->DeckCards[0];
  EXPECT_NE(card.GetComponent<ButtonAnimator>(), nullptr);
  EXPECT_NE(card.UpgradeButton->GetComponent<ButtonClick>(), nullptr);
  // The counters carry their views, which show the cached amounts.
  auto* coins = h.world().FindObjectOfType<CoinsView>(true);
  auto* gems = h.world().FindObjectOfType<CurrencyView>(true);
  ASSERT_NE(coins, nullptr);
  ASSERT_NE(gems, nullptr);
  EXPECT_EQ(coins->CoinsText->text(), "1234");
}

TEST_F(MenuPlacementTest, TheGearSitsUnderEveryPopupsDimmer) {
  Enter();
  engine::Object* gear = Any("SettingsButton");
  ASSERT_NE(gear, nullptr);
  for (const char* dim : {"UpgradeCardPopupBg", "SettingsPopupBg", "UnlockedCardsDimmer"}) {
    engine::Object* d = Any(dim);
    ASSERT_NE(d, nullptr) << dim;
    EXPECT_LT(gear->transform().GetSiblingIndex(), d->transform().GetSiblingIndex()) << dim;
  }
}

TEST_F(MenuPlacementTest, TheOpponentDeckPanelOpensInDevelopmentBuildsOnly) {
  Enter();
  AIDeckPanel* panel = h.world().FindObjectOfType<AIDeckPanel>(true);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->gameObject().activeSelf());
  engine::Object* open = h.world().Find("AIDeckPanelButton");
#ifdef QUORVANE_DEV_TOOLS
  ASSERT_NE(open, nullptr);
  open->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_TRUE(panel->gameObject().activeSelf());
#else
  EXPECT_EQ(open, nullptr);
#endif
}

}  // namespace
}  // namespace Quorvane
