// Every unit and building kind on the map has its own look, as Play opens the battle against an
// opponent whose deck holds the kinds the player's starter deck lacks: each kind is placed from its
// pool, the models are compared part by part, and a close-up picture shows each kind's accent colour
// where its model puts it.
#include "JourneyFixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "Gameplay/AI/AIBrain.h"
#include "Gameplay/AI/AIBrainBehaviour.h"
#include "Gameplay/Common/BattleSceneBuilder.h"
#include "Gameplay/Hexagon/Graph/HexGraph.h"
#include "Gameplay/Hexagon/Graph/HexNodeBehaviour.h"
#include "Gameplay/Hexagon/Map/MapData.h"
#include "Gameplay/InputModule/CameraDragController.h"
#include "Gameplay/Units/AIUnitsParent.h"
#include "Gameplay/Units/BaseUnit.h"
#include "Gameplay/Units/BattleUnit.h"
#include "Gameplay/Units/BattleUnitPool.h"
#include "Gameplay/Units/PlayerUnitsParent.h"
#include "Gameplay/Units/StructureUnit.h"
#include "Gameplay/Units/StructureUnitPool.h"
#include "Gameplay/Units/UnitPools.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace Quorvane::testing {
namespace {

struct Look {
  std::array<int, 3> size{};
  int triangles = 0;
  std::vector<uint32_t> accents;
  bool operator==(const Look&) const = default;
};

uint32_t Rgb(engine::Color c) { return (c.R8() << 16) | (c.G8() << 8) | c.B8(); }

struct Placed {
  std::string id;
  bool isPlayer = true;
  engine::Object* object = nullptr;
};

struct UnitModels : JourneyFixture {
  std::vector<Placed> placed;

  // A player well into the third arena presses Play and meets its strongest brain, whose deck holds
  // the kinds the player's starter deck lacks. The arena draws one of its two brains at random: the
  // draw is seeded to give the second.
  void OpenWithEveryKind() {
    h.world().LoadSceneNow(GameLauncher::BootScene);
    h.Step();
    ASSERT_NE(LocalDB::Instance, nullptr);
    GameData& data = Data();
    data.IsGameplayTutorialCompleted = data.IsDeckCardUpgradeTutorialCompleted = data.IsBaseUpgradeTutorialCompleted = true;
    ASSERT_GE(data.Arenas.size(), 3u);
    data.Arenas[2].IsUnlocked = true;
    data.Arenas[2].Trophies = 200;
    data.CurrentArenaIndex = 2;
    data.Coins = 5000;
    LocalDB::Instance->SaveGameData();
    ASSERT_TRUE(ReachScene(Constants::MenuScene));
    h.Step(h.FramesFor(1));
    uint64_t seed = 1;
    while (engine::Random(seed).Range(0, 2) != 1) ++seed;
    h.world().random().Seed(seed);
    PlayToMatch();
    auto* builder = h.world().FindObjectOfType<BattleSceneBuilder>();
    ASSERT_TRUE(builder && builder->Brain && builder->Roster);
    ASSERT_EQ(builder->Brain->Id, "Warlord");
    // The opponent's own moves would crowd the field.
    if (auto* ai = h.world().FindObjectOfType<AIBrainBehaviour>()) ai->gameObject().SetActive(false);
  }
  HexGraph& Graph() { return *h.world().FindObjectOfType<MapManager>()->HexGraph(); }
  engine::Transform& Parent(bool isPlayer) {
    return isPlayer ? h.world().FindObjectOfType<PlayerUnitsParent>()->transform()
                    : h.world().FindObjectOfType<AIUnitsParent>()->transform();
  }

  // Free tiles of a side, nearest the point first.
  static std::vector<HexNodeBehaviour*> Tiles(const std::vector<engine::Handle<HexNodeBehaviour>>& from, bool isPlayer,
                                              engine::Vector3 near) {
    std::vector<HexNodeBehaviour*> tiles;
    for (auto& n : from)
      if (HexNodeBehaviour* t = n.Get(); t && t->IsPlayerNode == isPlayer && t->UnitsOnHex.empty()) tiles.push_back(t);
    auto distance = [&](HexNodeBehaviour* t) { return std::hypot(t->Coords.WorldX - near.x, t->Coords.WorldZ - near.z); };
    std::sort(tiles.begin(), tiles.end(), [&](auto* a, auto* b) { return distance(a) < distance(b); });
    return tiles;
  }

  // Each kind the side's deck has, from its pool, as a drop would place it.
  void PlaceSide(bool isPlayer) {
    HexGraph& graph = Graph();
    // The buildings near the middle of the field, the walkers around them: one close group.
    auto sites = Tiles(isPlayer ? graph.AvailablePlayerStructureHexNodesList() : graph.AvailableEnemyStructureHexNodesList(),
                       isPlayer, engine::Vector3::Zero());
    ASSERT_FALSE(sites.empty());
    auto ground = Tiles(graph.AllNodes, isPlayer, {sites[0]->Coords.WorldX, 0, sites[0]->Coords.WorldZ});
    std::erase_if(ground, [&](HexNodeBehaviour* t) { return std::find(sites.begin(), sites.end(), t) != sites.end(); });
    size_t site = 0, tile = 0;
    auto* builder = h.world().FindObjectOfType<BattleSceneBuilder>();
    for (const std::string& id : builder->Roster->Ids()) {
      if (StructureUnitPool* pool = UnitPools::FindStructureUnitPool(isPlayer, id)) {
        ASSERT_LT(site, sites.size());
        HexNodeBehaviour* t = sites[site++];
        StructureUnit* unit = pool->GetStructureUnit(Parent(isPlayer), {}, engine::Quaternion::Identity(), 0);
        ASSERT_NE(unit, nullptr) << id;
        unit->SetTeam(isPlayer);
        unit->SetActivatedPosition({t->Coords.WorldX, HexGraph::GlobalBaseStructureYPosition, t->Coords.WorldZ});
        unit->gameObject().SetActive(true);
        ASSERT_TRUE(unit->TryPlaceUnit()) << id;
        placed.push_back({id, isPlayer, &unit->gameObject()});
      } else if (BattleUnitPool* pool = UnitPools::FindBattleUnitPool(isPlayer, id)) {
        ASSERT_LT(tile, ground.size());
        HexNodeBehaviour* t = ground[tile++];
        BattleUnit* unit = pool->GetBattleUnit(Parent(isPlayer), {}, engine::Quaternion::Identity(), 0);
        ASSERT_NE(unit, nullptr) << id;
        unit->SetTeam(isPlayer);
        unit->SetActivatedPosition({t->Coords.WorldX, AIBrainBehaviour::kPlacementHeight, t->Coords.WorldZ});
        unit->PlaceUnit(true);
        placed.push_back({id, isPlayer, &unit->gameObject()});
      }
    }
  }

  // The kind's drawn model: its one renderer, the shadow and ground plate left out.
  static engine::MeshRenderer* ModelOf(engine::Object& o) {
    std::vector<engine::MeshRenderer*> drawn;
    for (engine::MeshRenderer* r : o.GetComponentsInChildren<engine::MeshRenderer>())
      if (r->isDrawable() && r->gameObject().name() != BattleUnit::kBlobShadowName && r->gameObject().name() != "Ground")
        drawn.push_back(r);
    EXPECT_EQ(drawn.size(), 1u) << o.name();
    return drawn.empty() ? nullptr : drawn.front();
  }
  // What a player sees of a kind whichever side it is on: its mesh's size, its triangles and its
  // accent colours, slot by slot after the side's colour.
  static Look LookOf(const engine::MeshRenderer& r) {
    Look look;
    engine::Vector3 s = r.mesh()->bounds.size() * 10;
    look.size = {int(std::lround(s.x)), int(std::lround(s.y)), int(std::lround(s.z))};
    look.triangles = r.mesh()->triangleCount();
    for (size_t slot = 1; slot < r.sharedMaterials().size(); ++slot) look.accents.push_back(Rgb(r.sharedMaterials()[slot]->color));
    return look;
  }
  // Where the triangles of the slots showing the colour land on the screen.
  std::pair<engine::Vector2, engine::Vector2> ScreenBoxOf(const engine::MeshRenderer& r, engine::Color colour) {
    engine::Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    const engine::Mesh& mesh = *r.mesh();
    for (size_t slot = 0; slot < mesh.subMeshes.size() && slot < r.sharedMaterials().size(); ++slot) {
      if (r.sharedMaterials()[slot]->color != colour) continue;
      const engine::SubMesh& sub = mesh.subMeshes[slot];
      for (int i = sub.firstIndex; i < sub.firstIndex + sub.indexCount; ++i) {
        engine::Vector2 p = OnScreen(r.transform().TransformPoint(mesh.positions[mesh.indices[i]]));
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
      }
    }
    return {lo, hi};
  }

  // Frames the camera on the placed objects, the battle's own camera set aside: centred on them and
  // zoomed until they fill the middle of the screen, clear of the HUD above and the cards below.
  void Frame(const std::vector<const Placed*>& side) {
    if (auto* drag = h.world().FindObjectOfType<CameraDragController>()) drag->setEnabled(false);
    engine::Camera* camera = engine::Camera::main(h.world());
    engine::Vector3 centre;
    for (const Placed* p : side) centre = centre + p->object->transform().position();
    centre = centre / float(side.size());
    engine::Vector3 forward = camera->transform().rotation() * engine::Vector3::Forward();
    engine::Vector3 at = camera->transform().position();
    camera->transform().setPosition(at + (centre - (at + forward * ((centre.y - at.y) / forward.y))));
    engine::Vector2 middle = OnScreen(centre);
    float reach = 0;
    for (const Placed* p : side) {
      engine::Vector2 d = OnScreen(p->object->transform().position()) - middle;
      reach = std::max({reach, std::abs(d.x) / (camera->pixelWidth() * 0.4f), std::abs(d.y) / (camera->pixelHeight() * 0.25f)});
    }
    camera->orthographicSize *= std::max(reach, 0.5f);
  }
  // Whether a pixel of the screen box shows the colour under the world's light: the same share of
  // each channel, at whatever brightness the light gives.
  bool ShowsWithin(engine::Vector2 lo, engine::Vector2 hi, engine::Color want) {
    auto unit = [](engine::Color c) {
      float n = std::sqrt(c.r * c.r + c.g * c.g + c.b * c.b);
      return n > 0 ? engine::Vector3(c.r / n, c.g / n, c.b / n) : engine::Vector3::Zero();
    };
    engine::Vector3 w = unit(want);
    for (int x = int(lo.x); x <= int(hi.x); ++x)
      for (int y = int(lo.y); y <= int(hi.y); ++y)
        if ((unit(device->ReadPixel(x, y)) - w).Magnitude() < 0.05f) return true;
    return false;
  }
};

TEST_F(UnitModels, EveryKindHasItsOwnModelAndItsSideColour) {
  OpenWithEveryKind();
  PlaceSide(true);
  PlaceSide(false);
  h.Step(h.FramesFor(0.5));
  auto* builder = h.world().FindObjectOfType<BattleSceneBuilder>();
  std::map<std::string, Look> looks;
  std::map<std::string, std::set<engine::MaterialRef>> sides;
  for (const Placed& p : placed) {
    SCOPED_TRACE(p.id + (p.isPlayer ? " of the player" : " of the opponent"));
    engine::MeshRenderer* model = ModelOf(*p.object);
    ASSERT_NE(model, nullptr);
    const UnitModel& data = builder->Roster->Model(p.id);
    ASSERT_FALSE(data.Empty()) << "every shipped kind has a model";
    EXPECT_EQ(model->mesh(), data.Mesh()) << "the kind's own model is drawn";
    ASSERT_EQ(model->sharedMaterials().size(), 1 + data.Accents().size());
    // The side's colour in the first slot: the map's unit colour for a walker, the side's building
    // colour for a building.
    engine::MaterialRef team = model->sharedMaterial(0);
    if (p.object->GetComponent<BattleUnit>()) {
      EXPECT_EQ(team, p.isPlayer ? Graph().MatPlayerUnit : Graph().MatAIUnit);
    }
    sides[p.isPlayer ? "player" : "opponent"].insert(team);
    Look look = LookOf(*model);
    auto [it, fresh] = looks.emplace(p.id, look);
    if (!fresh) {
      EXPECT_EQ(it->second, look) << "both sides' copies differ only in the side's colour";
    }
  }
  EXPECT_EQ(looks.size(), builder->Roster->Ids().size()) << "every kind was placed";
  // No two kinds alike in size, build or accents.
  for (auto a = looks.begin(); a != looks.end(); ++a)
    for (auto b = std::next(a); b != looks.end(); ++b) EXPECT_NE(a->second, b->second) << a->first << " and " << b->first;
  // The side's colours of one side never appear on the other.
  for (const auto& colour : sides["player"]) EXPECT_EQ(sides["opponent"].count(colour), 0u) << colour->name;
  // The headquarters too have their own model, one per side.
  std::set<engine::MaterialRef> headquarters;
  for (BaseUnit* hq : h.world().FindObjectsOfType<BaseUnit>()) {
    engine::MeshRenderer* model = ModelOf(hq->gameObject());
    ASSERT_NE(model, nullptr);
    const UnitModel& data = builder->Roster->BaseModel();
    ASSERT_FALSE(data.Empty());
    EXPECT_EQ(model->mesh()->triangleCount(), data.Mesh()->triangleCount());
    EXPECT_EQ(model->sharedMaterials().size(), 1 + data.Accents().size());
    headquarters.insert(model->sharedMaterial(0));
  }
  EXPECT_EQ(headquarters.size(), 2u) << "each side's headquarters in its colour";
  // Size tells too: the giant stands well over the swordsman.
  EXPECT_GT(looks["Giant"].size[1], looks["Swordsman"].size[1] * 3 / 2);
}

// The accent a player tells each kind by, as its card shows it: the sword's steel, the bow's hood,
// the spear's shaft, the shield, the heart, the mage's hat, the siege engine's timber, the coin, the
// flag, the tower's spire and the cannon's iron.
const std::map<std::string, const char*> kAccents{
    {"Swordsman", "#C9D1DB"}, {"Archer", "#1FA187"},   {"Spearman", "#8A5A2E"},  {"Knight", "#C9D1DB"},
    {"Giant", "#FF7FB0"},     {"Mage", "#6A3FB5"},     {"Catapult", "#8A5A2E"},  {"GoldMine", "#F2C230"},
    {"Barracks", "#F4F4EE"},  {"ArcherTower", "#1FA187"}, {"CannonTower", "#3A3C44"}};

TEST_F(UnitModels, ACloseUpShowsEachKindsAccentWhereItsModelPutsIt) {
  OpenWithEveryKind();
  PlaceSide(true);
  PlaceSide(false);
  h.Step(h.FramesFor(0.5));
  // Held still for the pictures.
  h.world().time().setTimeScale(0);
  for (bool isPlayer : {true, false}) {
    std::vector<const Placed*> side;
    for (const Placed& p : placed)
      if (p.isPlayer == isPlayer) side.push_back(&p);
    Frame(side);
    Picture(isPlayer ? "unit-models-player" : "unit-models-opponent");
    for (const Placed* p : side) {
      SCOPED_TRACE(p->id + (isPlayer ? " of the player" : " of the opponent"));
      ASSERT_TRUE(kAccents.count(p->id));
      engine::Color accent = *engine::Color::FromHex(kAccents.at(p->id));
      engine::MeshRenderer* model = ModelOf(*p->object);
      ASSERT_NE(model, nullptr);
      auto [lo, hi] = ScreenBoxOf(*model, accent);
      ASSERT_LE(lo.x, hi.x) << "the model has its accent";
      EXPECT_TRUE(ShowsWithin(lo, hi, accent)) << "the accent is drawn where the model puts it";
    }
  }
}

}  // namespace
}  // namespace Quorvane::testing
