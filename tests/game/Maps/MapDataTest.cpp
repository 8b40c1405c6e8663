// Map files: reading, the rules they must keep, the neighbour rays and the tile-model chores.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../Hexagon/HexFixture.h"
#include "Gameplay/Hexagon/Graph/HexSmoothMeshController.h"
#include "Gameplay/Hexagon/Map/MapNavigation.h"

namespace Quorvane::testing {
namespace {

using Json = MapData::Json;

// Headquarters anchors over the first tile of each side, as every loadable map has them.
MapData Anchored(MapData m) {
  // The tiles are walked from last to first, so the assignment that sticks for each side is the
  // one from its first tile in the list. A side that owns no tile keeps the anchor it came with.
  for (auto it = m.Tiles.rbegin(); it != m.Tiles.rend(); ++it)
    (it->IsPlayerNode ? m.PlayerBase : m.EnemyBase) = it->Coords;
  return m;
}

// Each test gets its own harness, so its data directory and captured log start fresh and the error
// counts below belong to that test.
struct MapFiles : ::testing::Test {
  engine::testing::Harness h;
  std::filesystem::path Write(const std::string& name, const std::string& text) {
    auto p = h.dataDir() / name;
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the path is handed to a reader. Binary mode keeps the line ends as given.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
};

TEST_F(MapFiles, ADuplicateIdIsRefusedNamingTheTile) {
  MapData m = GridMap(3, 3);
  // Entry 2 already carries id 2, so entry 5 becomes the second user of it, and the message has to
  // name both the id and the two entries.
  m.Tiles[5].Id = 2;
  auto p = Write("dup.json", m.ToText());
  EXPECT_FALSE(MapData::Read(p));
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "tile 2 (entry 5): the id is already used by entry 2"), 1);
}

TEST_F(MapFiles, ANeighbourThatNamesNoTileIsRefusedNamingTheTile) {
  MapData m = GridMap(3, 3);
  // A 3 by 3 grid has nine tiles, so 99 can be none of their ids.
  m.Tiles[4].NeighboursIds[2] = NullableInt(99);
  auto p = Write("dangling.json", m.ToText());
  EXPECT_FALSE(MapData::Read(p));
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "tile 4: neighbour slot 2 names tile 99, which is not in the map"),
            1);
}

TEST_F(MapFiles, MalformedFieldsAreRefusedNamingFileAndField) {
  // Each text spoils one field: a string where a number belongs, two neighbour slots instead of
  // six, a missing id, a word for a material, a size with two parts. The expected path includes
  // the list index, as in Tiles[0].WorldX.
  struct Case {
    const char* text;
    const char* field;
  } cases[] = {
      {R"({"Tiles": [{"Id": 0, "WorldX": "far"}]})", "Tiles[0].WorldX"},
      {R"({"Tiles": [{"Id": 0, "NeighboursIds": [1, 2]}]})", "Tiles[0].NeighboursIds"},
      {R"({"Tiles": [{"WorldX": 1}]})", "Tiles[0].Id"},
      {R"({"PlayerHexMat": "blue"})", "PlayerHexMat"},
      {R"({"EdgeWallRef": {"Size": [1, 2]}})", "EdgeWallRef.Size"},
  };
  for (const Case& c : cases) {
    // Without this, the check for "bad.json" could be met by the message of an earlier case.
    h.log().Clear();
    auto p = Write("bad.json", c.text);
    EXPECT_FALSE(MapData::Read(p)) << c.text;
    EXPECT_EQ(h.log().Count(engine::LogLevel::Error, std::string("field '") + c.field + "'"), 1) << c.text;
    EXPECT_TRUE(h.log().Contains("bad.json")) << c.text;
  }
}

TEST_F(MapFiles, TextSurvivesAReadAndAWrite) {
  // Reading refuses a headquarters over no tile, so the map needs its anchors before it is
  // written.
  MapData m = Anchored(GridMap(4, 4));
  // 1.5 and -2.25 are exact in binary but 1.2f is not, so the comparison of texts also shows that
  // an inexact float prints the same after being read back.
  m.Decorations.push_back({"Tree_00", "Tree", {1.5f, 1, -2.25f}, 37, 1.2f, true});
  m.Tiles[3].Model = "FlatHex";
  m.Tiles[3].ModelScale = {0.9f, 1.1f, 0.9f};
  std::string text = m.ToText();
  auto back = MapData::Read(Write("m.json", text));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->ToText(), text);
  // Equal texts cannot reveal a field that writing leaves out, so the model and the neighbours are
  // also compared as data.
  EXPECT_EQ(back->Tiles[3].Model, "FlatHex");
  EXPECT_EQ(back->Tiles[5].NeighboursIds, m.Tiles[5].NeighboursIds);
}

TEST_F(MapFiles, WritingReplacesTheWholeFileThroughATemporaryOne) {
  // The target already exists, so the write has to replace a file and not merely create one.
  auto p = Write("atomic.json", "old");
  ASSERT_TRUE(MapData::WriteFileAtomically(p, "new text"));
  std::ifstream in(p);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "new text");
  EXPECT_FALSE(std::filesystem::exists(p.string() + ".tmp"));
}

TEST_F(MapFiles, AMapWithoutTilesOrWithAHeadquartersOverNoTileIsRefusedAtLoad) {
  MapData m = GridMap(3, 4);
  // Tile 0 belongs to the player and tile 3 to the enemy. This map is read successfully first, so
  // each refusal below comes from the one thing changed after it.
  m.PlayerBase = {m.Tiles[0].Coords.WorldX, m.Tiles[0].Coords.WorldZ};
  m.EnemyBase = {m.Tiles[3].Coords.WorldX, m.Tiles[3].Coords.WorldZ};
  ASSERT_TRUE(MapData::Read(Write("good.json", m.ToText())));
  MapData empty = m;
  empty.Tiles.clear();
  // "[]" is a list with nothing in it and "{}" is no list at all. Both must be refused, and the
  // second is put in through the JSON because a MapData cannot hold it.
  for (const char* tiles : {"[]", "{}"}) {
    h.log().Clear();
    Json j = empty.ToJson();
    j["Tiles"] = Json::parse(tiles);
    EXPECT_FALSE(MapData::Read(Write("empty.json", j.dump()))) << tiles;
    EXPECT_TRUE(h.log().Contains("empty.json")) << tiles;
  }
  // The log is cleared at the start of each turn, so what it holds here comes from the "{}" case.
  EXPECT_TRUE(h.log().Contains("must be a list of tiles"));
  h.log().Clear();
  empty.Tiles.clear();
  EXPECT_FALSE(MapData::Read(Write("empty.json", empty.ToText())));
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "the map has no tiles"), 1);
  MapData off = m;
  off.EnemyBase = {100, 100};
  EXPECT_FALSE(MapData::Read(Write("off.json", off.ToText())));
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error, "EnemyBase (100.000000, 100.000000) stands over no tile"), 1);
}

TEST(MapNavigationBytes, BytesBakedFromAnotherLayoutAreRefused) {
  MapData m = GridMap(3, 4);
  MapData other = GridMap(4, 4);
  // Mismatch returns the reason as text, and an empty text means that the bytes fit the map.
  EXPECT_TRUE(MapNavigation::Mismatch(m, MapNavigation::Bake(m)).empty());
  EXPECT_NE(MapNavigation::Mismatch(m, MapNavigation::Bake(other)).find("another tile layout"), std::string::npos);
  MapData moved = m;
  // The tile count is still 12 here, unlike the 16 tiles of the other map, so a comparison of
  // counts would miss this. One tile shifted by half a unit must be enough to refuse the bytes.
  moved.Tiles[2].Coords.WorldX += 0.5f;
  EXPECT_FALSE(MapNavigation::Mismatch(moved, MapNavigation::Bake(m)).empty());
}

TEST(MapRules, CatchAsymmetryStrayNeighboursAndAnchorsOffTheMap) {
  MapData m = GridMap(3, 4);
  m.PlayerBase = {m.Tiles[0].Coords.WorldX, m.Tiles[0].Coords.WorldZ};
  m.EnemyBase = {m.Tiles[3].Coords.WorldX, m.Tiles[3].Coords.WorldZ};
  EXPECT_TRUE(m.AllProblems().empty());

  MapData asym = m;
  // The neighbour's id is read before the slot is emptied. Opposite edges are three slots apart,
  // so across edge 4 the neighbour names tile 0 in slot (4 + 3) % 6 = 1, and that remaining
  // one-sided link is what gets reported.
  int other = asym.Tiles[0].NeighboursIds[4].Value;
  asym.Tiles[0].NeighboursIds[4] = NullableInt();
  auto problems = asym.AllProblems();
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems[0].find("tile " + std::to_string(other) + ": slot 1 names tile 0"), std::string::npos)
      << problems[0];

  MapData stray = m;
  // The last tile does exist, so the rule about unknown ids has nothing to object to and the
  // position has to give it away. Other rules may report this link too, which is why the whole
  // list is searched.
  stray.Tiles[0].NeighboursIds[0] = NullableInt(stray.Tiles.back().Id);
  bool sawEdge = false;
  for (auto& p : stray.AllProblems()) sawEdge |= p.find("does not lie across edge 0") != std::string::npos;
  EXPECT_TRUE(sawEdge);

  MapData off = m;
  off.EnemyBase = {100, 100};
  // The two anchors break different rules: one stands on a tile of the wrong side, the other on no
  // tile. The player's problem is expected first.
  off.PlayerBase = m.EnemyBase;  // over an opponent's tile
  auto anchors = off.AllProblems();
  ASSERT_EQ(anchors.size(), 2u);
  EXPECT_NE(anchors[0].find("PlayerBase stands on tile 3, which belongs to the other side"), std::string::npos);
  EXPECT_NE(anchors[1].find("EnemyBase"), std::string::npos);
  EXPECT_NE(anchors[1].find("over no tile"), std::string::npos);
}

TEST(NeighbourRays, LeaveThroughEdgeMidpointsAndFindTheTileBeyond) {
  MapData m = GridMap(5, 5);
  for (const MapTile& t : m.Tiles)
    for (int j = 0; j < 6; ++j) {
      // One neighbour distance from the centre through the middle of an edge leads to the centre
      // of the next tile, if there is one. The expected neighbour thus comes from positions, not
      // from the ids being checked.
      engine::Vector2 beyond = engine::Vector2{t.Coords.WorldX, t.Coords.WorldZ} +
                               HexMetrics::EdgeDirection(j) * HexMetrics::NeighbourDistance;
      // TileAt gives an index into Tiles, negative when nothing is there, so the id has to be
      // looked up before it is compared.
      int expected = m.TileAt(beyond.x, beyond.y);
      if (expected < 0) {
        EXPECT_FALSE(t.NeighboursIds[j].HasValue) << "tile " << t.Id << " edge " << j;
      } else {
        ASSERT_TRUE(t.NeighboursIds[j].HasValue) << "tile " << t.Id << " edge " << j;
        EXPECT_EQ(t.NeighboursIds[j].Value, m.Tiles[expected].Id);
      }
    }
}

TEST(NeighbourRays, ASlotWhoseRayMeetsNothingKeepsItsValue) {
  MapData m = GridMap(1, 1);
  // A lone tile has no neighbours, so no ray can overwrite this 7. FindNeighbours leaves such a
  // slot alone, while FindAllNeighbours empties the slots before it fills them.
  m.Tiles[0].NeighboursIds[3] = NullableInt(7);
  HexGraphBuilder(m).FindNeighbours(m.Tiles[0]);
  EXPECT_EQ(m.Tiles[0].NeighboursIds[3], NullableInt(7));
  HexGraphBuilder(m).FindAllNeighbours();
  EXPECT_FALSE(m.Tiles[0].NeighboursIds[3].HasValue) << "a fresh fill clears first";
}

TEST(NeighbourRays, AShortRayStaysInsideItsOwnTile) {
  MapData m = GridMap(3, 3);
  // A ray of length 2 ends before it leaves the tile it starts in. The slots that the grid came
  // with must be gone as well, since the full fill clears first.
  HexGraphBuilder(m, 2.0f).FindAllNeighbours();
  for (const MapTile& t : m.Tiles)
    for (const NullableInt& n : t.NeighboursIds) EXPECT_FALSE(n.HasValue);
}

TEST(ModelChores, ActOnTheMapsOwnVisualFields) {
  MapData m = Anchored(GridMap(3, 3));
  m.Decorations.push_back({"Rock", "Rock", {0, 1, 0}, 0, 1, true});
  // The chores change m itself, and the checks below read m. The scale and the model name are
  // inputs kept on the map, so each is set before the chore that hands it to the tiles.
  HexSmoothMeshController chores(m);
  chores.EnableColliderMeshes();
  chores.DisableSmoothHexMeshes();
  m.ScaleOfSmoothMesh = {0.8f, 1.2f, 0.8f};
  chores.ModifyScales();
  m.SmoothHexModel = "FlatHex";
  // Tile 4 is the middle of the 3 by 3 grid, so its neighbours name it. That gives the removal
  // further down links to clean up.
  m.Tiles[4].Model.clear();
  chores.ChangeSmoothModels();
  chores.DestroyEnvironmentColliders();
  for (const MapTile& t : m.Tiles) {
    EXPECT_TRUE(t.ShowColliderMesh);
    EXPECT_FALSE(t.ShowModel);
    if (t.Id == 4) {
      EXPECT_TRUE(t.Model.empty()) << "a tile without a model gets none";
    } else {
      EXPECT_EQ(t.Model, "FlatHex");
      EXPECT_EQ(t.ModelScale, (engine::Vector3{0.8f, 1.2f, 0.8f}));
    }
  }
  EXPECT_FALSE(m.Decorations[0].Colliders);

  // A tile with an empty Model is what this removes, and the result is the number removed: one of
  // nine, leaving eight.
  EXPECT_EQ(chores.DeleteChildlessMeshes(), 1);
  EXPECT_EQ(m.Tiles.size(), 8u);
  EXPECT_EQ(m.IndexOf(4), -1);
  // A slot that still held 4 would now name a tile that is not in the map, which the load rules
  // refuse.
  EXPECT_TRUE(m.LoadProblems().empty()) << "no neighbour names the removed tile";
}

}  // namespace
}  // namespace Quorvane::testing
