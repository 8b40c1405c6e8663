/*
 * Builds the object tree of one arena card and stores its parts in the ArenaPanel that later fills
 * and animates them. Texts that depend on the arena start empty, and the claimed ticks and the
 * level-pass side start hidden. The two reward sides cover the same rectangle, and one press area
 * beneath them passes taps to the panel. Decorative images give up raycasts so that they do not
 * take those taps. Positions are offsets from an anchor on the parent, so moving a group moves
 * everything inside it.
 */
#include "Scenes/ArenaCardBuilder.h"

#include <string>

#include "ArenaSystem/ArenaPanel.h"
#include "ArenaSystem/RewardsController.h"
#include "Core/UI/UiFactory.h"
#include "Scenes/MenuButtons.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

namespace {

using engine::Color;

const Color kPanel = Color::FromBytes(18, 28, 50, 235);
const Color kChip = Color::FromBytes(34, 48, 80);
const Color kBarBack = Color::FromBytes(8, 14, 28);
const Color kBarFill = Color::FromBytes(255, 196, 40);

// Makes a rectangle with a centred, empty text in it. Callers either keep the reference for later
// filling or set a fixed text at once.
engine::Text& Label(engine::RectTransform& parent, const char* name, engine::Vector2 anchor, engine::Vector2 pos,
                    engine::Vector2 size, int fontSize, Color color, bool bold = true) {
  auto& rt = UiFactory::Rect(parent, name, anchor, pos, size);
  return UiFactory::Label(rt, "", fontSize, color, engine::TextAnchor::MiddleCenter, bold);
}

// Makes a square icon placed from the parent's centre. It ignores raycasts, so a tap on it reaches
// whatever lies behind.
engine::Image& Icon(engine::RectTransform& parent, const char* name, const char* sprite, engine::Vector2 pos,
                    float size, Color tint = Color::White()) {
  auto& rt = UiFactory::Rect(parent, name, {0.5f, 0.5f}, pos, {size, size});
  auto& image = UiFactory::Image(rt, tint, UiFactory::Icon(rt, sprite));
  image.raycastTarget = false;
  return image;
}

// A reward chip: icon, amount and the tick of the claimed look.
void Chip(engine::RectTransform& parent, const char* name, float x, const char* sprite, Color tint,
          engine::Handle<engine::RectTransform>& rect, engine::Handle<engine::Image>& image,
          engine::Handle<engine::Text>& text, engine::Handle<engine::RectTransform>& tick) {
  // The last four parameters are outputs: the handles passed in are the reward controller's own
  // fields, and each is pointed at the part made here. Both chips can share this code because only
  // the name, position, sprite, tint and target fields differ.
  auto& chip = UiFactory::Rect(parent, name, {0.5f, 0.5f}, {x, 0}, {280, 140});
  auto& bg = UiFactory::Image(chip, Color::White(), UiFactory::Rounded(chip, 30));
  bg.raycastTarget = false;
  rect = &chip;
  image = &bg;
  // The chip image is the white rim that greys out once claimed; the face inside stays dark.
  auto& face = UiFactory::Stretch(chip, "Face");
  // Insets the face by 8 units on each side, which leaves the rim visible: a 280 by 140 chip gets
  // a 264 by 124 face. The face's corner radius is smaller too, 24 against 30, so the rim keeps an
  // even look round the corners.
  face.setOffsetMin({8, 8});
  face.setOffsetMax({-8, -8});
  UiFactory::Image(face, Color::FromBytes(28, 40, 68), UiFactory::Rounded(face, 24)).raycastTarget = false;
  auto& iconRect = UiFactory::Rect(chip, "Icon", {0.0f, 0.5f}, {70, 0}, {90, 90});
  UiFactory::Image(iconRect, tint, UiFactory::Icon(iconRect, sprite)).raycastTarget = false;
  text = &Label(chip, "Amount", {0.5f, 0.5f}, {45, 0}, {160, 80}, 52, Color::White());
  auto& tickRect = UiFactory::Rect(chip, "Tick", {1.0f, 1.0f}, {-16, -16}, {64, 64});
  UiFactory::Image(tickRect, Color::FromBytes(90, 230, 110), UiFactory::Icon(tickRect, "check")).raycastTarget = false;
  tick = &tickRect;
  // An unclaimed chip shows no tick, so it starts off.
  tickRect.gameObject().SetActive(false);
}

}  // namespace

ArenaPanel& ArenaCardBuilder::Build(engine::RectTransform& parent, int index) {
  // The index is used only in the object's name, so index 2 gives ArenaCard_2. It neither places
  // the card nor picks its arena.
  auto& card = UiFactory::Rect(parent, "ArenaCard_" + std::to_string(index), {0.5f, 0.5f}, {0, 0}, {778, 940});
  UiFactory::Image(card, kPanel, UiFactory::Rounded(card, 48));
  auto& panel = card.gameObject().AddComponent<ArenaPanel>();

  auto& labelRect = UiFactory::Rect(card, "ArenaLabel", {0.5f, 1.0f}, {0, -80}, {620, 110});
  panel.ArenaLabel = &UiFactory::Image(labelRect, Color::White(), UiFactory::Rounded(labelRect, 40));
  panel.ArenaNameText = &Label(labelRect, "ArenaName", {0.5f, 0.5f}, {0, 0}, {600, 90}, 58, Color::FromBytes(16, 22, 38));

  auto& imageRect = UiFactory::Rect(card, "ArenaImage", {0.5f, 0.5f}, {0, 150}, {300, 300});
  UiFactory::Image(imageRect, Color::White()).raycastTarget = false;
  // The panel keeps the picture's rectangle rather than its image, and the picture starts plain
  // white with no sprite.
  panel.ArenaImage = &imageRect;
  // The picture spans 150 units either side of the centre and reaches up to 300, so the lock sits
  // on its right edge, 30 units below the top corner.
  panel.LockIcon = &Icon(card, "LockIcon", "lock", {150, 270}, 96, Color::FromBytes(255, 210, 90));

  // Groups the bar, the trophy and the win and loss amounts under one object, so the panel can
  // treat them as a unit through _progressPart.
  auto& progress = UiFactory::Rect(card, "ProgressPart", {0.5f, 0.5f}, {0, -90}, {680, 170});
  panel._progressPart = &progress;
  // The bar ends clear of the target number at its right.
  auto& barBack = UiFactory::Rect(progress, "Bar", {0.5f, 0.5f}, {0, 30}, {510, 64});
  UiFactory::Image(barBack, kBarBack, UiFactory::Rounded(barBack, 24)).raycastTarget = false;
  // The fill is 12 units smaller than the bar each way, which leaves a 6-unit dark border all
  // round.
  auto& fillRect = UiFactory::Rect(barBack, "Fill", {0.5f, 0.5f}, {0, 0}, {498, 52});
  auto& fill = UiFactory::Image(fillRect, kBarFill);
  // A filled image is revealed by its fill amount and its rectangle stays at full size. With a
  // horizontal fill from the left, an amount of 0.25 shows the left quarter.
  fill.type = engine::Image::Type::Filled;
  fill.fillMethod = engine::Image::FillMethod::Horizontal;
  fill.fillOrigin = engine::Image::Left;
  fill.raycastTarget = false;
  panel.FillBar = &fill;
  panel.ArenaProgressText = &Label(barBack, "Progress", {0.5f, 0.5f}, {0, 0}, {490, 60}, 42, Color::White());
  Icon(progress, "Trophy", "trophy", {-300, 30}, 90, kBarFill);
  // The bar ends at 255 and this 80-unit box starts at 270, so 15 units stay free between them.
  panel.TargetTrophies = &Label(progress, "Target", {0.5f, 0.5f}, {310, 30}, {80, 60}, 30, Color::FromBytes(200, 210, 230));
  panel.WinAmount = &Label(progress, "WinAmount", {0.5f, 0.5f}, {-150, -50}, {200, 60}, 44, Color::FromBytes(110, 230, 120));
  panel.LoseAmount = &Label(progress, "LoseAmount", {0.5f, 0.5f}, {150, -50}, {200, 60}, 44, Color::FromBytes(240, 100, 90));

  auto& rewardsRect = UiFactory::Rect(card, "Rewards", {0.5f, 0.5f}, {0, -320}, {660, 200});
  // Clear, so a tap anywhere on it flips it; each reward card draws its own box, and a locked
  // arena, which shows neither, shows no empty box.
  UiFactory::Image(rewardsRect, Color(0, 0, 0, 0));
  auto& flip = MenuButtons::CardPress(rewardsRect);
  // The listener holds a handle instead of a reference, so a press that arrives after the panel is
  // gone does nothing.
  engine::Handle<ArenaPanel> self(&panel);
  flip.onClick.AddListener([self] {
    if (auto* p = self.Get()) p->OnClickRewards();
  });

  auto& completion = UiFactory::Stretch(rewardsRect, "ArenaCompletionRewards");
  UiFactory::Image(completion, kChip, UiFactory::Rounded(completion, 36)).raycastTarget = false;
  panel._arenaCompletionRewards = &completion;
  auto& rewards = completion.gameObject().AddComponent<RewardsController>();
  // The 280-unit chips sit at -160 and 160, so they span -300 to -20 and 20 to 300. That leaves 40
  // units between them and 30 at either end of the 660-unit area.
  Chip(completion, "CoinReward", -160, "coin", Color::FromBytes(255, 204, 64), rewards._coinRewards,
       rewards._coinRewardsImage, rewards._coinRewardsText, rewards._coinTickIcon);
  Chip(completion, "GemReward", 160, "gem", Color::FromBytes(120, 220, 255), rewards._gemRewards,
       rewards._gemRewardsImage, rewards._gemRewardsText, rewards._gemTickIcon);
  panel.RewardsController = &rewards;

  auto& levelPass = UiFactory::Stretch(rewardsRect, "LevelPassRewards");
  UiFactory::Image(levelPass, kChip, UiFactory::Rounded(levelPass, 36)).raycastTarget = false;
  panel._levelPassRewards = &levelPass;
  Label(levelPass, "Title", {0.5f, 0.5f}, {0, 50}, {600, 60}, 40, Color::FromBytes(200, 210, 230)).setText("EVERY WIN");
  Icon(levelPass, "Coin", "coin", {-60, -30}, 80, Color::FromBytes(255, 204, 64));
  panel._coinAmountInLevelPass = &Label(levelPass, "Amount", {0.5f, 0.5f}, {60, -30}, {160, 70}, 54, Color::White());
  // Only the completion side shows at first. Both sides fill the same area, so they would overlap
  // if both were active.
  levelPass.gameObject().SetActive(false);
  return panel;
}

}  // namespace Quorvane
