#pragma once
#include <memory>
#include <vector>

#include "ArenaSystem/ArenaProps.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/math/color.h"

namespace engine {
class Button;
class Image;
class Object;
class RectTransform;
class Text;
}  // namespace engine

namespace Quorvane {

class ArenaPanel;
class BackgroundCover;
class HorizontalSnapScroll;
struct GameData;
namespace UI {
class HomeMenu;
}

// Fills one card per arena, drives the Play button and the entry-fee and target lines from the card
// the carousel centres, and keeps GameData.CurrentArenaIndex on the centred unlocked arena.
class ArenaManager : public engine::Component {
 public:
  // Card of the centred arena.
  engine::Handle<Quorvane::ArenaPanel> ArenaPanel;
  ArenaList _arenaProps;
  engine::Handle<engine::Button> _playButton;
  engine::Handle<engine::Text> _targets;
  engine::Handle<engine::Object> _targetsPanel;
  std::vector<engine::Handle<Quorvane::ArenaPanel>> _arenaPanels;
  engine::Handle<engine::Object> _entryFee;
  engine::Handle<engine::Text> _entryFeeText;
  engine::Handle<engine::Object> _entryCoinIcon;
  engine::Color _disabledColor = engine::Color::FromBytes(150, 150, 150);
  engine::Handle<engine::Image> _entryFeeImg;
  engine::Handle<UI::HomeMenu> _homeMenu;
  engine::Handle<Quorvane::BackgroundCover> BackgroundCover;

  const ArenaList& ArenaProps() const { return _arenaProps; }
  const std::vector<engine::Handle<Quorvane::ArenaPanel>>& ArenaPanels() const { return _arenaPanels; }
  int ArenaIndex() const { return _arenaIndex; }

  void Awake() override;
  void OnDestroy() override;

  void OnCenterPreview(int index, engine::RectTransform* item, float absOffsetPx, bool isInAwake);
  void OnCenteredCommitted(int index, engine::RectTransform* item, bool isInAwake);
  void OnCenteredChanged(int index, engine::RectTransform* item, bool isInAwake);
  void UpdatePlayAndTargetUIForIndex(int index, bool isPreview);
  void DecideInteractionOfPlayButtonRegardingEntryFee(const Quorvane::ArenaProps& arenaProps);
  void OnPlayClicked();
  // While an arena unlock plays, Play stays shut: a match started then would lose the refill, the
  // unlocked cards and the deck badge.
  void SetUnlockPlaying(bool playing);
  bool IsUnlockPlaying() const { return _unlockPlaying; }

 private:
  bool Valid(int index) const;
  void RepairCurrentArena(GameData& data);
  void ShowBackground(int index, bool instant);
  void ScaleProgressParts(int centred);

  int _arenaIndex = 0;
  bool _unlockPlaying = false;
  // Set once Play has started the match: the scene load is pending and nothing may pay again.
  bool _playStarted = false;
  engine::Handle<HorizontalSnapScroll> _horizontalSnapScroll;
  int _playListener = 0;
  int _centeredListener = 0;
  int _previewListener = 0;
};

}  // namespace Quorvane
