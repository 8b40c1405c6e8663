// Scopes as the world uses them: installed by scene builders, filling objects before their
// creation step and running entry points at the frames the world gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/di/scope.h"
#include "engine/messaging/global_brokers.h"

namespace engine {
namespace {

// Lines in the order they were reported, shared by components, entry points and the pool. For a
// missing line At gives the number of lines, which is past every real position. So At(a) < At(b)
// proves that a was written, but it also holds when b was not.
struct Journal {
  std::vector<std::string> lines;
  void Add(std::string line) { lines.push_back(std::move(line)); }
  bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
  // Position of a line, to compare orders.
  long At(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) - lines.begin(); }
};

struct Database {
  int coins = 100;
};

struct Factory {
  explicit Factory(const Resolver& r) : db(r.Resolve<Database>()) { ++made; }
  Database* db;
  // Static, so it outlives each test; the fixture sets it back to 0.
  static inline int made = 0;
};

struct Won {
  int by = 0;
};

// Needs the database and the factory, and uses them in its creation step.
class Needy : public Component, public Injectable {
 public:
  explicit Needy(Journal& j) : journal(&j) {}
  void Construct(const Resolver& r) override {
    db = r.Resolve<Database>();
    factory = r.Resolve<Factory>();
    journal->Add(gameObject().name() + ".construct");
  }
  void Awake() override {
    // -1 means that Awake ran before Construct had filled db; a value still at 0 means that Awake
    // never ran.
    coinsAtAwake = db ? db->coins : -1;
    journal->Add(gameObject().name() + ".awake");
  }
  void Start() override { journal->Add(gameObject().name() + ".start"); }
  void Update() override { journal->Add(gameObject().name() + ".update"); }
  void OnDestroy() override { journal->Add(gameObject().name() + ".destroy"); }

  Journal* journal;
  // Both are borrowed: the database belongs to the fixture and the factory to the scope.
  Database* db = nullptr;
  Factory* factory = nullptr;
  int coinsAtAwake = 0;
};

// An entry point of the scope that records the frame of each call.
struct Manager : IInitializable, IStartable, ITickable, IDisposable {
  Manager(World& w, Journal& j) : world(&w), journal(&j) {}
  void Initialize() override { Add("init"); }
  void Start() override { Add("start"); }
  void Tick() override { Add("tick"); }
  void Dispose() override { Add("dispose"); }
  // Gives lines such as "manager.tick@2". A load before any step is at frame 0, and the first Step
  // is frame 1.
  void Add(const std::string& what) { journal->Add("manager." + what + "@" + std::to_string(world->time().frameCount())); }
  World* world;
  Journal* journal;
};

// Made by the scope; destroyed with it.
struct Pool {
  explicit Pool(Journal& j) : journal(&j) {}
  ~Pool() { journal->Add("pool.gone"); }
  Journal* journal;
};

// Holds a world with two scenes: Battle, with a full scope and two components that need it, and
// Empty, which has no scope and serves to replace Battle. The journal and the database are
// declared before the world, so they are still alive while it tears its scenes down.
class ScopeSceneTest : public ::testing::Test {
 protected:
  ScopeSceneTest() {
    world.time().setFixedStep(1.0 / 64);
    Factory::made = 0;
    world.RegisterScene("Battle", [this](Scene& scene) {
      Scope& scope = Scope::Install(scene);
      // The builder runs again on each load, so battleScope, first and second point into the
      // newest Battle and must not be followed once that scene has gone.
      battleScope = &scope;
      scope.ProvideGlobalBrokers();
      // The fixture's own object is registered here, while the types given to Register are made by
      // the scope when they are needed.
      scope.RegisterInstance(db);
      scope.Register<Factory>();
      // As an entry point it is made and called by the frames, though nothing resolves it.
      scope.Register<Manager>(world, journal).AsEntryPoint();
      scope.Register<Pool>(journal);
      scope.RegisterBroker<Won>();
      first = &scene.CreateObject("first").AddComponent<Needy>(journal);
      second = &scene.CreateObject("second").AddComponent<Needy>(journal);
    });
    world.RegisterScene("Empty", [](Scene&) {});
  }

  // Declared before the world: its scenes report here as they go.
  LogCapture log;
  Journal journal;
  Database db;
  World world;
  Scope* battleScope = nullptr;
  Needy* first = nullptr;
  Needy* second = nullptr;
};

TEST_F(ScopeSceneTest, ObjectsGetTheirServicesBeforeAnyCreationStep) {
  world.LoadSceneNow("Battle");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->coinsAtAwake, 100);
  EXPECT_EQ(second->coinsAtAwake, 100);
  // Every object of the scene is filled before the first creation step runs.
  EXPECT_LT(journal.At("second.construct"), journal.At("first.awake"));
  // One factory for the scope.
  EXPECT_EQ(first->factory, second->factory);
  // The registered object itself is handed out, not a copy.
  EXPECT_EQ(first->factory->db, &db);
  EXPECT_EQ(Factory::made, 1);
  EXPECT_EQ(Scope::Of(first->gameObject().scene()), battleScope);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ScopeSceneTest, EntryPointsRunAtTheirFrames) {
  world.LoadSceneNow("Battle");
  // Initialize runs inside the load, after the creation steps; Start waits for the first frame.
  EXPECT_TRUE(journal.Has("manager.init@0"));
  EXPECT_LT(journal.At("second.awake"), journal.At("manager.init@0"));
  EXPECT_FALSE(journal.Has("manager.start@0"));

  world.Step();
  world.Step();
  auto after = [&](const std::string& a, const std::string& b) { return journal.At(a) < journal.At(b); };
  EXPECT_TRUE(after("manager.start@1", "first.start"));
  EXPECT_TRUE(after("manager.tick@1", "first.update"));
  // At finds the first match, so "first.update" is the one from frame 1 and falls between the two
  // ticks.
  EXPECT_TRUE(after("first.update", "manager.tick@2"));
  EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "manager.start@1"), 1);
  EXPECT_FALSE(journal.Has("manager.start@2"));
  EXPECT_FALSE(journal.Has("manager.dispose@2"));
}

TEST_F(ScopeSceneTest, LoadingAnotherSceneDisposesTheScopeBeforeItsObjectsGo) {
  world.LoadSceneNow("Battle");
  world.Step();
  world.LoadScene("Empty");
  // LoadScene only queues the change. Battle lives through frame 2 and is replaced at its end,
  // which is why dispose carries @2.
  EXPECT_FALSE(journal.Has("manager.dispose@1"));
  world.Step();
  EXPECT_TRUE(journal.Has("manager.dispose@2"));
  EXPECT_FALSE(journal.Has("pool.gone"));  // never asked for, so never made
  EXPECT_LT(journal.At("manager.dispose@2"), journal.At("first.destroy"));
  // The scope took its brokers back when it ended, and Empty provides none.
  EXPECT_EQ(GlobalBrokers::Provider(), nullptr);
  world.Step();
  EXPECT_FALSE(journal.Has("manager.tick@3"));
}

TEST_F(ScopeSceneTest, MadeInstancesOutliveTheSceneObjects) {
  world.LoadSceneNow("Battle");
  // Resolving is what makes the pool; without this line there would be nothing to destroy.
  battleScope->Resolve<Pool>();
  world.LoadSceneNow("Empty");
  // Components can therefore still use what the scope made for them in OnDestroy.
  EXPECT_LT(journal.At("first.destroy"), journal.At("pool.gone"));
}

TEST_F(ScopeSceneTest, EachLoadHasItsOwnBrokers) {
  world.LoadSceneNow("Battle");
  Broker<Won>* oldBroker = battleScope->Resolve<Broker<Won>>();
  ASSERT_NE(oldBroker, nullptr);
  EXPECT_EQ(GlobalBrokers::Get<Won>(), oldBroker);
  int oldCalls = 0;
  Subscription old = oldBroker->Subscribe([&](const Won&) { ++oldCalls; });

  world.LoadScene("Battle");  // a retry
  world.Step();
  // The builder has set battleScope to the new scope during the step, so this is the new broker.
  // From here on oldBroker points to one that is gone and is not used again.
  Broker<Won>* newBroker = battleScope->Resolve<Broker<Won>>();
  EXPECT_EQ(GlobalBrokers::Provider(), &battleScope->brokers());
  EXPECT_EQ(GlobalBrokers::Get<Won>(), newBroker);
  int newCalls = 0;
  Subscription fresh = newBroker->Subscribe([&](const Won&) { ++newCalls; });
  // Goes to the current provider, so only the new subscription hears it.
  GlobalBrokers::Publish(Won{1});
  EXPECT_EQ(oldCalls, 0);
  EXPECT_EQ(newCalls, 1);
  EXPECT_FALSE(old.active());
  old.Dispose();  // its broker is gone with the former scope
}

// ---- a map loaded additively under the battle ----

struct Graph {
  int tiles = 19;
};

class Tile : public Component, public Injectable {
 public:
  // The graph comes from the map's own scope; the database and the broker are registered only in
  // the battle's, so they are found through the parent.
  void Construct(const Resolver& r) override {
    graph = r.Resolve<Graph>();
    db = r.Resolve<Database>();
    won = r.Resolve<Broker<Won>>();
  }
  void Awake() override { ready = graph && db && won; }
  Graph* graph = nullptr;
  Database* db = nullptr;
  Broker<Won>* won = nullptr;
  bool ready = false;
};

// The frames matter here: Battle starts in frame 1, Map is loaded by the end of frame 2 and
// unloaded in frame 3.
TEST_F(ScopeSceneTest, MapSceneScopeResolvesThroughTheBattleScope) {
  Graph graph;
  Scope* mapScope = nullptr;
  Tile* tile = nullptr;
  world.RegisterScene("Map", [&](Scene& scene) {
    mapScope = &Scope::Install(scene);
    mapScope->RegisterInstance(graph);
    tile = &scene.CreateObject("tile").AddComponent<Tile>();
  });
  Scene* battle = world.LoadSceneNow("Battle");
  world.Step();
  // Passing battle as the parent scene is what makes its scope the parent of the map's scope.
  auto op = world.LoadSceneAdditive("Map", battle);
  world.Step();
  ASSERT_TRUE(op->isDone);
  ASSERT_NE(tile, nullptr);
  EXPECT_TRUE(tile->ready);
  EXPECT_EQ(mapScope->parent(), battleScope);
  EXPECT_EQ(Scope::Of(*op->scene), mapScope);
  EXPECT_EQ(tile->won, battleScope->Resolve<Broker<Won>>());
  // Lookup goes up to the parent, never down, so the battle can't see what the map registered.
  EXPECT_EQ(battleScope->TryResolve<Graph>(), nullptr);
  EXPECT_EQ(mapScope->Resolve<Graph>()->tiles, 19);
  // The battle's brokers stay the global ones.
  EXPECT_EQ(GlobalBrokers::Provider(), &battleScope->brokers());

  world.UnloadScene(*op->scene);
  world.Step();
  // Only the map's scope ends; the battle's manager still ticks in frame 3 and is not disposed.
  EXPECT_FALSE(journal.Has("manager.dispose@3"));
  EXPECT_EQ(GlobalBrokers::Provider(), &battleScope->brokers());
  EXPECT_TRUE(journal.Has("manager.tick@3"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// ---- clones made through a factory ----

class Unit : public Component, public Injectable {
 public:
  void Construct(const Resolver& r) override { db = r.Resolve<Database>(); }
  void Awake() override { coinsAtAwake = db ? db->coins : -1; }
  Database* db = nullptr;
  int coinsAtAwake = 0;
};

// Keeps its own copy of the resolver, so it can fill clones long after its constructor has
// returned. The parent is only borrowed and has to be alive whenever Create is called.
struct UnitFactory {
  UnitFactory(const Resolver& r, Transform& p) : resolver(r), parent(&p) {}
  Unit& Create() {
    // The Unit sits on a child, not on the root, so the clone is right only if injection reaches
    // the whole tree. It is also why the result is looked up in the children.
    Template prefab{"unit", [](Object& root) { root.world().CreateObject("body", &root.transform()).AddComponent<Unit>(); }};
    return *resolver.Instantiate(prefab, parent).GetComponentInChildren<Unit>();
  }
  Resolver resolver;
  Transform* parent;
};

TEST_F(ScopeSceneTest, ClonesMadeThroughAFactoryAreFilledBeforeTheirCreationStep) {
  world.RegisterScene("Units", [&](Scene& scene) {
    Scope& scope = Scope::Install(scene);
    scope.RegisterInstance(db);
    Object& parent = scene.CreateObject("UnitsParent");
    // The resolver is supplied by the scope; the argument given here follows it in the
    // constructor.
    scope.Register<UnitFactory>(parent.transform());
  });
  Scene* scene = world.LoadSceneNow("Units");
  // Create runs after the load has finished, so the clone is filled by the resolver's Instantiate
  // and not by the building of the scene.
  Unit& unit = Scope::Of(*scene)->Resolve<UnitFactory>()->Create();
  EXPECT_EQ(unit.coinsAtAwake, 100);
  // Two levels up: from "body" to the clone's root "unit", then to the parent given to the
  // factory.
  EXPECT_EQ(unit.transform().parent()->parent()->gameObject().name(), "UnitsParent");
}

}  // namespace
}  // namespace engine
