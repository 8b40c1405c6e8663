// The see-through look of a held unit on an object a pool recycles: hidden parts are ghosted too,
// the recorded parts stay reachable through every new life, and a former life's ghost never
// comes back.
#include <gtest/gtest.h>

#include "Gameplay/GhostFaderSystem/GhostFader.h"
#include "engine/core/object.h"
#include "engine/testing/harness.h"

namespace Quorvane {
namespace {

struct GhostFaderTest : ::testing::Test {
  engine::testing::Harness h;
  engine::MaterialRef body = engine::MakeMaterial("Body", engine::Color(0.2f, 0.4f, 0.9f));
  engine::MaterialRef trim = engine::MakeMaterial("Trim", engine::Color(0.9f, 0.8f, 0.1f));
  engine::UiEvent<> hover, placed;
  engine::Object* unit = nullptr;
  engine::MeshRenderer* shown = nullptr;
  engine::MeshRenderer* hidden = nullptr;
  GhostFader* fader = nullptr;

  // A unit-like object: a shown part with two material slots and a hidden one, waiting inactive
  // as a pooled copy does.
  GhostFaderTest() {
    unit = &h.world().CreateObject("Unit");
    auto& a = h.world().CreateObject("Shown", &unit->transform());
    shown = &a.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box, body);
    shown->SetSharedMaterials({body, trim});
    shown->shadowCastingMode = engine::ShadowCasting::On;
    auto& b = h.world().CreateObject("Hidden", &unit->transform());
    hidden = &b.AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Box, trim);
    b.SetActive(false);
    fader = &GhostFader::AddTo(*unit, hover, placed);
    unit->SetActive(false);
  }

  bool Ghosted(const engine::MeshRenderer& r) const {
    for (const auto& m : r.sharedMaterials())
      if (m != fader->ghostMaterial) return false;
    return !r.sharedMaterials().empty();
  }
  void NewLife() { unit->BumpLifeSerial(); }
};

TEST_F(GhostFaderTest, HoverGhostsEveryPartOfAnInactiveCopyAndPlacedRestoresThem) {
  EXPECT_FALSE(fader->IsInitialized()) << "nothing is recorded before the first hover";
  hover.Invoke();
  ASSERT_EQ(fader->States().size(), 2u) << "the hidden part is recorded too";
  EXPECT_TRUE(Ghosted(*shown));
  EXPECT_EQ(shown->sharedMaterials().size(), 2u) << "every slot takes the ghost";
  EXPECT_TRUE(Ghosted(*hidden));
  EXPECT_EQ(shown->shadowCastingMode, engine::ShadowCasting::Off);

  unit->SetActive(true);
  EXPECT_TRUE(Ghosted(*shown)) << "showing the held unit keeps it ghosted";
  placed.Invoke();
  EXPECT_EQ(shown->sharedMaterials(), (std::vector<engine::MaterialRef>{body, trim}));
  EXPECT_EQ(hidden->sharedMaterial(), trim);
  EXPECT_EQ(shown->shadowCastingMode, engine::ShadowCasting::On);
  EXPECT_FALSE(fader->IsGhosted());
}

TEST_F(GhostFaderTest, TheBindingAndTheRecordOutliveTheLivesAPoolGivesTheCopy) {
  for (int life = 0; life < 3; ++life) {
    NewLife();
    hover.Invoke();
    EXPECT_TRUE(Ghosted(*shown)) << "life " << life;
    NewLife();  // handles taken before now read as stale
    placed.Invoke();
    EXPECT_EQ(shown->sharedMaterial(), body) << "life " << life;
    EXPECT_EQ(hidden->sharedMaterial(), trim) << "life " << life;
  }
}

TEST_F(GhostFaderTest, ACopyReturnedGhostedComesBackSolidWhenTakenAgain) {
  hover.Invoke();
  unit->SetActive(true);
  // The drop failed: back to the pool still ghosted, then taken again and shown.
  unit->SetActive(false);
  NewLife();
  NewLife();
  unit->SetActive(true);
  EXPECT_FALSE(fader->IsGhosted());
  EXPECT_EQ(shown->sharedMaterial(), body);
  EXPECT_EQ(hidden->sharedMaterial(), trim);
}

TEST_F(GhostFaderTest, ANewLifeRecordsTheLooksItWasGivenNotTheFormerGhost) {
  hover.Invoke();
  NewLife();
  // The new owner repaints the copy (its side's colour) before it is held again.
  auto team = engine::MakeMaterial("Team", engine::Color(0.1f, 0.9f, 0.3f));
  shown->SetSharedMaterial(team);
  hover.Invoke();
  EXPECT_TRUE(Ghosted(*shown));
  placed.Invoke();
  EXPECT_EQ(shown->sharedMaterials(), (std::vector<engine::MaterialRef>{team, trim}))
      << "the repainted slot keeps its new look, the one left ghosted is solid again";
  EXPECT_EQ(hidden->sharedMaterial(), trim);
}

TEST_F(GhostFaderTest, ADestroyedPartIsSkippedAndRestoringBeforeAnyGhostDoesNothing) {
  placed.Invoke();
  EXPECT_FALSE(fader->IsInitialized());
  EXPECT_EQ(shown->sharedMaterial(), body);
  hover.Invoke();
  h.world().Destroy(hidden->gameObject());
  h.Step();
  placed.Invoke();
  EXPECT_EQ(shown->sharedMaterial(), body);
}

}  // namespace
}  // namespace Quorvane
