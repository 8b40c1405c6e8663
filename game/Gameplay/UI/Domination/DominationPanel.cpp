/*
 * Builds the territory display and refreshes it from tile counts. Create lays out a track with two
 * bars, two count labels and two crowns, stores them in the panel's handles and runs a first
 * SetData. After that SetCounts turns two counts into a share and passes it to SetData, which
 * writes texts, crowns and bar scales. A handle that is empty is skipped, so a partly wired panel
 * still updates the rest.
 */
#include "Gameplay/UI/Domination/DominationPanel.h"

#include <cmath>
#include <string>

#include "Gameplay/UI/BarFill.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

void DominationPanel::SetData(float playerPercentage, int playerHex, int enemyHex) {
  // NaN is tested first because comparisons with it are false, so a clamp by comparison could let
  // it through into the bar scales.
  share_ = std::isnan(playerPercentage) ? 0.5f : BarFill::Clamp(playerPercentage);
  if (auto* t = PlayerCountText.Get()) t->setText(std::to_string(playerHex));
  if (auto* t = EnemyCountText.Get()) t->setText(std::to_string(enemyHex));
  const bool enemyLeads = playerHex < enemyHex;
  if (auto* o = PlayerCrown.Get()) o->SetActive(!enemyLeads);
  if (auto* o = EnemyCrown.Get()) o->SetActive(enemyLeads);
  // The bars scale about opposite edges of the track, so they meet without a gap: a share of 0.6
  // covers 0 to 0.6 for the player and 0.6 to 1 for the enemy.
  if (auto* r = PlayerProgress.Get()) r->transform().setLocalScale({share_, 1, 1});
  if (auto* r = EnemyProgress.Get()) r->transform().setLocalScale({1 - share_, 1, 1});
}

void DominationPanel::SetCounts(int playerHex, int enemyHex) {
  const int total = playerHex + enemyHex;
  // The casts avoid integer division: 30 against 10 gives 0.75, not 0. With no tiles the division
  // is skipped and NAN asks SetData for the even split.
  SetData(total > 0 ? static_cast<float>(playerHex) / static_cast<float>(total) : NAN, playerHex, enemyHex);
}

namespace {

// Zero offsets make the rectangle fill its anchor span exactly, so it resizes with the parent.
engine::RectTransform& Box(engine::World& world, const char* name, engine::RectTransform& parent,
                           engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 pivot) {
  engine::RectTransform& rt = engine::CreateUiObject(world, name, &parent);
  rt.setAnchors(anchorMin, anchorMax);
  rt.setPivot(pivot);
  rt.setOffsetMin({0, 0});
  rt.setOffsetMax({0, 0});
  return rt;
}

// x is the left edge as a fraction of the parent; 0 and 0.82 give 0 to 0.18 and 0.82 to 1, clear
// of the track between 0.2 and 0.8.
engine::Text& Label(engine::World& world, const char* name, engine::RectTransform& parent, float x,
                    engine::TextAnchor align) {
  engine::RectTransform& rt = Box(world, name, parent, {x, 0}, {x + 0.18f, 1}, {0.5f, 0.5f});
  auto& text = rt.gameObject().AddComponent<engine::Text>();
  text.setFontSize(44);
  text.bold = true;
  text.alignment = align;
  text.setText("0");
  return text;
}

engine::Object& Crown(engine::World& world, const char* name, engine::RectTransform& parent, float x) {
  engine::RectTransform& rt = engine::CreateUiObject(world, name, &parent);
  // Under the side's count.
  rt.setAnchors({x, 0}, {x, 0});
  // The top centre pivot on a bottom edge anchor makes the crown hang below the parent. Its x of
  // 0.09 or 0.91 is the middle of the matching label.
  rt.setPivot({0.5f, 1});
  rt.setSizeDelta({70, 56});
  auto& image = rt.gameObject().AddComponent<engine::Image>();
  image.setSprite(world.Service<engine::SpriteLibrary>().Get("crown"));
  image.setColor(engine::Color::FromBytes(255, 206, 60));
  return rt.gameObject();
}

}  // namespace

DominationPanel& DominationPanel::Create(engine::RectTransform& parent) {
  engine::World& world = parent.world();
  engine::RectTransform& root = engine::CreateUiObject(world, "DominationPanel", &parent);
  root.setAnchors({0.15f, 1}, {0.85f, 1});
  root.setPivot({0.5f, 1});
  // Zero width here adds nothing to the anchor span of 15% to 85%; only the height is fixed.
  root.setSizeDelta({0, 100});
  root.setAnchoredPosition({0, -40});
  auto& panel = root.gameObject().AddComponent<DominationPanel>();

  engine::RectTransform& track = Box(world, "Track", root, {0.2f, 0.32f}, {0.8f, 0.68f}, {0.5f, 0.5f});
  track.gameObject().AddComponent<engine::Image>().setColor(engine::Color(0.08f, 0.08f, 0.1f, 0.85f));
  engine::RectTransform& player = Box(world, "PlayerProgress", track, {0, 0}, {1, 1}, {0, 0.5f});
  player.gameObject().AddComponent<engine::Image>().setColor(engine::Color::FromBytes(72, 148, 240));
  engine::RectTransform& enemy = Box(world, "EnemyProgress", track, {0, 0}, {1, 1}, {1, 0.5f});
  enemy.gameObject().AddComponent<engine::Image>().setColor(engine::Color::FromBytes(226, 74, 62));

  panel.PlayerCountText = &Label(world, "PlayerCount", root, 0, engine::TextAnchor::MiddleCenter);
  panel.EnemyCountText = &Label(world, "EnemyCount", root, 0.82f, engine::TextAnchor::MiddleCenter);
  panel.PlayerCrown = &Crown(world, "PlayerCrown", root, 0.09f);
  panel.EnemyCrown = &Crown(world, "EnemyCrown", root, 0.91f);
  panel.PlayerProgress = &player;
  panel.EnemyProgress = &enemy;
  // Runs after the handles are set, since SetData passes over empty ones.
  panel.SetData(0.5f, 0, 0);
  return panel;
}

}  // namespace Quorvane
