#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/testing/harness.h"

namespace {

using engine::Object;
using engine::World;

// Writes every lifecycle step it gets into a shared journal.
struct Probe : engine::Component {
  std::vector<std::string>* journal;
  std::string id;
  Probe(std::vector<std::string>& j, std::string i) : journal(&j), id(std::move(i)) {}
  void Awake() override { journal->push_back(id + ".Awake"); }
  void OnEnable() override { journal->push_back(id + ".OnEnable"); }
  void OnDisable() override { journal->push_back(id + ".OnDisable"); }
  void Start() override { journal->push_back(id + ".Start"); }
  void Update() override { journal->push_back(id + ".Update"); }
  void LateUpdate() override { journal->push_back(id + ".LateUpdate"); }
  void OnDestroy() override { journal->push_back(id + ".OnDestroy"); }
};

std::vector<std::string> Steps(const std::vector<std::string>& j, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& s : j)
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  return out;
}

TEST(Lifecycle, SceneCreatesEveryObjectBeforeAnyStart) {
  std::vector<std::string> j;  // outlives the world, which still reports its teardown
  engine::testing::Harness h;
  h.world().RegisterScene("S", [&](engine::Scene& s) {
    s.CreateObject("a").AddComponent<Probe>(j, "a");
    s.CreateObject("b").AddComponent<Probe>(j, "b");
    // Nothing runs while the scene is being built.
    EXPECT_TRUE(j.empty());
  });
  h.world().LoadSceneNow("S");
  EXPECT_EQ(j, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  h.Step();
  EXPECT_EQ(j, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start",
                                         "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST(Lifecycle, InactiveObjectIsCreatedInsideItsFirstActivation) {
  std::vector<std::string> j;  // outlives the world, which still reports its teardown
  engine::testing::Harness h;
  Object* child = nullptr;
  h.world().RegisterScene("S", [&](engine::Scene& s) {
    Object& parent = s.CreateObject("parent");
    parent.SetActive(false);
    child = &s.CreateObject("child", &parent.transform());
    child->AddComponent<Probe>(j, "c");
  });
  h.world().LoadSceneNow("S");
  h.Step(3);
  EXPECT_TRUE(j.empty());
  Object& parent = child->transform().parent()->gameObject();
  parent.SetActive(true);
  // Inside the activation call, not at the next frame.
  EXPECT_EQ(j, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
}

TEST(Lifecycle, DestroyIsDeferredAndNothingRunsAfterIt) {
  std::vector<std::string> j;  // outlives the world, which still reports its teardown
  engine::testing::Harness h;
  Object& o = h.world().CreateObject("o");
  o.AddComponent<Probe>(j, "o");
  h.Step();
  j.clear();

  struct Killer : engine::Component {
    engine::Handle<Object> target;
    explicit Killer(Object& t) : target(t) {}
    void Update() override {
      if (target) world().Destroy(*target);
    }
  };
  engine::Handle<Object> handle(o);
  h.world().CreateObject("killer").AddComponent<Killer>(o);
  h.Step();  // the killer starts and destroys in its first update
  // Destroy came during updates: the rest of the frame skips the object, its steps run at the end of the frame.
  EXPECT_EQ(Steps(j, "o."), (std::vector<std::string>{"o.Update", "o.OnDisable", "o.OnDestroy"}));
  EXPECT_FALSE(handle);
  j.clear();
  h.Step(2);
  EXPECT_TRUE(j.empty());
  EXPECT_EQ(h.world().Find("o"), nullptr);
}

TEST(Lifecycle, ComponentsAddedAtRuntimeWakeAtOnceAndStartNextFrame) {
  std::vector<std::string> j;  // outlives the world, which still reports its teardown
  engine::testing::Harness h;
  Object& o = h.world().CreateObject("o");
  o.AddComponent<Probe>(j, "p");
  EXPECT_EQ(j, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  h.Step();
  EXPECT_EQ(Steps(j, "p.S"), (std::vector<std::string>{"p.Start"}));
}

TEST(Lifecycle, DisabledComponentGetsNoUpdatesAndStartsWhenEnabled) {
  std::vector<std::string> j;  // outlives the world, which still reports its teardown
  engine::testing::Harness h;
  Object& o = h.world().CreateObject("o");
  auto& p = o.AddComponent<Probe>(j, "p");
  p.setEnabled(false);
  h.Step(2);
  EXPECT_EQ(j, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.OnDisable"}));
  j.clear();
  p.setEnabled(true);
  h.Step();
  EXPECT_EQ(j, (std::vector<std::string>{"p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST(Lifecycle, ExecutionOrderRunsLowerFirst) {
  std::vector<std::string> j;  // outlives the world, which still reports its teardown
  engine::testing::Harness h;
  struct Late : Probe {
    using Probe::Probe;
    int ExecutionOrder() const override { return 1000; }
  };
  h.world().CreateObject("late").AddComponent<Late>(j, "late");
  h.world().CreateObject("early").AddComponent<Probe>(j, "early");
  h.Step();
  j.clear();
  h.Step();
  EXPECT_EQ(Steps(j, "late.U").size(), 1u);
  auto updates = std::vector<std::string>{};
  for (auto& s : j)
    if (s.find(".Update") != std::string::npos) updates.push_back(s);
  EXPECT_EQ(updates, (std::vector<std::string>{"early.Update", "late.Update"}));
}

TEST(Lifecycle, ApplicationPauseReachesLiveComponents) {
  engine::testing::Harness h;
  struct Pausable : engine::Component {
    std::vector<bool> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p); }
  };
  auto& p = h.world().CreateObject("o").AddComponent<Pausable>();
  h.world().SetApplicationPaused(true);
  h.world().SetApplicationPaused(false);
  EXPECT_EQ(p.seen, (std::vector<bool>{true, false}));
}

}  // namespace
