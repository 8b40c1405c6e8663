/*
 * Loads the roster the game ships with and checks it as data rather than testing the loader. SetUp
 * loads it anew for each test while the harness records the log, and the tests then walk the ids
 * and look each one up as a battle unit, a structure or a model. The two counting helpers turn
 * "some kind does this" into a number, so a behaviour that vanishes from the data shows up as a
 * zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Deck/DeckCollection.h"
#include "Gameplay/Units/UnitRoster.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

// The game's own roster: it loads, and between them the kinds use every behaviour the data offers.
class GameRoster : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so the tests may dereference the
  // roster without asking again.
  void SetUp() override {
    roster = UnitRoster::Load();
    ASSERT_TRUE(roster);
  }
  template <class Pred>
  int CountBattle(Pred pred) const {
    int n = 0;
    // Battle gives null for a structure's id, so other kinds are passed over before the predicate
    // sees them.
    for (auto& id : roster->Ids())
      if (auto* b = roster->Battle(id); b && pred(*b)) ++n;
    return n;
  }
  template <class Pred>
  int CountStructure(Pred pred) const {
    int n = 0;
    for (auto& id : roster->Ids())
      if (auto* s = roster->Structure(id); s && pred(*s)) ++n;
    return n;
  }
  // Declared before the roster so that it is destroyed after it.
  engine::testing::Harness h;
  std::optional<UnitRoster> roster;
};

TEST_F(GameRoster, LoadsCleanlyWithTheStarterDeckInTheCatalogue) {
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(h.log().Count(engine::LogLevel::Warning), 0);
  auto deck = DeckCollection::Load("data/StarterDeck.json");
  ASSERT_TRUE(deck);
  EXPECT_EQ(deck->Cards.size(), 8u);
  // The set drops duplicates, so eight entries here as well as in the deck mean eight different
  // cards.
  std::set<std::string> unique(deck->Cards.begin(), deck->Cards.end());
  EXPECT_EQ(unique.size(), 8u);
  for (auto& id : deck->Cards) EXPECT_TRUE(roster->Contains(id)) << id;
}

TEST_F(GameRoster, CoversEveryKindOfBehaviour) {
  EXPECT_GT(CountBattle([](auto& b) { return !b.IsRanged; }), 0);
  EXPECT_GT(CountBattle([](auto& b) { return b.IsRanged; }), 0);
  EXPECT_GT(CountBattle([](auto& b) { return b.CanAttackOnlyStructures; }), 0);
  EXPECT_GT(CountBattle([](auto& b) { return b.CanAreaDamage; }), 0);
  EXPECT_GT(CountStructure([](auto& s) { return s.CanGenerateUnit; }), 0);
  EXPECT_GT(CountStructure([](auto& s) { return s.CanGenerateResource; }), 0);
  EXPECT_GT(CountStructure([](auto& s) { return s.CanShoot; }), 0);
  EXPECT_GT(CountStructure([](auto& s) { return s.CanShoot && s.CanAreaDamage; }), 0);
  auto arcs = std::count_if(roster->Projectiles().begin(), roster->Projectiles().end(),
                            [](auto& p) { return p.second.IsArc; });
  EXPECT_GT(arcs, 0);
  // Strictly fewer arcs than projectiles: at least one must fly flat as well.
  EXPECT_LT(static_cast<size_t>(arcs), roster->Projectiles().size());
  EXPECT_NE(roster->Projectile(roster->Base().ProjectileAssetReference), nullptr);
}

TEST_F(GameRoster, EveryCardHasArtAndAPrice) {
  for (auto& id : roster->Ids()) {
    const auto* unit = roster->Find(id);
    EXPECT_GT(unit->Cost(), 0) << id;
    const std::string& thumb = unit->IsStructure() ? unit->Structure->Thumbnail : unit->Battle->Thumbnail;
    EXPECT_FALSE(thumb.empty()) << id;
    // Level 0 has an entry too, so a unit with MaxLevel 9 needs ten costs.
    EXPECT_EQ(unit->UpgradeCosts().size(), static_cast<size_t>(unit->MaxLevel() + 1)) << id;
  }
}

// Each kind is drawn as its own model, coarse enough for a crowd and showing its side's colour.
TEST_F(GameRoster, EveryKindHasAModelOfItsOwn) {
  // Keyed by mesh pointer: insert reports false when two ids share one mesh.
  std::set<const engine::Mesh*> meshes;
  for (auto& id : roster->Ids()) {
    const UnitModel& model = roster->Model(id);
    ASSERT_FALSE(model.Empty()) << id;
    EXPECT_TRUE(meshes.insert(model.Mesh().get()).second) << id;
    EXPECT_FALSE(model.Accents().empty()) << id << " has an accent colour";
    EXPECT_GT(model.Mesh()->subMeshes[0].indexCount, 0) << id << " shows its side";
    // The plain body it replaces had about 300 triangles.
    EXPECT_LE(model.Mesh()->triangleCount(), 600) << id;
  }
}

}  // namespace
}  // namespace Quorvane
