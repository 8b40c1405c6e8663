/*
 * Exercises handles, scene loading and object creation against a harness world. Destroying,
 * loading and unloading are queued and take effect when a frame is stepped, so the tests ask, step
 * and then look at what is left; LoadSceneNow and Instantiate finish inside the call. Marker holds
 * a value that FakeServices fills in and SeesValue copies in Awake, which shows whether injection
 * came before creation.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/testing/harness.h"

namespace {

using engine::Handle;
using engine::Object;

struct Marker : engine::Component {
  int value = 0;
};

TEST(Handles, ReadNullOnceTheTargetIsDestroyed) {
  engine::testing::Harness h;
  Object& o = h.world().CreateObject("o");
  auto& m = o.AddComponent<Marker>();
  Handle<Object> ho(o);
  Handle<Marker> hm(m);
  EXPECT_EQ(hm.Get(), &m);
  o.SetActive(false);
  EXPECT_TRUE(ho) << "deactivated is not destroyed";
  h.world().Destroy(o);
  h.Step();
  EXPECT_FALSE(ho);
  EXPECT_FALSE(hm);
  EXPECT_EQ(hm.Get(), nullptr);
}

TEST(Handles, APooledObjectsFormerLifeReadsAsGone) {
  engine::testing::Harness h;
  Object& o = h.world().CreateObject("pooled");
  auto& m = o.AddComponent<Marker>();
  Handle<Marker> firstLife(m);
  o.BumpLifeSerial();  // returned to its pool and taken again
  // The component is still at the same address, so only the life serial tells its two lives apart.
  EXPECT_FALSE(firstLife);
  Handle<Marker> secondLife(m);
  EXPECT_TRUE(secondLife);
  EXPECT_EQ(secondLife.Get(), &m);
}

TEST(Scenes, LoadReplacesTheSceneAtTheEndOfTheFrameAndSurvivorsStay) {
  engine::testing::Harness h;
  auto& w = h.world();
  w.RegisterScene("A", [](engine::Scene& s) {
    s.CreateObject("fromA");
    // Built by A but kept out of what the switch to B destroys.
    Object& keeper = s.CreateObject("keeper");
    s.world().DontDestroyOnLoad(keeper);
  });
  w.RegisterScene("B", [](engine::Scene& s) { s.CreateObject("fromB"); });
  w.LoadSceneNow("A");
  ASSERT_NE(w.Find("fromA"), nullptr);
  EXPECT_TRUE(w.LoadScene("B"));
  EXPECT_NE(w.Find("fromA"), nullptr) << "the load waits for the end of the frame";
  h.Step();
  EXPECT_EQ(w.Find("fromA"), nullptr);
  EXPECT_NE(w.Find("fromB"), nullptr);
  EXPECT_NE(w.Find("keeper"), nullptr);
  EXPECT_EQ(w.activeScene()->name(), "B");
}

TEST(Scenes, UnknownSceneIsReportedAndNothingChanges) {
  engine::testing::Harness h;
  h.world().RegisterScene("A", [](engine::Scene& s) { s.CreateObject("fromA"); });
  h.world().LoadSceneNow("A");
  EXPECT_FALSE(h.world().LoadScene("Nope"));
  auto op = h.world().LoadSceneAdditive("Nope", h.world().activeScene());
  // A load that can't begin is done at once, without a step, so code waiting on isDone does not
  // hang.
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(op->failed);
  h.Step();
  EXPECT_NE(h.world().Find("fromA"), nullptr);
  // At least one error for each of the two refused calls.
  EXPECT_GE(h.log().Count(engine::LogLevel::Error, "Nope"), 2);
}

// Fills every Marker with a value before its creation step.
struct FakeServices : engine::SceneServices {
  std::vector<std::string>* journal;
  explicit FakeServices(std::vector<std::string>& j) : journal(&j) {}
  void Inject(Object& o) override {
    // A SeesValue is a Marker too, so it is filled here as well.
    for (auto* m : o.GetComponents<Marker>()) m->value = 42;
    journal->push_back("inject " + o.name());
  }
  void Initialize() override { journal->push_back("initialize"); }
  void Start() override { journal->push_back("start"); }
  void Tick() override { journal->push_back("tick"); }
  void Dispose() override { journal->push_back("dispose"); }
};

struct SeesValue : Marker {
  // Stays -1 if Awake never ran; 0 would mean that it ran before injection.
  int seenAtAwake = -1;
  void Awake() override { seenAtAwake = GetComponent<Marker>()->value; }
};

TEST(Scenes, AdditiveSceneUsesItsParentsServicesAndUnloads) {
  std::vector<std::string> j;  // outlives the world, which still reports its teardown
  engine::testing::Harness h;
  SeesValue* inMap = nullptr;
  h.world().RegisterScene("Battle", [&](engine::Scene& s) {
    s.CreateObject("root");
    s.SetServices(std::make_unique<FakeServices>(j));
  });
  h.world().RegisterScene("Map", [&](engine::Scene& s) { inMap = &s.CreateObject("tile").AddComponent<SeesValue>(); });
  engine::Scene* battle = h.world().LoadSceneNow("Battle");
  // Start and tick are missing because they wait for the first stepped frame.
  EXPECT_EQ(j, (std::vector<std::string>{"inject root", "initialize"}));
  // Map sets no services of its own, so its tile is filled by those of the parent scene given
  // here.
  auto op = h.world().LoadSceneAdditive("Map", battle);
  EXPECT_FALSE(op->isDone);
  h.Step();
  ASSERT_TRUE(op->isDone);
  ASSERT_NE(inMap, nullptr);
  EXPECT_EQ(inMap->seenAtAwake, 42) << "injection comes before the creation step";
  auto unload = h.world().UnloadScene(*op->scene);
  h.Step();
  EXPECT_TRUE(unload->isDone);
  EXPECT_EQ(h.world().Find("tile"), nullptr);
  EXPECT_NE(h.world().Find("root"), nullptr);
}

TEST(Scenes, EntryPointsRunInOrderAndDisposeAtSceneEnd) {
  std::vector<std::string> j;  // outlives the world, which still reports its teardown
  engine::testing::Harness h;
  h.world().RegisterScene("A", [&](engine::Scene& s) { s.SetServices(std::make_unique<FakeServices>(j)); });
  h.world().RegisterScene("B", [](engine::Scene&) {});
  h.world().LoadSceneNow("A");
  h.Step(2);
  // Start comes once, ahead of the first tick; the second frame adds only a tick. Scene A has no
  // objects, so there is no inject line.
  EXPECT_EQ(j, (std::vector<std::string>{"initialize", "start", "tick", "tick"}));
  h.world().LoadScene("B");
  h.Step();
  EXPECT_EQ(j.back(), "dispose");
}

TEST(Objects, InstantiateInjectsBeforeCreationAndFindsByType) {
  std::vector<std::string> j;  // outlives the world, which still reports its teardown
  engine::testing::Harness h;
  // Handed straight to Instantiate below; no scene owns it.
  FakeServices services(j);
  engine::Template prefab{"Unit", [](Object& root) {
                            // Awake must wait until the builder has returned and injection is
                            // done, or SeesValue would read 0.
                            root.AddComponent<SeesValue>();
                            root.world().CreateObject("Child", &root.transform()).AddComponent<Marker>();
                          }};
  Object& clone = h.world().Instantiate(prefab, nullptr, &services);
  EXPECT_EQ(clone.GetComponent<SeesValue>()->seenAtAwake, 42);
  EXPECT_EQ(clone.transform().childCount(), 1);
  // The two are the SeesValue on the root, found through its base type, and the Marker on the
  // child.
  EXPECT_EQ(clone.GetComponentsInChildren<Marker>().size(), 2u);
  clone.transform().GetChild(0).gameObject().SetActive(false);
  // The child is inactive now, which leaves the one on the root; passing true counts inactive
  // objects too.
  EXPECT_EQ(h.world().FindObjectsOfType<Marker>().size(), 1u);
  EXPECT_EQ(h.world().FindObjectsOfType<Marker>(true).size(), 2u);
}

TEST(Objects, WorldPlacementFollowsTheHierarchy) {
  engine::testing::Harness h;
  Object& parent = h.world().CreateObject("p");
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setRotation(engine::Quaternion::Euler(0, 90, 0));
  Object& child = h.world().CreateObject("c", &parent.transform());
  child.transform().setLocalPosition({1, 0, 0});
  // A turn of 90 degrees about Y takes the local offset (1, 0, 0) to (0, 0, -1), which is added to
  // the parent's (10, 0, 0).
  EXPECT_TRUE(child.transform().position() == engine::Vector3(10, 0, -1));
  // True keeps the world placement, so the local position has to change from (1, 0, 0) to (10, 0,
  // -1).
  child.transform().SetParent(nullptr, true);
  EXPECT_TRUE(child.transform().position() == engine::Vector3(10, 0, -1));
}

}  // namespace
