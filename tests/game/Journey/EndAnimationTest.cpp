// The end panels' result picture through the real battle scene: hidden above the screen, it falls
// onto its place when the panel reveals itself, squashes, waits and rises to rest.
#include "JourneyFixture.h"

#include <algorithm>

#include "Gameplay/Events/GameLostEvent.h"
#include "Gameplay/Events/GameWonEvent.h"
#include "LevelPanelSystem/EndAnimation.h"
#include "engine/di/scope.h"
#include "engine/messaging/broker.h"

namespace Quorvane::testing {
namespace {

// One shared routine plays into a match, publishes the event that ends it and follows the named
// result picture frame by frame until it rests. The two tests differ only in the event type and
// the picture's name. The picture is looked up and its completion callback set before the event
// goes out, and its target is read only once it is showing.
struct EndAnimationJourney : JourneyFixture {
  template <class E>
  void PictureFallsAndRises(const std::string& picture) {
    BootToMenu(true);
    PlayToMatch();
    EndAnimation* drop = nullptr;
    // The flag includes inactive objects, needed because the picture is still hidden at this
    // point.
    for (EndAnimation* a : h.world().FindObjectsOfType<EndAnimation>(true))
      if (a->gameObject().name() == picture) drop = a;
    ASSERT_NE(drop, nullptr) << "the result picture carries its animation";
    engine::Object* image = &drop->gameObject();
    auto* rect = image->GetComponent<engine::RectTransform>();
    bool completed = false;
    drop->OnEndAnimationCompleted = [&] { completed = true; };

    engine::Scope::Of(*h.world().activeScene())->Resolve<engine::Broker<E>>()->Publish(E{});
    ASSERT_TRUE(h.StepUntil([&] { return image->activeInHierarchy(); }, h.FramesFor(3)));
    // Its place is taken when the picture is first shown.
    EXPECT_NEAR(drop->TargetPos().y, 420, 0.5f);
    // The resting place is above the landing place by the rise distance, so the two are checked
    // separately.
    const float rest = drop->TargetPos().y + drop->moveUpDistance;
    EXPECT_GT(rect->anchoredPosition().y, drop->TargetPos().y + 0.9f * device->height())
        << "it starts a screen above its place";
    float lowest = rect->anchoredPosition().y;
    for (int i = 0; i < h.FramesFor(2.5); ++i) {
      h.Step();
      // The landing is passed through on the way to rest, so it has to be caught as the lowest
      // height over all frames; the final position would not show it.
      lowest = std::min(lowest, rect->anchoredPosition().y);
    }
    EXPECT_NEAR(lowest, drop->TargetPos().y, 1) << "it lands on its place";
    EXPECT_NEAR(rect->anchoredPosition().y, rest, 0.5f) << "and rises to rest";
    EXPECT_NEAR(rect->anchoredPosition().x, drop->TargetPos().x, 0.5f);
    engine::Vector3 scale = image->transform().localScale();
    // Both axes are back at 1, so nothing of the squash is left.
    EXPECT_NEAR(scale.x, 1, 1e-3f);
    EXPECT_NEAR(scale.y, 1, 1e-3f);
    EXPECT_TRUE(completed);
  }
};

TEST_F(EndAnimationJourney, TheVictoryPictureFallsOntoItsPlaceAndRises) {
  PictureFallsAndRises<GameWonEvent>("VictoryImage");
}

TEST_F(EndAnimationJourney, TheDefeatPictureFallsOntoItsPlaceAndRises) {
  PictureFallsAndRises<GameLostEvent>("DefeatImage");
}

}  // namespace
}  // namespace Quorvane::testing
