/*
 * Checks that a task ends with the component, object or transform it is tied to, whether the tie
 * comes from being a member coroutine or from an argument. Walker supplies coroutines that write
 * to the journal, and OwnerTest builds named walkers sharing one journal and one live counter. The
 * tests start tasks, destroy, recycle or deactivate the owner, then step past the moment the wait
 * would have ended. Routines started through StartRoutine follow a further rule: they also end
 * when their object becomes inactive.
 */
#include "async_fixture.h"

namespace {

using async_test::AsyncTest;
using async_test::Tracked;
using engine::Task;

struct Walker : engine::Component {
  std::vector<std::string>* j = nullptr;
  int* live = nullptr;

  Task<> Walk(int frames) {
    Tracked t(*live);
    j->push_back(name() + " starts");
    co_await engine::Frames(frames);
    j->push_back(name() + " arrives");
  }
  // Counts before it waits, so the first step is taken inside the starting call and one more
  // follows in each later frame.
  Task<> Routine(int& steps) {
    for (;;) {
      ++steps;
      co_await engine::NextFrame();
    }
  }
  // Awaits a helper that knows nothing of this component.
  Task<> Delegates() {
    co_await Helper(*j, "awaited helper");
    j->push_back("delegate goes on");
  }
  // Starts one and lets it run by itself.
  Task<> Launches() {
    Helper(*j, "forgotten helper").Forget();
    co_await engine::Frames(100);
  }
  static Task<> Helper(std::vector<std::string>& j, std::string what) {
    co_await engine::Frames(3);
    j.push_back(what + " runs");
  }
};

class OwnerTest : public AsyncTest {
 protected:
  Walker& Make(const std::string& name) {
    // The pointers are set after AddComponent, so a walker's coroutines may be started only once
    // Make has returned.
    auto& w = world().CreateObject(name).AddComponent<Walker>();
    w.j = &journal;
    w.live = &live;
    return w;
  }
  int live = 0;
};

TEST_F(OwnerTest, DestroyingTheOwnerEndsItsMemberCoroutine) {
  Walker& a = Make("a");
  Walker& b = Make("b");
  a.Walk(3).Forget();
  b.Walk(3).Forget();
  Step();
  // One of a's three frames has passed, so its task is in mid-wait; b runs the same walk
  // undisturbed for comparison.
  world().Destroy(a.gameObject());
  Step(5);
  EXPECT_EQ(journal, (std::vector<std::string>{"a starts", "b starts", "b arrives"}));
  EXPECT_EQ(live, 0);
  EXPECT_EQ(h.log().Entries().size(), 0u);
}

TEST_F(OwnerTest, DestroyingTheComponentAloneEndsItToo) {
  Walker& a = Make("a");
  a.Walk(3).Forget();
  // Destroys only the component and leaves the object, so the tie must be to the component itself.
  world().Destroy(a);
  Step(5);
  EXPECT_EQ(journal, std::vector<std::string>{"a starts"});
  EXPECT_EQ(live, 0);
}

// Destroys its target's object in the frame the target's wait would end.
struct Destroyer : engine::Component {
  engine::Object* target = nullptr;
  int64_t when = 0;
  void Update() override {
    // The exchange clears target before the destroy, so the object is destroyed at most once.
    if (target && world().time().frameCount() == when) world().Destroy(*std::exchange(target, nullptr));
  }
};

TEST_F(OwnerTest, OwnerDestroyedEarlierInTheSameFrameIsNotResumed) {
  Walker& a = Make("a");
  auto& d = world().CreateObject("d").AddComponent<Destroyer>();
  d.target = &a.gameObject();
  // Two frames ahead is exactly when Walk(2) would resume. Updates run before tasks resume, so the
  // destroy comes first and the resumption must be dropped.
  d.when = frame() + 2;
  a.Walk(2).Forget();
  Step(4);
  EXPECT_EQ(journal, std::vector<std::string>{"a starts"});
}

TEST_F(OwnerTest, PooledObjectsNewLifeEndsTheOldLifesTask) {
  Walker& a = Make("a");
  a.Walk(3).Forget();
  Step();
  // The object stays alive but counts as a new life: the walk already waiting belongs to the old
  // one and ends, while the walk started next belongs to the new one and arrives.
  a.gameObject().BumpLifeSerial();
  a.Walk(3).Forget();
  Step(5);
  EXPECT_EQ(journal, (std::vector<std::string>{"a starts", "a starts", "a arrives"}));
  EXPECT_EQ(live, 0);
}

TEST_F(OwnerTest, AwaitedHelperEndsWithItsOwnerWhileAForgottenOneRunsOn) {
  Walker& a = Make("a");
  Walker& b = Make("b");
  a.Delegates().Forget();
  a.Launches().Forget();
  b.Delegates().Forget();
  Step();
  world().Destroy(a.gameObject());
  Step(5);
  // Only b's awaited helper and a's forgotten one are left, in the order they began to wait.
  EXPECT_EQ(journal, (std::vector<std::string>{"forgotten helper runs", "awaited helper runs", "delegate goes on"}));
}

// Spawns an object from inside a task; the object's enable step starts the object's own routine.
struct Spawner : engine::Component {
  struct Spawned : engine::Component {
    int* steps = nullptr;
    void OnEnable() override { engine::StartRoutine(*this, Count(*steps)); }
    Task<> Count(int& n) {
      for (;;) {
        ++n;
        co_await engine::NextFrame();
      }
    }
  };
  Task<> SpawnLater(int& steps) {
    co_await engine::NextFrame();
    engine::Object& o = world().CreateObject("spawned");
    // Inactive while steps is set, because OnEnable dereferences that pointer as soon as the
    // component is enabled; the SetActive(true) below starts the count.
    o.SetActive(false);
    o.AddComponent<Spawned>().steps = &steps;
    o.SetActive(true);
    co_await engine::Frames(100);
  }
};

TEST_F(OwnerTest, TasksOfAnObjectMadeInsideATaskDoNotHangOnThatTask) {
  auto& spawner = world().CreateObject("spawner").AddComponent<Spawner>();
  int steps = 0;
  spawner.SpawnLater(steps).Forget();
  Step();
  ASSERT_EQ(steps, 1);
  // Ends SpawnLater in its long wait. The counting task was started while SpawnLater was running,
  // yet it belongs to the spawned object and must go on.
  world().Destroy(spawner.gameObject());
  Step(3);
  // One count from the enable step and one for each of the three frames after the spawner was
  // destroyed.
  EXPECT_EQ(steps, 4);
}

TEST_F(OwnerTest, AwaitingTaskOfADestroyedOwnerIsNotResumedByItsChild) {
  Walker& a = Make("a");
  Walker& b = Make("b");
  // b's walk is made outside a's task, so only a's own tie protects a.
  Task<> walk = b.Walk(2);
  auto follow = [](Walker& self, Task<>& other) -> Task<> {
    co_await other;
    self.j->push_back("follower resumes");
  };
  // The self argument ties the follower to a, while the walk it awaits is tied to b and still
  // finishes.
  follow(a, walk).Forget();
  world().Destroy(a.gameObject());
  Step(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"b starts", "b arrives"}));
}

Task<> ByPointer(Walker* w) {
  co_await engine::Frames(2);
  w->j->push_back("pointer used");
}

Task<> ByTransform(engine::Transform& t, std::vector<std::string>& j) {
  co_await engine::Frames(2);
  t.setLocalPosition({1, 2, 3});
  j.push_back("transform moved");
}

TEST_F(OwnerTest, PointerAndTransformArgumentsTieTheTask) {
  Walker& a = Make("a");
  Walker& b = Make("b");
  ByPointer(&a).Forget();
  ByTransform(a.transform(), journal).Forget();
  ByTransform(b.transform(), journal).Forget();
  // Both tasks that took something of a end here, including the one given only its transform; the
  // task on b's transform runs to its end.
  world().Destroy(a.gameObject());
  Step(3);
  EXPECT_EQ(journal, std::vector<std::string>{"transform moved"});
}

TEST_F(OwnerTest, RoutineRunsOncePerFrameFromItsStartUntilDeactivated) {
  Walker& a = Make("a");
  int steps = 0;
  engine::StartRoutine(a, a.Routine(steps));
  EXPECT_EQ(steps, 1);
  Step(3);
  // One step in the starting call plus three frames gives four.
  EXPECT_EQ(steps, 4);
  a.gameObject().SetActive(false);
  Step(3);
  // Reactivating the object does not bring the routine back, so the count stays at four.
  a.gameObject().SetActive(true);
  Step(3);
  EXPECT_EQ(steps, 4);
}

TEST_F(OwnerTest, RoutineEndsWhenAParentIsDeactivatedOrTheOwnerDestroyed) {
  engine::Object& parent = world().CreateObject("parent");
  Walker& a = world().CreateObject("a", &parent.transform()).AddComponent<Walker>();
  Walker& b = Make("b");
  int aSteps = 0, bSteps = 0;
  engine::StartRoutine(a, a.Routine(aSteps));
  engine::StartRoutine(b, b.Routine(bSteps));
  // Only the parent is switched off; a's routine ends because its object is no longer active in
  // the hierarchy.
  parent.SetActive(false);
  world().Destroy(b);
  Step(3);
  EXPECT_EQ(aSteps, 1);
  EXPECT_EQ(bSteps, 1);
}

TEST_F(OwnerTest, DisablingTheComponentDoesNotStopItsRoutine) {
  Walker& a = Make("a");
  int steps = 0;
  engine::StartRoutine(a, a.Routine(steps));
  a.setEnabled(false);
  Step(2);
  // One step at the start and two frames make three: the enabled flag of a component has no say
  // over its routine, unlike the active state of its object.
  EXPECT_EQ(steps, 3);
}

}  // namespace
