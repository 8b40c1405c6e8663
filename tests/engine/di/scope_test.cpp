/*
 * Exercises a dependency container: types, instances, factories and brokers are registered in a
 * Scope and then looked up by type through Resolve, TryResolve or a Resolver. The early tests
 * check what a lookup returns and what it logs, with a LogCapture counting the messages. The later
 * ones drive the lifetime calls Initialize, Start, Tick and Dispose, and the objects write into a
 * shared Journal, so one list of strings proves both which calls ran and in what order. A Journal
 * has to outlive the objects that point to it, because their destructors may write to it too.
 */
#include "engine/di/scope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/messaging/global_brokers.h"

namespace engine {
namespace {

struct Settings {
  int volume = 7;
};

// Counts how often it is made, to show a registered type is made once per scope.
struct Counter {
  // Resolves Settings while the scope is making the Counter, so Settings has to be registered by
  // the first Resolve<Counter>().
  explicit Counter(const Resolver& r) : settings(r.Resolve<Settings>()) { ++made; }
  Settings* settings;
  static inline int made = 0;
};

struct Unknown {};

struct IService {
  virtual ~IService() = default;
  virtual int Id() const = 0;
};
// The virtual destructor and the array give this base a real size, which pushes the IService part
// of Service away from the start of the object.
struct Padding {
  virtual ~Padding() = default;
  long pad[4] = {};
};
// IService sits behind another base, so its address differs from the object's.
struct Service : Padding, IService {
  int Id() const override { return 11; }
};

class ScopeTest : public ::testing::Test {
 protected:
  // The count is static and survives from one test to the next in the same process, so the exact
  // numbers expected below need it back at zero.
  void SetUp() override { Counter::made = 0; }
  // Declared before scope, so it is constructed first and destroyed last, and covers the whole
  // life of the scope.
  LogCapture log;
  Scope scope;
};

TEST_F(ScopeTest, ResolvesInstancesAndMakesTypesOnceOnFirstUse) {
  Settings settings;
  scope.RegisterInstance(settings);
  scope.Register<Counter>();
  EXPECT_EQ(Counter::made, 0);
  Counter* first = scope.Resolve<Counter>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->settings, &settings);
  EXPECT_EQ(scope.Resolve<Counter>(), first);
  EXPECT_EQ(scope.resolver().Resolve<Counter>(), first);
  EXPECT_EQ(Counter::made, 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ScopeTest, FactoryLambdaGetsTheResolver) {
  Settings settings{3};
  scope.RegisterInstance(settings);
  // A factory may return a derived type: unique_ptr<Service> converts to unique_ptr<IService>, and
  // that conversion also adjusts the address to the IService part.
  scope.Register<IService>([](const Resolver& r) {
    EXPECT_EQ(r.Resolve<Settings>()->volume, 3);
    return std::make_unique<Service>();
  });
  ASSERT_NE(scope.Resolve<IService>(), nullptr);
  EXPECT_EQ(scope.Resolve<IService>()->Id(), 11);
}

TEST_F(ScopeTest, ExtraParametersLvaluesByReferenceRvaluesByValue) {
  struct WithResolver {
    WithResolver(const Resolver& r, Settings& s, std::string n) : resolver(r), settings(&s), name(std::move(n)) {}
    // Held by value: a Resolver can be copied and kept after the constructor returns, and the copy
    // still refers to the same scope.
    Resolver resolver;
    Settings* settings;
    std::string name;
  };
  struct Plain {
    explicit Plain(int v) : value(v) {}
    int value;
  };
  Settings shared;
  // The object is made at the first Resolve, when the temporary string is long gone, so the scope
  // has to store that argument by value. shared is an lvalue and is passed on by reference, so it
  // must still exist at that moment.
  scope.Register<WithResolver>(shared, std::string("pool"));
  scope.Register<Plain>(5);
  WithResolver* w = scope.Resolve<WithResolver>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->settings, &shared);
  EXPECT_EQ(w->name, "pool");
  EXPECT_EQ(&w->resolver.scope(), &scope);
  EXPECT_EQ(scope.Resolve<Plain>()->value, 5);
}

TEST_F(ScopeTest, AsRegistersTheSameObjectUnderAnInterface) {
  Service service;
  scope.RegisterInstance(service).As<IService>();
  EXPECT_EQ(scope.Resolve<Service>(), &service);
  // Comparing with the static_cast result catches a scope that hands back the Service address
  // without adjusting it.
  EXPECT_EQ(scope.Resolve<IService>(), static_cast<IService*>(&service));

  // The same check for an object the scope makes itself: the lookup by interface has to find the
  // Service already made, not make a second one.
  Scope made;
  made.Register<Service>().As<IService>();
  Service* s = made.Resolve<Service>();
  EXPECT_EQ(made.Resolve<IService>(), static_cast<IService*>(s));
}

TEST_F(ScopeTest, UnknownTypeIsReportedByNameAndResolvesToNull) {
  EXPECT_EQ(scope.Resolve<Unknown>(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "engine::(anonymous namespace)::Unknown"), 1);
  EXPECT_EQ(scope.TryResolve<Unknown>(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);  // TryResolve stays quiet
}

TEST_F(ScopeTest, FailuresToMakeAreLoggedNotThrown) {
  struct Loop {};
  struct Nothing {};
  scope.Register<Loop>([](const Resolver& r) {
    // The result is dropped, so the refused inner request does not keep the factory from returning
    // a valid Loop.
    r.Resolve<Loop>();
    return std::make_unique<Loop>();
  });
  scope.Register<Nothing>([](const Resolver&) { return std::unique_ptr<Nothing>(); });
  // The cast gives the null pointer a type to register. The single "Settings" error counted at the
  // end covers this call and the TryResolve together.
  scope.RegisterInstance(static_cast<Settings*>(nullptr));
  EXPECT_NE(scope.Resolve<Loop>(), nullptr);  // the inner request fails, the outer one completes
  EXPECT_EQ(log.Count(LogLevel::Error, "needs itself"), 1);
  EXPECT_EQ(scope.Resolve<Nothing>(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "made nothing"), 1);
  EXPECT_EQ(scope.TryResolve<Settings>(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "Settings"), 1);
}

TEST_F(ScopeTest, LaterRegistrationWinsWithAWarning) {
  Settings a, b;
  scope.RegisterInstance(a);
  scope.RegisterInstance(b);
  EXPECT_EQ(scope.Resolve<Settings>(), &b);
  EXPECT_EQ(log.Count(LogLevel::Warning, "registered twice"), 1);
}

TEST_F(ScopeTest, ChildResolvesThroughParentButNotTheOtherWay) {
  Settings settings;
  scope.RegisterInstance(settings);
  scope.Register<Counter>();
  Scope child(&scope);
  Unknown own;
  child.RegisterInstance(own);
  EXPECT_EQ(child.Resolve<Settings>(), &settings);
  EXPECT_EQ(child.Resolve<Unknown>(), &own);
  EXPECT_EQ(scope.TryResolve<Unknown>(), nullptr);
  // A parent's type is made by the parent, once, whoever asks first.
  Counter* viaChild = child.Resolve<Counter>();
  EXPECT_EQ(scope.Resolve<Counter>(), viaChild);
  EXPECT_EQ(Counter::made, 1);
  // The child's own registration hides the parent's.
  Settings local;
  // This child has already resolved Settings from the parent, and the new registration still takes
  // effect, so the earlier answer does not stick.
  child.RegisterInstance(local);
  EXPECT_EQ(child.Resolve<Settings>(), &local);
}

TEST_F(ScopeTest, BrokersResolveThroughTheChainAndBecomeGlobalWhenBuilt) {
  struct Won {};
  Broker<Won>& won = scope.RegisterBroker<Won>();
  Scope child(&scope);
  EXPECT_EQ(child.Resolve<Broker<Won>>(), &won);

  // On its own this changes nothing global; Build is the step that publishes the brokers, and
  // Dispose withdraws them.
  scope.ProvideGlobalBrokers();
  EXPECT_NE(GlobalBrokers::Provider(), &scope.brokers());  // not before the scope is built
  scope.Build();
  EXPECT_EQ(GlobalBrokers::Provider(), &scope.brokers());
  EXPECT_EQ(GlobalBrokers::Get<Won>(), &won);
  child.Build();  // a child that does not ask leaves the global brokers alone
  child.Dispose();
  EXPECT_EQ(GlobalBrokers::Provider(), &scope.brokers());
  scope.Dispose();
  EXPECT_EQ(GlobalBrokers::Provider(), nullptr);
}

// Records entry-point calls in one shared list.
struct Journal {
  std::vector<std::string> lines;
};

// Writes a line for the destructor as well as for Dispose, so the journal can tell disposal from
// destruction.
struct Everything : IInitializable, IStartable, ITickable, IDisposable {
  Everything(Journal& j, std::string n) : journal(&j), name(std::move(n)) {}
  ~Everything() override { journal->lines.push_back(name + ".gone"); }
  void Initialize() override { journal->lines.push_back(name + ".init"); }
  void Start() override { journal->lines.push_back(name + ".start"); }
  void Tick() override { journal->lines.push_back(name + ".tick"); }
  void Dispose() override { journal->lines.push_back(name + ".dispose"); }
  Journal* journal;
  std::string name;
};
struct OnlyTicks : ITickable {
  explicit OnlyTicks(Journal& j) : journal(&j) {}
  void Tick() override { journal->lines.push_back("ticks.tick"); }
  Journal* journal;
};
// Has none of the entry-point interfaces, to show that registering such a type as an entry point
// is accepted and adds no calls.
struct NoSteps {};
struct DisposableOnly : IDisposable {
  DisposableOnly(Journal& j, std::string n) : journal(&j), name(std::move(n)) {}
  ~DisposableOnly() override { journal->lines.push_back(name + ".gone"); }
  void Dispose() override { journal->lines.push_back(name + ".dispose"); }
  Journal* journal;
  std::string name;
};

TEST(ScopeEntryPoints, RunInRegistrationOrderAndDisposeMadeInstancesNewestFirst) {
  Journal j;
  // Lives outside the block because the scope does not own registered instances. That is why
  // "a.gone" is missing from the final list while "a.dispose" is in it.
  Everything a(j, "a");
  {
    Scope scope;
    scope.RegisterInstance(a).AsEntryPoint();
    scope.Register<Everything>(j, std::string("b")).AsEntryPoint();
    scope.Register<OnlyTicks>(j).AsEntryPoint();
    scope.Register<NoSteps>().AsEntryPoint();
    // Made on use, not entry points: disposed and destroyed newest first; never made, never disposed.
    struct Newer : DisposableOnly {
      using DisposableOnly::DisposableOnly;
    };
    struct Idle : DisposableOnly {
      using DisposableOnly::DisposableOnly;
    };
    // Registered before Newer but resolved after it, so the disposal order can tell order of
    // making from order of registration.
    scope.Register<DisposableOnly>([&](const Resolver&) { return std::make_unique<DisposableOnly>(j, "last"); });
    scope.Register<Newer>(j, std::string("new"));
    scope.Register<Idle>(j, std::string("idle"));

    scope.Initialize();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.init", "b.init"}));
    j.lines.clear();
    scope.Start();
    scope.Start();  // once only
    scope.Tick();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.start", "b.start", "a.tick", "b.tick", "ticks.tick"}));
    j.lines.clear();
    scope.resolver().Resolve<Newer>();
    EXPECT_EQ(scope.TryResolve<DisposableOnly>()->name, "last");
  }
  // Entry points are disposed first, in registration order: a, b. Then come the objects made on
  // use, newest first: last, new. Destruction follows as a separate pass, newest first again, and
  // b comes at the end because Initialize made it before the other two.
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a.dispose", "b.dispose", "last.dispose", "new.dispose", "last.gone",
                                               "new.gone", "b.gone"}));
}

TEST(ScopeEntryPoints, NothingRunsAfterDispose) {
  Journal j;
  Everything a(j, "a");
  Scope scope;
  scope.RegisterInstance(a).AsEntryPoint();
  scope.Initialize();
  scope.Dispose();
  // The second call adds no line, so disposing twice is harmless, and the later Start and Tick are
  // ignored.
  scope.Dispose();
  scope.Start();
  scope.Tick();
  EXPECT_EQ(j.lines, (std::vector<std::string>{"a.init", "a.dispose"}));
}

}  // namespace
}  // namespace engine
