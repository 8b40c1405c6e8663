/*
 * Builds the overlay shown while an opponent is sought and loads the AI brains that can be met.
 * Build creates the search panel, a large badge for each side and a small copy of each on the
 * battle HUD, then stores them in FindOpponentOverlay and its two OpponentPanel components.
 * FillBrains is independent of the overlay and fills the AIManager from the arena data.
 */
#include "Scenes/OpponentSearchBuilder.h"

#include <algorithm>
#include <string>

#include "Core/AssetFile.h"
#include "Core/UI/UiFactory.h"
#include "FindOpponent/FindOpponentOverlay.h"
#include "FindOpponent/OpponentPanel.h"
#include "Gameplay/AI/AIBrain.h"
#include "Gameplay/AI/AIManager.h"
#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

namespace {

constexpr const char* kArenas = "data/Arenas.json";
const engine::Color kGold(1, 0.85f, 0.3f, 1);

// The icon's side and the two font sizes. Badge derives the text boxes from these and from the
// badge's own width.
struct BadgeLook {
  float iconSize, nickSize, levelSize;
};

// One copy of a badge: portrait, name and level side by side.
void Badge(engine::RectTransform& badge, const BadgeLook& look, engine::Handle<engine::Image>& icon,
           engine::Handle<engine::Text>& nick, engine::Handle<engine::Text>& level) {
  // The badge must already have its final size, because the text gets what the icon leaves. At 620
  // wide with an icon of 180, the text is 420 wide and centred at 410, so it runs from 200 to the
  // right edge at 620. The small copy, 340 wide with an icon of 80, gets 240 centred at 220.
  engine::Vector2 size = badge.sizeDelta();
  auto& iconRect = UiFactory::Rect(badge, "ProfileIcon", {0, 0.5f}, {look.iconSize / 2, 0}, {look.iconSize, look.iconSize});
  icon = &UiFactory::Image(iconRect, engine::Color::White());
  float textWidth = size.x - look.iconSize - 20;
  float x = look.iconSize + 20 + textWidth / 2;
  nick = &UiFactory::Label(UiFactory::Rect(badge, "Nick", {0, 0.68f}, {x, 0}, {textWidth, look.nickSize * 1.6f}), "",
                           static_cast<int>(look.nickSize), engine::Color::White(), engine::TextAnchor::MiddleLeft, true);
  level = &UiFactory::Label(UiFactory::Rect(badge, "Level", {0, 0.25f}, {x, 0}, {textWidth, look.levelSize * 1.6f}), "",
                            static_cast<int>(look.levelSize), kGold, engine::TextAnchor::MiddleLeft);
}

}  // namespace

FindOpponentOverlay& OpponentSearchBuilder::Build(engine::Scene& scene, engine::RectTransform& hud) {
  engine::RectTransform& canvas = UiFactory::Canvas(scene, "FindOpponentCanvas", 10);
  engine::RectTransform& root = UiFactory::Stretch(canvas, "FindOpponentOverlay");
  UiFactory::Image(root, engine::Color::FromBytes(18, 26, 38));
  auto& overlay = root.gameObject().AddComponent<FindOpponentOverlay>();
  overlay._titleText = &UiFactory::Label(UiFactory::Rect(root, "Title", {0.5f, 0.8f}, {0, 0}, {900, 120}),
                                         "Finding Opponent...", 64, engine::Color::White(),
                                         engine::TextAnchor::MiddleCenter, true);
  engine::RectTransform& search = UiFactory::Rect(root, "SearchPanel", {0.5f, 0.62f}, {0, 0}, {600, 300});
  UiFactory::Label(UiFactory::Rect(search, "Label", {0.5f, 0}, {0, 20}, {600, 70}), "Searching...", 44,
                   engine::Color(0.8f, 0.85f, 0.95f, 1));
  // Lies 50 to the left of the searching image and at the same height. Both are children of the
  // search panel, so their positions can be compared directly.
  engine::RectTransform& centre = UiFactory::Rect(search, "CenterPoint", {0.5f, 0.5f}, {-50, 40}, {10, 10});
  engine::RectTransform& searching = UiFactory::Rect(search, "SearchingImage", {0.5f, 0.5f}, {0, 40}, {90, 90});
  UiFactory::Image(searching, engine::Color::FromBytes(120, 200, 255), UiFactory::Icon(searching, "flag"));
  overlay.SearchPanel = &search.gameObject();
  overlay.SearchingImage = &searching;
  overlay._centerPoint = &centre;
  overlay.OpponentFoundFx = scene.world().Service<engine::AudioSystem>().Clip("found");
  overlay._playerSprite = scene.world().Service<engine::SpriteLibrary>().Get("hex");

  // Each side's badge on the overlay, and its small copy on the HUD.
  for (bool player : {false, true}) {
    const char* name = player ? "PlayerPanel" : "AIPanel";
    // The opponent's badge uses the same anchor as the search panel, 0.62 of the height, and is
    // created later, so it is drawn over that panel when both are active.
    engine::RectTransform& badge = UiFactory::Rect(root, name, {0.5f, player ? 0.3f : 0.62f}, {0, 0}, {620, 200});
    auto& panel = badge.gameObject().AddComponent<OpponentPanel>();
    Badge(badge, {180, 52, 40}, panel._profileIcon, panel._nickText, panel._levelText);
    // The opponent's under the territory counts, the player's just above the hand.
    engine::RectTransform& small = UiFactory::Rect(hud, std::string("InGame") + name, {0, player ? 0.0f : 1.0f},
                                                   {190, player ? 490.0f : -240.0f}, {340, 90});
    UiFactory::Image(small, engine::Color::FromBytes(12, 18, 32, 170), UiFactory::Rounded(small, 20));
    // The same helper fills the second set of handles on the same OpponentPanel, so one component
    // holds the texts and icons of both copies.
    Badge(small, {80, 30, 26}, panel._inGame_profileIcon, panel._inGame_nickText, panel._inGame_levelText);
    (player ? overlay.PlayerPanel : overlay.AIPanel) = &panel;
  }
  engine::RectTransform& fee = UiFactory::Rect(root, "EntryFee", {0.5f, 0.15f}, {0, 0}, {400, 80});
  overlay.EntryFeeText = &UiFactory::Label(fee, "", 44, kGold);
  // The group sits on the same object as the fee text, so its alpha fades the text as a whole.
  overlay.EntryFeeCV = &fee.gameObject().AddComponent<engine::CanvasGroup>();
  return overlay;
}

// Gathers the brain paths of all arenas first and loads them afterwards, so a path named by
// several arenas is loaded once, in order of first appearance. Loaded brains are appended, so a
// second call on the same manager would add them again.
void OpponentSearchBuilder::FillBrains(AIManager& manager) {
  std::vector<std::string> paths;
  if (auto j = AssetFile::Read(kArenas); j && j->contains("Arenas") && (*j)["Arenas"].is_array())
    for (const auto& arena : (*j)["Arenas"]) {
      std::vector<std::string> brains;
      // An entry that is not an object, or whose brain list cannot be read, is skipped without
      // stopping the others.
      if (!arena.is_object() || !AssetFile::StringList(arena, "AIBrains", brains, kArenas)) continue;
      for (auto& b : brains)
        if (std::find(paths.begin(), paths.end(), b) == paths.end()) paths.push_back(b);
    }
  // A brain that fails to load is left out, so positions in the manager's list need not match
  // those in paths.
  for (const auto& path : paths)
    if (auto brain = AIBrain::Load(path)) manager._aiBrainRefs.push_back(brain);
  // Set apart from the arena brains and assigned even when the arena file could not be read.
  manager._tutorialBrain = AIBrain::Load(kTutorialBrain);
}

}  // namespace Quorvane
