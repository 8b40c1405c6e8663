/*
 * Checks that navigation graphs survive being written to bytes and read back, and that damaged
 * bytes are refused with an error naming the fault. The damage comes from a table of edits, each
 * applied to a fresh cache of two graphs, with helpers that rewrite the checksum where an edit has
 * to get past it. A refused load must also leave alone the graphs a service already holds. Queries
 * at points far off the grid are covered as well.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>

#include "engine/nav/nav_cache.h"
#include "nav_fixture.h"

namespace {

using namespace engine;
using navtest::HexField;
using ::testing::HasSubstr;

// PlayerGraph comes first in the list, and kFirstCellSize counts on that.
std::vector<uint8_t> TwoGraphCache() {
  auto field = HexField(4, 3);
  NavGraph player = NavGraph::Bake("PlayerGraph", field, 0.5f);
  NavGraph ai = NavGraph::Bake("AIGraph", field, 0.5f);
  const NavGraph* list[] = {&player, &ai};
  return SerializeNavGraphs(list);
}

// Rewrites the trailing checksum after an edit, so only the edited field is wrong.
void Reseal(std::vector<uint8_t>& b) {
  // The sum covers everything but the last four bytes, which hold it low byte first, so the buffer
  // must have at least those four.
  uint32_t sum = nav_cache::Checksum(std::span(b).first(b.size() - 4));
  for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<uint8_t>(sum >> (8 * i));
}

// The first graph's cell size sits after the header, the name's length and "PlayerGraph".
constexpr size_t kFirstCellSize = nav_cache::kHeaderBytes + 2 + 11;

// Copies the float's bits low byte first, so a NaN can be planted too. The checksum is stale
// afterwards, hence the Reseal after each use.
void PutF32At(std::vector<uint8_t>& b, size_t at, float v) {
  uint32_t u = std::bit_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

// A header alone that announces count graphs in no payload, sealed with a valid checksum.
std::vector<uint8_t> HeaderOnly(uint32_t count) {
  std::vector<uint8_t> b = {'Q', 'N', 'A', 'V'};
  for (uint32_t v : {nav_cache::kVersion, 0u, count, 0u})
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  // Four magic bytes and four 32-bit fields make 20; the four added here are room for the checksum
  // that Reseal fills in.
  b.resize(b.size() + 4);
  Reseal(b);
  return b;
}

TEST(NavCache, ReadBackGivesTheSameGraphsAndAnswers) {
  auto field = HexField(4, 3);
  NavGraph original = NavGraph::Bake("PlayerGraph", field, 0.5f);
  std::string error;
  auto loaded = NavGraph::Load(original.Serialize(), error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->name(), "PlayerGraph");
  EXPECT_EQ(loaded->width(), original.width());
  EXPECT_EQ(loaded->height(), original.height());
  EXPECT_EQ(loaded->origin(), original.origin());
  EXPECT_EQ(loaded->groundCells(), original.groundCells());
  PathSearch a, b;
  std::vector<int> ca, cb;
  for (float x = -4; x < 20; x += 1.7f)
    for (float z = -4; z < 16; z += 1.3f) {
      Vector3 p{x, 0, z};
      ASSERT_EQ(loaded->Nearest(p), original.Nearest(p));
      int from = original.Nearest(Vector3{0, 0, 0});
      int to = original.Nearest(p, NearestConstraint::Walkable());
      ASSERT_EQ(loaded->IsPathPossible(from, to), original.IsPathPossible(from, to));
      ASSERT_EQ(a.Run(*loaded, from, to, ca), b.Run(original, from, to, cb));
      ASSERT_EQ(ca, cb);
    }
}

TEST(NavCache, ServiceLoadReplacesGraphsAndKeepsSlotsOfTheSameName) {
  World world;
  auto& nav = world.Service<Pathfinding>();
  nav.AddGraph(NavGraph("Old"));
  nav.AddGraph(NavGraph("AIGraph"));
  nav.AddGraph(NavGraph("PlayerGraph"));
  // The cache holds these two graphs in the opposite order to the service. Matching by name keeps
  // masks taken before the load good; matching by position would swap them.
  GraphMask aiBefore = nav.MaskOf("AIGraph"), playerBefore = nav.MaskOf("PlayerGraph");
  std::string error;
  ASSERT_TRUE(nav.LoadGraphs(TwoGraphCache(), error)) << error;
  EXPECT_EQ(nav.FindGraph("Old"), nullptr);
  EXPECT_EQ(nav.MaskOf("AIGraph"), aiBefore);
  EXPECT_EQ(nav.MaskOf("PlayerGraph"), playerBefore);
  ASSERT_NE(nav.FindGraph("PlayerGraph"), nullptr);
  EXPECT_FALSE(nav.FindGraph("PlayerGraph")->empty());
  // And the service writes back what it holds.
  auto again = nav.SerializeGraphs();
  ASSERT_TRUE(LoadNavGraphs(again, error)) << error;
  EXPECT_EQ(LoadNavGraphs(again, error)->size(), 2u);
}

// One way to spoil a good cache. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores; says is text the error must contain.
struct Damage {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> apply;
  const char* says;
};

class NavCacheRefuses : public ::testing::TestWithParam<Damage> {};

TEST_P(NavCacheRefuses, ABrokenCacheWithAnErrorNamingTheFault) {
  auto bytes = TwoGraphCache();
  GetParam().apply(bytes);
  std::string error;
  EXPECT_FALSE(LoadNavGraphs(bytes, error));
  EXPECT_THAT(error, HasSubstr("navigation cache"));
  EXPECT_THAT(error, HasSubstr(GetParam().says));
  // A refused load leaves the service's graphs as they were.
  World world;
  auto& nav = world.Service<Pathfinding>();
  nav.AddGraph(NavGraph::Bake("PlayerGraph", HexField(1, 1), 0.5f));
  // The cell count marks the old graph: it was baked from HexField(1, 1) and the cached ones from
  // HexField(4, 3), so a load that went through would show.
  int cells = nav.FindGraph("PlayerGraph")->cellCount();
  EXPECT_FALSE(nav.LoadGraphs(bytes, error));
  ASSERT_NE(nav.FindGraph("PlayerGraph"), nullptr);
  EXPECT_EQ(nav.FindGraph("PlayerGraph")->cellCount(), cells);
}

// Edits followed by Reseal pass the checksum and must be caught by the check on the field itself.
// Truncated, TrailingBytes and BadMagic leave the checksum wrong yet expect their own message, so
// those checks have to come before it. The HeaderOnly caches announce graphs that no payload
// backs, so the count itself must be refused.
INSTANTIATE_TEST_SUITE_P(
    Faults, NavCacheRefuses,
    ::testing::Values(
        Damage{"FlippedCellByte", [](auto& b) { b[b.size() / 2] ^= 0x01; }, "checksum mismatch"},
        Damage{"FlippedChecksum", [](auto& b) { b.back() ^= 0x80; }, "checksum mismatch"},
        Damage{"Truncated", [](auto& b) { b.resize(b.size() - 100); }, "truncated"},
        Damage{"TruncatedHeader", [](auto& b) { b.resize(9); }, "truncated"},
        Damage{"Empty", [](auto& b) { b.clear(); }, "truncated"},
        Damage{"TrailingBytes", [](auto& b) { b.push_back(0); }, "trailing bytes"},
        Damage{"WrongVersion", [](auto& b) { b[4] = 7, Reseal(b); }, "version 7"},
        Damage{"BadMagic", [](auto& b) { b[0] = 'X'; }, "bad magic"},
        Damage{"GraphCountNearTheU32Limit", [](auto& b) { b = HeaderOnly(0xFFFFFFFFu); }, "graph slots"},
        Damage{"MoreGraphsThanBytes", [](auto& b) { b = HeaderOnly(3); }, "only 0 payload bytes"},
        Damage{"TinyCellSize", [](auto& b) { PutF32At(b, kFirstCellSize, 1e-30f), Reseal(b); }, "bad cell size"},
        Damage{"NanCellSize", [](auto& b) { PutF32At(b, kFirstCellSize, std::nanf("")), Reseal(b); }, "bad cell size"},
        Damage{"OriginFarOut", [](auto& b) { PutF32At(b, kFirstCellSize + 4, 3e9f), Reseal(b); }, "too far out"},
        Damage{"BadCellValue",
               [](auto& b) {
                 // The last four bytes are the checksum, so this is the sixth byte from the end of
                 // the payload.
                 b[b.size() - 10] = 9;
                 Reseal(b);
               },
               "bad cell value"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavCache, TheSourceRidesInTheHeader) {
  NavGraph g = NavGraph::Bake("PlayerGraph", HexField(2, 2), 0.5f);
  const NavGraph* list[] = {&g};
  auto bytes = SerializeNavGraphs(list, 0xC0FFEEu);
  EXPECT_EQ(nav_cache::Source(bytes), 0xC0FFEEu);
  std::string error;
  EXPECT_TRUE(LoadNavGraphs(bytes, error)) << error;
  // Ten bytes end inside the header, so there is no source to give.
  EXPECT_FALSE(nav_cache::Source(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10)));
}

TEST(NavGraphQueries, PointsFarOffTheGridAreAnsweredWithoutOverflow) {
  NavGraph g = NavGraph::Bake("PlayerGraph", HexField(3, 3), 0.5f);
  // This is 2^32, or 2^33 cells of 0.5, four times the range of a 32-bit int, so a coordinate has
  // to be range-checked before it is converted to a cell index. A NaN needs the same care, as
  // every ordered comparison with it is false.
  const float far = 0.5f * 2147483648.0f * 4;
  const float nan = std::nanf("");
  for (Vector3 p : {Vector3{far, 0, far}, Vector3{-far, 0, -far}, Vector3{nan, 0, 1}, Vector3{1, 0, -far}}) {
    EXPECT_EQ(g.CellAt(p), -1);
    EXPECT_GE(g.Nearest(p, {false, 1e30f}), -1);
    Vector3 inside = g.CellCentre(g.Nearest({1, 0, 1}));
    EXPECT_FALSE(g.LineOfSight(p, inside));
    g.LineOfSight(inside, p);  // walks off the grid and stops
  }
}

TEST(NavCache, SingleGraphLoadRefusesACacheOfTwo) {
  std::string error;
  EXPECT_FALSE(NavGraph::Load(TwoGraphCache(), error));
  EXPECT_THAT(error, HasSubstr("2 graphs"));
}

}  // namespace
