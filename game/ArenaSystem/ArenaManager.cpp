/*
 * Ties the arena cards to the save. At startup it repairs the saved arena index, fills the cards
 * and scrolls to the current one; after that the carousel's events move the index and Play starts
 * a match. A preview changes the index in memory, while a settled snap also writes the save. Both
 * end in UpdatePlayAndTargetUIForIndex, which sets the button, the fee and the target line from
 * the arena's saved record. One index addresses the cards, the arena list and the saved records
 * alike, so the three must keep the same order.
 */
#include "ArenaSystem/ArenaManager.h"

#include <string>

#include "ArenaSystem/ArenaPanel.h"
#include "Core/LocalDB.h"
#include "Core/UI/BackgroundCover.h"
#include "Currency/CurrencyManager.h"
#include "Gameplay/Common/MenuProperties.h"
#include "Menu/Common/HorizontalSnapScroll.h"
#include "Menu/Common/SceneLookup.h"
#include "Menu/Home/HomeMenu.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Quorvane {

namespace {

// Null without a LocalDB or a loaded save. Valid is false in both cases, so code that has passed
// Valid dereferences the result unchecked.
GameData* Data() { return LocalDB::Instance ? LocalDB::Instance->GameData() : nullptr; }

void SetActive(const engine::Handle<engine::Object>& o, bool on) {
  if (auto* obj = o.Get()) obj->SetActive(on);
}

}  // namespace

// Covers the save, the arena list and the saved records, but not the cards: with 5 arenas and 4
// records, index 4 is invalid. Code that goes on to index _arenaPanels needs its own bounds check.
bool ArenaManager::Valid(int index) const {
  const GameData* data = Data();
  return data && index >= 0 && static_cast<size_t>(index) < _arenaProps.size() &&
         static_cast<size_t>(index) < data->Arenas.size() && _arenaProps[static_cast<size_t>(index)];
}

void ArenaManager::RepairCurrentArena(GameData& data) {
  const int saved = data.CurrentArenaIndex;
  if (Valid(saved) && data.Arenas[static_cast<size_t>(saved)].IsUnlocked) return;
  // Without an arena list there is nothing to repair against; the saved index waits for one.
  if (_arenaProps.empty()) return;
  // A save whose current arena is gone or locked would start matches nowhere: take the last
  // unlocked arena instead.
  int repaired = 0;
  // Keeps the highest unlocked index that both lists hold: with 0, 1 and 3 unlocked the result is
  // 3. With none unlocked it stays 0.
  for (size_t i = 0; i < data.Arenas.size() && i < _arenaProps.size(); ++i)
    if (data.Arenas[i].IsUnlocked) repaired = static_cast<int>(i);
  data.CurrentArenaIndex = repaired;
  engine::Log::Warning("[ArenaManager] The saved current arena {0} is not an unlocked arena; arena {1} is used", saved,
                       repaired);
  if (LocalDB::Instance) LocalDB::Instance->SaveGameData();
}

// The listeners are attached before the save is checked, so they exist even when Awake returns
// early; the carousel handlers then stop at Valid.
void ArenaManager::Awake() {
  if (!_homeMenu) _homeMenu = SceneLookup::Find<UI::HomeMenu>(*this);
  if (auto* play = _playButton.Get()) _playListener = play->onClick.AddListener([this] { OnPlayClicked(); });
  SetActive(_targetsPanel, false);
  _horizontalSnapScroll = SceneLookup::Find<HorizontalSnapScroll>(*this);
  if (auto* snap = _horizontalSnapScroll.Get()) {
    _centeredListener = snap->CenteredIndexChanged.AddListener(
        [this](int i, engine::RectTransform* item, bool awake) { OnCenteredCommitted(i, item, awake); });
    _previewListener = snap->CenterPreviewChanged.AddListener(
        [this](int i, engine::RectTransform* item, float off, bool awake) { OnCenterPreview(i, item, off, awake); });
  }
  GameData* data = Data();
  if (!data) {
    engine::Log::Error("[ArenaManager] No save is loaded; the arena cards stay empty");
    return;
  }
  // Has to run before _arenaIndex is read, since it may rewrite CurrentArenaIndex.
  RepairCurrentArena(*data);
  _arenaIndex = data->CurrentArenaIndex;
  if (_arenaPanels.size() != _arenaProps.size() || data->Arenas.size() < _arenaProps.size())
    engine::Log::Error("[ArenaManager] {0} cards, {1} arenas and {2} saved arena records do not match; only the "
                       "arenas present in all three are shown",
                       _arenaPanels.size(), _arenaProps.size(), data->Arenas.size());
  for (size_t i = 0; i < _arenaPanels.size(); ++i) {
    if (!Valid(static_cast<int>(i)) || !_arenaPanels[i]) continue;
    const SerializableArena& a = data->Arenas[i];
    _arenaPanels[i]->InitArena(a.Trophies, _arenaProps[i], a.IsRewardsShown, a.IsUnlockedShown,
                               static_cast<int>(i) == _arenaIndex);
  }
  // InitArena reads both flags to decide whether and from where the trophy bar replays the last
  // match. Cleared before the loop, they would leave the bar standing at its final value.
  MenuProperties::CanShowProgressBar = false;
  MenuProperties::IsComeBackFromLosePanel = false;
  if (!Valid(_arenaIndex)) {
    engine::Log::Error("[ArenaManager] The saved current arena {0} is not in the arena list", _arenaIndex);
    return;
  }
  ShowBackground(_arenaIndex, true);
  if (auto* snap = _horizontalSnapScroll.Get()) snap->ScrollToIndex(_arenaIndex, true);
  if (static_cast<size_t>(_arenaIndex) < _arenaPanels.size()) ArenaPanel = _arenaPanels[static_cast<size_t>(_arenaIndex)];
}

// The listeners capture this; left on a button or carousel that outlives the component, they would
// call into a destroyed object.
void ArenaManager::OnDestroy() {
  if (auto* play = _playButton.Get()) play->onClick.RemoveListener(_playListener);
  if (auto* snap = _horizontalSnapScroll.Get()) {
    snap->CenteredIndexChanged.RemoveListener(_centeredListener);
    snap->CenterPreviewChanged.RemoveListener(_previewListener);
  }
}

void ArenaManager::ShowBackground(int index, bool instant) {
  Quorvane::BackgroundCover* cover = BackgroundCover.Get();
  if (!cover || !Valid(index)) return;
  const auto& p = *_arenaProps[static_cast<size_t>(index)];
  cover->SetImage(world().Service<engine::SpriteLibrary>().Get(p.ArenaBg), instant);
  // The background pictures are procedural white shapes; each arena tints its own.
  if (auto* image = cover->GetComponent<engine::Image>()) {
    engine::Color c = p.ArenaBgColor;
    // The arena supplies the tint but not the opacity: the image keeps the alpha it has now, so a
    // change of arena does not make the cover more or less transparent.
    c.a = image->alpha();
    image->setColor(c);
  }
}

// Shrinks all the parts, then grows the centred one. The order matters: growing kills the shrink
// tween started a moment earlier on the same card, so that part ends at full size.
void ArenaManager::ScaleProgressParts(int centred) {
  for (auto& panel : _arenaPanels)
    if (panel) panel->ScaleDownProgressPart();
  if (centred >= 0 && static_cast<size_t>(centred) < _arenaPanels.size())
    if (auto* panel = _arenaPanels[static_cast<size_t>(centred)].Get()) panel->ScaleUpProgressPart();
}

// Leaves the background and the ArenaPanel handle as they are; OnCenteredChanged updates those.
// With isInAwake set, the call refreshes the display but does not touch the saved index.
void ArenaManager::OnCenterPreview(int index, engine::RectTransform*, float, bool isInAwake) {
  if (!Valid(index)) return;
  _arenaIndex = index;
  GameData* data = Data();
  // Kept in memory only; the save follows when the snap settles.
  if (!isInAwake && data->Arenas[static_cast<size_t>(index)].IsUnlocked) data->CurrentArenaIndex = index;
  ScaleProgressParts(index);
  UpdatePlayAndTargetUIForIndex(index, true);
}

void ArenaManager::OnCenteredCommitted(int index, engine::RectTransform* item, bool isInAwake) {
  OnCenteredChanged(index, item, isInAwake);
}

void ArenaManager::OnCenteredChanged(int index, engine::RectTransform*, bool isInAwake) {
  if (!Valid(index)) return;
  _arenaIndex = index;
  if (static_cast<size_t>(index) < _arenaPanels.size()) ArenaPanel = _arenaPanels[static_cast<size_t>(index)];
  ScaleProgressParts(index);
  ShowBackground(index, false);
  GameData* data = Data();
  // A locked arena can be looked at but never becomes the current one.
  if (!isInAwake && data->Arenas[static_cast<size_t>(index)].IsUnlocked) {
    data->CurrentArenaIndex = index;
    // Instance needs no check here, because Data() went through it and Valid has shown the result
    // is not null.
    LocalDB::Instance->SaveGameData();
  }
  UpdatePlayAndTargetUIForIndex(index, false);
}

// The same button and labels serve whichever arena is centred, so what the locked branch hides or
// shows, the unlocked branch has to set back.
void ArenaManager::UpdatePlayAndTargetUIForIndex(int index, bool) {
  if (!Valid(index)) return;
  const GameData& data = *Data();
  const auto& props = *_arenaProps[static_cast<size_t>(index)];
  const SerializableArena& a = data.Arenas[static_cast<size_t>(index)];
  engine::Button* play = _playButton.Get();
  // Child 0 is shown for an unlocked arena and child 1 for a locked one, so their order under the
  // button matters. A missing child is skipped.
  engine::Transform* first = play && play->transform().childCount() > 0 ? &play->transform().GetChild(0) : nullptr;
  engine::Transform* second = play && play->transform().childCount() > 1 ? &play->transform().GetChild(1) : nullptr;
  // A null text keeps the label's wording, for when the line is merely being hidden.
  auto setTargets = [this](bool on, const char* text) {
    if (auto* t = _targets.Get()) {
      t->gameObject().SetActive(on);
      if (text) t->setText(text);
    }
  };
  if (!a.IsUnlocked) {
    SetActive(_targetsPanel, false);
    SetActive(_entryFee, false);
    if (play) play->setInteractable(false);
    if (first) first->gameObject().SetActive(false);
    if (second) {
      second->gameObject().SetActive(true);
      // With 120 trophies needed and 95 held, the label asks for 25 more.
      if (auto* label = second->gameObject().GetComponent<engine::Text>())
        label->setText("WIN " + std::to_string(props.TargetTrophiesToUnlock - data.TotalTrophies) + " MORE\nTO UNLOCK.");
    }
    setTargets(true, "TARGETS: ???");
    return;
  }
  if (play) play->setInteractable(true);
  if (first) first->gameObject().SetActive(true);
  if (second) second->gameObject().SetActive(false);
  SetActive(_entryFee, true);
  if (auto* fee = _entryFeeText.Get())
    fee->setText("ENTRY FEE: " + (props.EntryFee == 0 ? std::string("FREE") : std::to_string(props.EntryFee)));
  SetActive(_entryCoinIcon, props.EntryFee != 0);
  SetActive(_targetsPanel, false);
  if (a.IsRewardsShown) {
    setTargets(false, nullptr);
  } else {
    const std::string line = "TARGET: <color=#00FF00>" + std::to_string(props.TargetTrophiesToComplete) + "</color>";
    setTargets(true, line.c_str());
  }
  // May enable Play, so the check of _unlockPlaying and _playStarted has to follow it. In the
  // other order, a player with enough coins would get an open button during an unlock.
  DecideInteractionOfPlayButtonRegardingEntryFee(props);
  if (_unlockPlaying || _playStarted)
    if (play) play->setInteractable(false);
}

// The refresh shuts Play as soon as an unlock begins and, once it ends, leaves the button to the
// lock state and the coins again.
void ArenaManager::SetUnlockPlaying(bool playing) {
  _unlockPlaying = playing;
  UpdatePlayAndTargetUIForIndex(_arenaIndex, false);
}

// Coins equal to the fee are enough. With 50 coins and a fee of 100 the button shuts and the fee
// image takes _disabledColor. Without a CurrencyManager the coins count as 0, so a free arena
// stays playable and a paid one does not.
void ArenaManager::DecideInteractionOfPlayButtonRegardingEntryFee(const Quorvane::ArenaProps& arenaProps) {
  const int coins = CurrencyManager::Instance ? CurrencyManager::Instance->Coins : 0;
  const bool canPay = coins >= arenaProps.EntryFee;
  if (auto* play = _playButton.Get()) play->setInteractable(canPay);
  if (auto* img = _entryFeeImg.Get()) img->setColor(canPay ? engine::Color::White() : _disabledColor);
}

void ArenaManager::OnPlayClicked() {
  if (_unlockPlaying || _playStarted) return;
  bool wasBlocked = false;
  if (auto* snap = _horizontalSnapScroll.Get()) {
    // Read before BlockInput, after which it could no longer tell whether the carousel had been
    // blocked by something else.
    wasBlocked = snap->inputBlocked;
    // Asks the carousel afresh, since _arenaIndex holds the last card reported by an event and the
    // carousel may have moved on.
    _arenaIndex = snap->GetCenteredIndex();
    snap->BlockInput();
    snap->ScrollToIndex(_arenaIndex, false);
  }
  // The jump does not save the current arena; without previews it may still name the card that was
  // centred before, and Play reads its trophies from the current arena. Play saves it with the fee.
  if (GameData* data = Data(); data && Valid(_arenaIndex) && data->Arenas[static_cast<size_t>(_arenaIndex)].IsUnlocked)
    data->CurrentArenaIndex = _arenaIndex;
  UI::HomeMenu* home = _homeMenu.Get();
  if (home && home->Play()) {
    // Nothing resets this, so later taps return at the top and UpdatePlayAndTargetUIForIndex keeps
    // the button shut.
    _playStarted = true;
    if (auto* play = _playButton.Get()) play->setInteractable(false);
    return;
  }
  // A refused Play leaves the carousel as it found it.
  if (!wasBlocked)
    if (auto* snap = _horizontalSnapScroll.Get()) snap->EnableInput();
}

}  // namespace Quorvane
