/*
 * Replaces the program's global operator new and delete, then uses the counter inside them to show
 * that tweens already running make no heap allocations. The test starts endless tweens, sequences
 * and motions, steps them past their beginning and counts over 500 updates. Creating and starting
 * them may allocate, so counting is switched on after that and off again before the assertions.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/core/object.h"
#include "engine/tween/motion.h"
#include "tween_fixture.h"

// Counts heap allocations while a test asks for it; the whole program goes through here.
namespace {
bool g_counting = false;
long g_allocations = 0;
}  // namespace

// A zero size becomes one byte, because malloc(0) may return null and this form must not. The
// count rises before the attempt, so a failed request counts too. The standard new[] forwards
// here, so arrays are included.
void* operator new(std::size_t size) {
  if (g_counting) ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (g_counting) ++g_allocations;
  return std::malloc(size ? size : 1);
}
// GCC sees free() meet the replaced new and takes it for a mismatch; here they are a pair.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Motion;
using engine::Vector3;
using tweentest::TweenTest;

using Steady = TweenTest;

TEST_F(Steady, RunningTweensAllocateNothingFromFrameToFrame) {
  auto& a = world.CreateObject("a");
  auto& b = world.CreateObject("b");
  auto& c = world.CreateObject("c");
  int calls = 0;
  tweens.LocalMove(a.transform(), {1, 2, 3}, 0.5f).SetLoops(-1, LoopType::Yoyo);
  tweens.Scale(a.transform(), 2, 0.25f).SetLoops(-1, LoopType::Incremental).OnUpdate([&] { ++calls; });
  tweens.LocalRotateZ(b.transform(), 90, 0.3f).SetLoops(-1);
  tweens.Path(c.transform(), {{1, 1, 0}, {2, 0, 0}}, 0.7f).SetLoops(-1, LoopType::Yoyo);
  tweens.PunchScale(b.transform(), {0.2f, 0.2f, 0}, 0.4f).SetLoops(-1);
  tweens.ShakePosition(b.transform(), 0.4f, {0.3f, 0.3f, 0}).SetLoops(-1);
  tweens.NewSequence()
      .AppendInterval(0.1f)
      .Append(tweens.ScaleX(c.transform(), 2, 0.2f))
      .AppendCallback([&] { ++calls; })
      .Join(tweens.ScaleY(c.transform(), 2, 0.1f))
      .Append(tweens.ScaleX(c.transform(), 1, 0.2f))
      .SetLoops(-1);
  tweens.NewSequence().Append(tweens.LocalMoveZ(c.transform(), 4, 0.3f)).SetLoops(-1, LoopType::Yoyo);
  float v = 0;
  Motion::Create(0.0f, 1.0f, 0.5f).WithLoops(-1).Bind([&](float x) { v = x; });
  Motion::Shake::Create(Vector3::Zero(), Vector3::One(), 0.3f).WithFrequency(-5).WithLoops(-1).BindToLocalPosition(
      world.CreateObject("d").transform());
  Step(3);  // everything has begun

  g_allocations = 0;
  g_counting = true;
  // Drives the clock and the tweens directly instead of through Step, which keeps other work of
  // the fixture out of the count.
  for (int i = 0; i < 500; ++i) {
    world.time().BeginFrame(0);
    tweens.Update();
  }
  g_counting = false;
  EXPECT_EQ(g_allocations, 0);
  EXPECT_GT(calls, 500);
  // Six single tweens, two sequences and two motions make ten; the four tweens inside the
  // sequences are not counted separately.
  EXPECT_EQ(tweens.ActiveCount(), 10);
}

}  // namespace
