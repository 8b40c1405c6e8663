/*
 * Checks how JSON effect descriptions become EffectDesc trees and then playable objects. Test text
 * is written to a file in the harness's data folder and read by LoadEffectFile directly, or by the
 * ParticleLibrary service, which keeps the effects by name and builds templates from them. The
 * tests also pin down refusal: a bad file yields no result, leaves the library as it was, and
 * gives an error naming the file and, for a bad value, the path of the field.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/fx/effect_file.h"
#include "engine/fx/particle_library.h"
#include "engine/fx/particle_system.h"
#include "engine/testing/harness.h"

namespace {

using engine::EffectDesc;
using engine::LogLevel;
using engine::MinMax;
using engine::ParticleShape;
using engine::ParticleSystem;
using engine::SimulationSpace;
using engine::Vector3;

// Covers both ways to write a range (a pair or a single number) and both ways to write a colour
// (hex or components), along with named, unnamed and nested children. TowerHit is empty on
// purpose, to show the defaults.
constexpr const char* kEffects = R"({
  "FX_StructureCreated": {
    "duration": 1.5, "looping": false, "playOnAwake": false,
    "startLifetime": [0.4, 0.8], "startSpeed": 3, "startSize": [0.2, 0.5],
    "startColor": "#FFC040", "colorOverLifetime": true, "endColor": [1, 1, 1, 0], "endSizeScale": 0.5,
    "gravity": 0.25, "rateOverTime": 0, "bursts": [{"time": 0, "count": 20}, {"time": 0.3, "count": 5}],
    "shape": {"type": "hemisphere", "radius": 0.75}, "maxParticles": 64,
    "simulationSpace": "world", "sprite": "star",
    "children": [
      {"name": "Dust", "position": [0, 0.5, 0], "rotation": [0, 90, 0], "rateOverTime": 8,
       "children": [{"startLifetime": 2}]},
      {"shape": {"type": "circle", "radius": 2}}
    ]
  },
  "TowerHit": {}
})";

struct EffectFile : testing::Test {
  engine::testing::Harness h;

  std::filesystem::path Write(const std::string& name, const std::string& text) {
    auto p = h.dataDir() / name;
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before a caller opens the path. Writing to an existing name replaces its
    // content.
    std::ofstream(p) << text;
    return p;
  }
};

TEST_F(EffectFile, ReadsEveryFieldAndTheChildren) {
  std::string error;
  auto effects = engine::LoadEffectFile(Write("effects.json", kEffects), &error);
  ASSERT_TRUE(effects) << error;
  ASSERT_EQ(effects->size(), 2u);
  const EffectDesc& e = effects->at("FX_StructureCreated");
  EXPECT_EQ(e.name, "FX_StructureCreated");
  const auto& s = e.system;
  EXPECT_FLOAT_EQ(s.duration, 1.5f);
  EXPECT_FALSE(s.looping);
  EXPECT_FALSE(s.playOnAwake);
  EXPECT_EQ(s.startLifetime, MinMax(0.4f, 0.8f));
  // A single number stands for a range whose two ends are equal.
  EXPECT_EQ(s.startSpeed, MinMax(3));
  EXPECT_EQ(s.startSize, MinMax(0.2f, 0.5f));
  EXPECT_EQ(s.startColor, engine::Color::FromBytes(0xFF, 0xC0, 0x40));
  EXPECT_TRUE(s.colorOverLifetime);
  EXPECT_EQ(s.endColor, engine::Color(1, 1, 1, 0));
  EXPECT_FLOAT_EQ(s.endSizeScale, 0.5f);
  EXPECT_FLOAT_EQ(s.gravity, 0.25f);
  EXPECT_FLOAT_EQ(s.rateOverTime, 0);
  ASSERT_EQ(s.bursts.size(), 2u);
  EXPECT_FLOAT_EQ(s.bursts[1].time, 0.3f);
  EXPECT_EQ(s.bursts[1].count, 5);
  EXPECT_EQ(s.shape.type, ParticleShape::Type::Hemisphere);
  EXPECT_FLOAT_EQ(s.shape.radius, 0.75f);
  EXPECT_EQ(s.maxParticles, 64);
  EXPECT_EQ(s.simulationSpace, SimulationSpace::World);
  EXPECT_EQ(s.sprite, "star");

  ASSERT_EQ(e.children.size(), 2u);
  EXPECT_EQ(e.children[0].name, "Dust");
  EXPECT_EQ(e.children[0].position, Vector3(0, 0.5f, 0));
  EXPECT_EQ(e.children[0].eulerAngles, Vector3(0, 90, 0));
  EXPECT_FLOAT_EQ(e.children[0].system.rateOverTime, 8);
  // Fields a child leaves out keep the defaults, not the parent's values.
  EXPECT_TRUE(e.children[0].system.looping);
  ASSERT_EQ(e.children[0].children.size(), 1u);
  // A child without a name gets its parent's name, an underscore and its index in the children
  // array. Named siblings count too: Dust has index 0, so the unnamed child after it becomes
  // FX_StructureCreated_1.
  EXPECT_EQ(e.children[0].children[0].name, "Dust_0");
  EXPECT_EQ(e.children[1].name, "FX_StructureCreated_1");
  EXPECT_EQ(e.children[1].system.shape.type, ParticleShape::Type::Circle);

  // An empty description is a default system.
  const EffectDesc& hit = effects->at("TowerHit");
  EXPECT_TRUE(hit.children.empty());
  EXPECT_EQ(hit.system.startLifetime, MinMax(5));
  EXPECT_EQ(hit.system.shape.type, ParticleShape::Type::Cone);
}

TEST_F(EffectFile, TemplatesBuildTheHierarchyThatPlaysAndDiesAsOne) {
  auto& lib = h.world().Service<engine::ParticleLibrary>();
  ASSERT_TRUE(lib.Load(Write("effects.json", kEffects)));
  ASSERT_TRUE(lib.Has("TowerHit"));
  auto prefab = lib.MakeTemplate("FX_StructureCreated");
  ASSERT_TRUE(prefab);
  engine::Object& fx = h.world().Instantiate(*prefab, {5, 0, 5}, engine::Quaternion::Identity());
  EXPECT_EQ(fx.name(), "FX_StructureCreated");
  auto systems = fx.GetComponentsInChildren<ParticleSystem>();
  // The root, Dust, Dust_0 and FX_StructureCreated_1.
  ASSERT_EQ(systems.size(), 4u);
  engine::Transform* dust = fx.transform().Find("Dust");
  ASSERT_NE(dust, nullptr);
  // The child offset (0, 0.5, 0) is added to the spawn point (5, 0, 5).
  EXPECT_EQ(dust->position(), Vector3(5, 0.5f, 5));
  EXPECT_EQ(dust->GetChild(0).gameObject().name(), "Dust_0");

  // The root does not play on awake; its looping children do, until the root stops them all.
  auto* root = fx.GetComponent<ParticleSystem>();
  EXPECT_FALSE(root->isPlaying());
  // IsAlive looks at the children by default, so it is true here although the root itself has not
  // started.
  EXPECT_TRUE(root->IsAlive());
  root->Play();
  h.Step();
  // Just the burst at time 0: the root's rateOverTime is 0, its second burst is due at 0.3 s, and
  // particleCount leaves the children's particles out.
  EXPECT_EQ(root->particleCount(), 20);
  root->Stop();
  // The longest life here is the default of 5 seconds, used by Dust and the circle child, so 6
  // seconds leave room for the last particle to die.
  ASSERT_TRUE(h.StepUntil([&] { return !root->IsAlive(); }, h.FramesFor(6)));
  // Passing false asks about one system without its children, so a survivor is found at its own
  // level.
  for (auto* s : systems) EXPECT_FALSE(s->IsAlive(false));

  EXPECT_FALSE(lib.MakeTemplate("NoSuchEffect"));
  EXPECT_EQ(h.log().Count(LogLevel::Error, "NoSuchEffect"), 1);
}

TEST_F(EffectFile, BrokenFilesAreRefusedNamingTheFileAndTheField) {
  // Pairs a faulty file with the field path its error must name. Dots step into objects and [i]
  // into arrays, counted from 0, so a bad position in the second child of A is
  // A.children[1].position. Unknown keys are refused as well, and case matters: startLifeTime is
  // not startLifetime.
  struct Case {
    const char* json;
    const char* field;
  } cases[] = {
      {R"({"A": {"startLifetime": "long"}})", "A.startLifetime"},
      {R"({"A": {"startLifeTime": 1}})", "A.startLifeTime"},
      {R"({"A": {"startSize": [2, 1]}})", "A.startSize"},
      {R"({"A": {"startLifetime": [-1, 1]}})", "A.startLifetime"},
      {R"({"A": {"duration": 0}})", "A.duration"},
      {R"({"A": {"looping": 1}})", "A.looping"},
      {R"({"A": {"startColor": "#12"}})", "A.startColor"},
      {R"({"A": {"endColor": [1, 2, 0]}})", "A.endColor"},
      {R"({"A": {"maxParticles": 1.5}})", "A.maxParticles"},
      {R"({"A": {"simulationSpace": "galaxy"}})", "A.simulationSpace"},
      {R"({"A": {"sprite": "no-such-sprite"}})", "A.sprite"},
      {R"({"A": {"bursts": {"time": 0}}})", "A.bursts"},
      {R"({"A": {"bursts": [{"time": 0, "count": -1}]}})", "A.bursts[0].count"},
      {R"({"A": {"shape": {"type": "star"}}})", "A.shape.type"},
      {R"({"A": {"shape": {"angle": 120}}})", "A.shape.angle"},
      {R"({"A": {"name": "B"}})", "A.name"},  // only children carry a name
      {R"({"A": {"children": {}}})", "A.children"},
      {R"({"A": {"children": [{}, {"position": [1, 2]}]}})", "A.children[1].position"},
      {R"({"A": {"children": [{"children": [{"gravity": "down"}]}]}})", "A.children[0].children[0].gravity"},
      {R"({"A": {}, "B": 5})", "B"},
      {R"([1, 2])", "(top level)"},
  };
  for (const Case& c : cases) {
    // The log is shared by the whole loop, so without this the count of one below would include
    // messages from earlier cases.
    h.log().Clear();
    auto path = Write("broken.json", c.json);
    std::string error;
    EXPECT_FALSE(engine::LoadEffectFile(path, &error)) << c.json;
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    // The quotes around the path make the match exact; a longer path that merely contains this one
    // would not pass.
    EXPECT_NE(error.find(std::string("field '") + c.field + "'"), std::string::npos) << error;
    // The logged message carries the same text that the caller receives, and is logged once.
    EXPECT_EQ(h.log().Count(LogLevel::Error, error), 1) << c.json;
  }
}

TEST_F(EffectFile, ChildrenNestedFarTooDeepAreRefusedWithoutRunningOutOfStack) {
  std::string deep;
  // Each round opens an object and an array, and the second loop closes them in reverse. The text
  // is therefore well-formed JSON, and the refusal comes from the nesting limit, not from a syntax
  // error.
  for (int i = 0; i < 100000; ++i) deep += R"({"children": [)";
  deep += "{}";
  for (int i = 0; i < 100000; ++i) deep += "]}";
  auto path = Write("deep.json", R"({"A": )" + deep + "}");
  std::string error;
  EXPECT_FALSE(engine::LoadEffectFile(path, &error));
  EXPECT_NE(error.find("deep.json"), std::string::npos) << error;
  EXPECT_NE(error.find("more than 16 deep"), std::string::npos) << error;
}

TEST_F(EffectFile, UnreadableFilesAreRefusedAndTheLibraryKeepsWhatItHad) {
  auto& lib = h.world().Service<engine::ParticleLibrary>();
  ASSERT_TRUE(lib.Load(Write("good.json", R"({"Kept": {"rateOverTime": 1}})")));
  // New is valid and comes first, yet it must not be added: one bad effect refuses the whole file.
  EXPECT_FALSE(lib.Load(Write("half.json", R"({"New": {}, "Bad": {"duration": -1}})")));
  EXPECT_FALSE(lib.Load(Write("notjson.json", "{ nope")));
  EXPECT_FALSE(lib.Load(h.dataDir() / "missing.json"));
  EXPECT_TRUE(lib.Has("Kept"));
  EXPECT_FALSE(lib.Has("New"));
  EXPECT_EQ(h.log().Count(LogLevel::Error, "notjson.json"), 1);
  EXPECT_EQ(h.log().Count(LogLevel::Error, "missing.json"), 1);

  // Paths that are not absolute are under the assets folder.
  h.world().application().setAssetsPath(h.dataDir());
  // Loading a file whose effect is already in the library succeeds.
  EXPECT_TRUE(lib.Load("good.json"));
}

TEST_F(EffectFile, OneSystemReadsAloneAndRefusesLikeAFile) {
  // The error argument is optional and is left out here.
  auto ok = engine::ReadParticleSystemDesc(nlohmann::ordered_json::parse(R"({"startSpeed": [1, 2]})"));
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->startSpeed, MinMax(1, 2));
  std::string error;
  // Children belong to an effect, not to a single system, so the key is refused even with an empty
  // array. The error names it without an effect prefix.
  EXPECT_FALSE(engine::ReadParticleSystemDesc(nlohmann::ordered_json::parse(R"({"children": []})"), &error));
  EXPECT_NE(error.find("'children'"), std::string::npos) << error;
}

}  // namespace
