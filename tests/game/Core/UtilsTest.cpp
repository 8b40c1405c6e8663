/*
 * Checks three small helpers: shuffling a list, setting a layer through an object tree, and
 * testing whether the pointer is over a panel. The list test needs no world, while the other two
 * build objects in a harness and read the results back from them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "Core/Utils/IsPointerOverTargetPanel.h"
#include "Core/Utils/ListExtensions.h"
#include "Core/Utils/SetLayerRecursively.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {
namespace {

TEST(ListExtensions, ShuffleIsAPermutationAndLeavesTinyListsAlone) {
  // The fixed seed gives the same order on every run, so the check that the list changed does not
  // depend on luck.
  engine::Random random(42);
  std::vector<int> empty, one{7};
  ListExtensions::Shuffle(empty, random);
  ListExtensions::Shuffle(one, random);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(one, std::vector<int>{7});
  std::vector<int> v(50);
  std::iota(v.begin(), v.end(), 0);
  auto original = v;
  ListExtensions::Shuffle(v, random);
  EXPECT_NE(v, original);
  // Sorting brings back 0 to 49 only if no element was lost or doubled.
  std::sort(v.begin(), v.end());
  EXPECT_EQ(v, original);
}

TEST(SetLayerRecursively, ReachesGrandchildrenAndInactiveChildren) {
  engine::testing::Harness h;
  auto& root = h.world().CreateObject("root");
  auto& child = h.world().CreateObject("child", &root.transform());
  auto& grandchild = h.world().CreateObject("grandchild", &child.transform());
  // The inactive object sits in the middle, so the walk has to pass through it to reach the
  // grandchild.
  child.SetActive(false);
  SetLayerRecursively::Apply(root, 9);
  EXPECT_EQ(root.layer(), 9);
  EXPECT_EQ(child.layer(), 9);
  EXPECT_EQ(grandchild.layer(), 9);
}

TEST(IsPointerOverTargetPanel, LeftAndBottomEdgesAreInsideRightAndTopAreNot) {
  engine::testing::Harness h;
  h.world().Service<engine::CanvasSystem>().SetScreenSize(engine::Vector2{1080, 1920});
  auto& canvasObj = h.world().CreateObject("Canvas");
  auto& canvas = canvasObj.AddComponent<engine::Canvas>();
  canvasObj.AddComponent<engine::CanvasScaler>();
  auto& panel = engine::CreateUiObject(h.world(), "Panel", &engine::EnsureRectTransform(canvasObj));
  // With anchors and pivot at 0,0 the position is the panel's lower left corner, so it covers x
  // from 100 to 400 and y from 200 to 600.
  panel.setAnchors({0, 0}, {0, 0});
  panel.setPivot({0, 0});
  panel.setAnchoredPosition({100, 200});
  panel.setSizeDelta({300, 400});
  // The panel's rectangle has to be laid out before the pointer is tested against it.
  engine::Canvas::ForceUpdateCanvases(h.world());
  struct Case {
    engine::Vector2 p;
    bool over;
  } cases[] = {{{100, 300}, true}, {{399.5f, 300}, true}, {{400, 300}, false},
               {{250, 200}, true}, {{250, 600}, false},   {{99, 300}, false}};
  for (auto& c : cases) {
    h.input().PointerMove(c.p);
    h.Step();
    EXPECT_EQ(IsPointerOverTargetPanel::Check(panel, canvas), c.over) << c.p.x << "," << c.p.y;
  }
}

}  // namespace
}  // namespace Quorvane
