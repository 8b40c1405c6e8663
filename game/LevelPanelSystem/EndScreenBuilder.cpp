/*
 * Assembles the end-of-match screen in code and wires it up. Build makes one canvas, BuildWin and
 * BuildLose add a panel object with its component, and small helpers create the parts and return
 * them so that the panel's handles can be set. The parts start inactive while the panel objects
 * themselves stay active; the panels' reveal later switches the parts on through those handles. A
 * part left unassigned is skipped by the reveal, because the panels test their handles before use.
 */
#include "LevelPanelSystem/EndScreenBuilder.h"

#include <string>

#include "Gameplay/Common/GameEndCanvas.h"
#include "LevelPanelSystem/EndAnimation.h"
#include "LevelPanelSystem/LevelLosePanel.h"
#include "LevelPanelSystem/LevelWinPanel.h"
#include "Core/UI/UiFactory.h"
#include "engine/core/world.h"
#include "engine/audio/audio_system.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

namespace {

const engine::Color kGold = engine::Color::FromBytes(250, 210, 90);

// Returns its argument so that a part can be hidden and assigned in one expression.
engine::RectTransform& Hidden(engine::RectTransform& rt) {
  rt.gameObject().SetActive(false);
  return rt;
}

// The result picture, hidden, with its drop-and-rise for when it is first shown.
engine::RectTransform& Picture(engine::RectTransform& panel, const std::string& name, const std::string& icon,
                               engine::Color color) {
  // EndAnimation takes this position as the landing place, so moving the picture here also moves
  // its fall and rise.
  engine::RectTransform& image = UiFactory::Rect(panel, name, {0.5f, 0.5f}, {0, 420}, {360, 360});
  UiFactory::Image(image, color, UiFactory::Icon(image, icon));
  image.gameObject().AddComponent<EndAnimation>()._image = &image;
  return Hidden(image);
}

engine::RectTransform& Title(engine::RectTransform& parent, const std::string& name, const std::string& text,
                             float y, engine::Color color) {
  engine::RectTransform& rt = UiFactory::Rect(parent, name, {0.5f, 0.5f}, {0, y}, {900, 160});
  UiFactory::Label(rt, text, 110, color, engine::TextAnchor::MiddleCenter, true);
  return Hidden(rt);
}

// The CanvasGroup lets FadeIn fade the backing and the text on it as one; callers reach the line's
// rect again through its game object.
engine::CanvasGroup& Line(engine::RectTransform& parent, const std::string& name, float y) {
  engine::RectTransform& rt = UiFactory::Rect(parent, name, {0.5f, 0.5f}, {0, y}, {700, 110});
  UiFactory::Image(rt, engine::Color(0, 0, 0, 0.35f), UiFactory::Rounded(rt, 30));
  Hidden(rt);
  return rt.gameObject().AddComponent<engine::CanvasGroup>();
}

engine::Text& Amount(engine::RectTransform& parent, const std::string& name) {
  engine::RectTransform& rt = UiFactory::Stretch(parent, name);
  return UiFactory::Label(rt, "", 60, engine::Color::White(), engine::TextAnchor::MiddleCenter, true);
}

// A reward chip: the currency's icon beside its amount.
engine::Text& Chip(engine::RectTransform& chip, const std::string& icon, engine::Color tint) {
  // Both parts are placed from the chip's left edge, the icon at 45 and the amount at 170, and
  // left alignment keeps the start of the text in place whatever its length.
  engine::RectTransform& iconRect = UiFactory::Rect(chip, "Icon", {0, 0.5f}, {45, 0}, {80, 80});
  UiFactory::Image(iconRect, tint, UiFactory::Icon(iconRect, icon));
  engine::RectTransform& rt = UiFactory::Rect(chip, "Amount", {0, 0.5f}, {170, 0}, {160, 90});
  return UiFactory::Label(rt, "", 60, engine::Color::White(), engine::TextAnchor::MiddleLeft, true);
}

// Adds no click handler, since the two panels call their own Continue. The button stays hidden
// until ShowButtons has dealt with the result, so the player cannot leave by it earlier.
engine::RectTransform& LeaveButton(engine::RectTransform& parent, const std::string& text) {
  engine::RectTransform& rt = UiFactory::Rect(parent, "LeaveButton", {0.5f, 0.5f}, {0, -620}, {520, 150});
  UiFactory::Image(rt, engine::Color::FromBytes(70, 170, 90), UiFactory::Rounded(rt, 40));
  engine::RectTransform& label = UiFactory::Stretch(rt, "Label");
  UiFactory::Label(label, text, 64, engine::Color::White(), engine::TextAnchor::MiddleCenter, true);
  return Hidden(rt);
}

// Starts fully transparent as well as inactive; Dim looks for the Image on this same object and
// raises its alpha.
engine::Object& Dimmer(engine::RectTransform& panel) {
  engine::RectTransform& rt = UiFactory::Stretch(panel, "Background");
  UiFactory::Image(rt, engine::Color(0, 0, 0, 0));
  rt.gameObject().SetActive(false);
  return rt.gameObject();
}

void BuildWin(engine::RectTransform& root) {
  engine::RectTransform& panel = UiFactory::Stretch(root, "LevelWinPanel");
  auto& win = panel.gameObject().AddComponent<LevelWinPanel>();
  win.Clip = root.world().Service<engine::AudioSystem>().Clip("win");
  win._background = &Dimmer(panel);
  win._victoryImage = &Picture(panel, "VictoryImage", "crown", kGold);
  win._victoryLabel = &Title(panel, "VictoryLabel", "VICTORY", 160, kGold);
  engine::CanvasGroup& trophies = Line(panel, "TrophiesPanel", 0);
  win._trophiesPanel = &trophies;
  win._trophiesAmountText = &Amount(*trophies.gameObject().GetComponent<engine::RectTransform>(), "Amount");
  engine::CanvasGroup& rewards = Line(panel, "RewardPanel", -160);
  win._rewardPanel = &rewards;
  engine::RectTransform& rewardRect = *rewards.gameObject().GetComponent<engine::RectTransform>();
  // Anchors at 0.3 and 0.7 of the 700 wide line lie at 210 and 490, so the 260 wide chips are 280
  // apart and keep a gap of 20.
  engine::RectTransform& coins = UiFactory::Rect(rewardRect, "CoinHolder", {0.3f, 0.5f}, {0, 0}, {260, 90});
  win._coinRewardAmountText = &Chip(coins, "coin", kGold);
  // The chips are hidden apart from their line, because they pop in later than it and the gem chip
  // stays hidden when no gems are won.
  win._coinHolder = &Hidden(coins);
  engine::RectTransform& gems = UiFactory::Rect(rewardRect, "GemHolder", {0.7f, 0.5f}, {0, 0}, {260, 90});
  win._gemRewardAmountText = &Chip(gems, "gem", engine::Color::FromBytes(120, 220, 255));
  win._gemHolder = &Hidden(gems);
  engine::RectTransform& button = LeaveButton(panel, "CONTINUE");
  win._continueButton = &button;
  // The listener is stored in the button, so it keeps a handle that it can test before use.
  engine::Handle<LevelWinPanel> target(&win);
  button.gameObject().AddComponent<engine::Button>().onClick.AddListener([target] {
    if (target) target->Continue();
  });
}

void BuildLose(engine::RectTransform& root) {
  engine::RectTransform& panel = UiFactory::Stretch(root, "LevelLosePanel");
  auto& lose = panel.gameObject().AddComponent<LevelLosePanel>();
  lose.Clip = root.world().Service<engine::AudioSystem>().Clip("lose");
  lose._background = &Dimmer(panel);
  lose._defeatImage = &Picture(panel, "DefeatImage", "shield", engine::Color::FromBytes(200, 80, 80));
  lose._defeatLabel = &Title(panel, "DefeatLabel", "DEFEAT", 160, engine::Color::FromBytes(230, 90, 90));
  engine::CanvasGroup& trophies = Line(panel, "TrophiesPanel", 0);
  lose._trophiesPanel = &trophies;
  lose._trophiesAmountText = &Amount(*trophies.gameObject().GetComponent<engine::RectTransform>(), "Amount");
  // This line carries a fixed text and no chips, so only its group is handed to the panel for
  // fading.
  engine::CanvasGroup& noReward = Line(panel, "RewardPanel", -160);
  UiFactory::Label(UiFactory::Stretch(*noReward.gameObject().GetComponent<engine::RectTransform>(), "Label"),
                   "No reward", 50, engine::Color(0.8f, 0.85f, 0.95f, 1));
  lose._rewardPanel = &noReward;
  engine::RectTransform& button = LeaveButton(panel, "HOME");
  lose._homeButton = &button;
  engine::Handle<LevelLosePanel> target(&lose);
  button.gameObject().AddComponent<engine::Button>().onClick.AddListener([target] {
    if (target) target->Continue();
  });
}

}  // namespace

GameEndCanvas& EndScreenBuilder::Build(engine::Scene& scene) {
  engine::RectTransform& root = UiFactory::Canvas(scene, "GameEndCanvas", 50);
  BuildWin(root);
  BuildLose(root);
  return root.gameObject().AddComponent<GameEndCanvas>();
}

}  // namespace Quorvane
