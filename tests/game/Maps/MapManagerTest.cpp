// Loading map scenes under the battle's scope, by reference.
#include <gtest/gtest.h>

#include "../Hexagon/HexFixture.h"
#include "Gameplay/Hexagon/Map/MapManager.h"

namespace Quorvane::testing {
namespace {

// The bag is declared last and so destroyed first, while the list that its subscription appends to
// still exists. The manager pointer is filled when the Battle scene is built and is good while
// that scene is loaded.
struct Maps : ::testing::Test {
  engine::testing::Harness h;
  MapManager* manager = nullptr;
  std::vector<engine::Handle<HexGraph>> announced;
  engine::DisposableBag bag;

  void SetUp() override {
    auto good = GridMap(3, 4);
    good.PlayerBase = {good.Tiles[0].Coords.WorldX, good.Tiles[0].Coords.WorldZ};
    MapData bad = good;
    bad.Tiles[2].Id = bad.Tiles[1].Id;
    MapData other = GridMap(5, 6);
    // The builder holds its own copy of the map, because it runs long after SetUp has returned.
    // The navigation bytes are baked from that same copy, since bytes from another layout would be
    // refused.
    h.world().RegisterScene("maps/Good.json", [good](engine::Scene& s) {
      MapSceneBuilder::Build(s, good, MapNavigation::Bake(good));
    });
    h.world().RegisterScene("maps/Other.json", [other](engine::Scene& s) {
      MapSceneBuilder::Build(s, other, MapNavigation::Bake(other));
    });
    // A refused map leaves its scene empty, as the file-backed builder does.
    h.world().RegisterScene("maps/Refused.json", [](engine::Scene&) {});
    h.world().RegisterScene("Battle", [this](engine::Scene& s) {
      auto& scope = engine::Scope::Install(s);
      manager = &s.CreateObject("MapManager").AddComponent<MapManager>();
      // The references stand for different outcomes: Good and Other load, Refused has a scene with
      // nothing in it, and Missing is listed here but has no scene registered.
      manager->_mapSceneReferences = {"maps/Good.json", "maps/Refused.json", "maps/Other.json", "maps/Missing.json"};
      scope.RegisterInstance(*manager);
      scope.RegisterBroker<MapBakeCompleteEvent>();
      // The handles are recorded in order of arrival, so a test can check both how often a map was
      // announced and which graph it was.
      bag.Add(scope.RegisterBroker<MapCreateEvent>().Subscribe([this](const MapCreateEvent& e) { announced.push_back(e.Graph); }));
    });
    h.world().LoadSceneNow("Battle");
  }

  // Runs a load to its end; its result.
  bool Create(const std::string& reference) {
    engine::Task<bool> t = manager->CreateMapAsync(reference);
    // A hanging load also makes this function return false, so it is reported here. Otherwise a
    // test that expects a refusal would pass on it.
    EXPECT_TRUE(h.StepUntil([&] { return t.IsCompleted(); }, 50)) << "the load hangs";
    // The result is read once the task has finished without being cancelled.
    return t.IsCompleted() && !t.IsCanceled() && t.Result();
  }
  int MapScenes() {
    int n = 0;
    // rfind with position 0 matches at the start of the name alone, so this is a prefix test that
    // adds 0 or 1. The Battle scene is not counted.
    for (auto* s : h.world().loadedScenes()) n += s->name().rfind("maps/", 0) == 0;
    return n;
  }
};

TEST_F(Maps, LoadTheMapUnderTheBattleScopeAndAnnounceIt) {
  ASSERT_TRUE(Create("maps/Good.json"));
  ASSERT_NE(manager->HexGraph(), nullptr);
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0].Get(), manager->HexGraph());
  EXPECT_EQ(manager->HexGraph()->AllNodes.size(), 12u);
  engine::Scene& mapScene = manager->HexGraph()->gameObject().scene();
  // The parent link is what lets the map's scope fall back on the battle's scope.
  EXPECT_EQ(mapScene.parent(), &manager->gameObject().scene());
  // The map's scope resolves the battle's services through its parent.
  EXPECT_NE(engine::Scope::Of(mapScene)->TryResolve<MapManager>(), nullptr);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(Maps, AnUnknownReferenceIsReportedAndLoadsNothing) {
  EXPECT_FALSE(Create("maps/Nowhere.json"));
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "No map scene is configured for the reference 'maps/Nowhere.json'"),
            1);
  EXPECT_TRUE(announced.empty());
  EXPECT_EQ(MapScenes(), 0);
}

TEST_F(Maps, AConfiguredReferenceWithoutASceneIsReported) {
  // The reference passes the check against the configured list, so the failure comes one stage
  // later than for an unknown one and has its own message.
  EXPECT_FALSE(Create("maps/Missing.json"));
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "Failed to load scene from reference: maps/Missing.json"), 1);
  EXPECT_TRUE(announced.empty());
}

TEST_F(Maps, ARefusedMapHasNoScopeAndIsReported) {
  EXPECT_FALSE(Create("maps/Refused.json"));
  // The scene itself loads, but its builder installed no scope, so the manager stops there with
  // neither a graph nor an announcement.
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "LifetimeScope not found in the loaded map scene."), 1);
  EXPECT_EQ(manager->HexGraph(), nullptr);
  EXPECT_TRUE(announced.empty());
  // The empty scene goes with the next load.
  ASSERT_TRUE(Create("maps/Good.json"));
  EXPECT_EQ(MapScenes(), 1);
}

TEST_F(Maps, ANewMapReplacesTheOldOne) {
  ASSERT_TRUE(Create("maps/Good.json"));
  // A handle turns empty when its object is destroyed, so it can be tested after the old map has
  // gone, where a plain pointer would dangle.
  engine::Handle<HexGraph> first = manager->HexGraph();
  ASSERT_TRUE(Create("maps/Other.json"));
  EXPECT_FALSE(first) << "the old map is gone";
  EXPECT_EQ(MapScenes(), 1);
  EXPECT_EQ(manager->HexGraph()->AllNodes.size(), 30u);
  // The counts are read after two frames. Their sum must be the 5 * 6 = 30 tiles of the new map;
  // with the old map's 12 still included it would be 42.
  h.Step(2);
  EXPECT_EQ(manager->HexGraph()->PlayerHexCount + manager->HexGraph()->EnemyHexCount, 30) << "counted afresh";

  engine::Task<> t = manager->DestroyCurrentMapAsync();
  ASSERT_TRUE(h.StepUntil([&] { return t.IsCompleted(); }, 10));
  EXPECT_EQ(manager->HexGraph(), nullptr);
  EXPECT_EQ(MapScenes(), 0);
}

TEST_F(Maps, ALoadEndsQuietlyWhenTheBattleGoesFirst) {
  // The task is left pending while the Battle scene, and the manager with it, is replaced. Its
  // result is not checked: it has to finish in some way and log no error. The manager pointer must
  // not be used after this.
  engine::Task<bool> t = manager->CreateMapAsync("maps/Good.json");
  h.world().RegisterScene("Elsewhere", [](engine::Scene&) {});
  h.world().LoadScene("Elsewhere");
  h.Step(5);
  EXPECT_TRUE(t.IsCompleted());
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace Quorvane::testing
