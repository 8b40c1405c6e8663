/*
 * Draws the three switches from the live flags of the audio and vibration managers and flips them
 * on a press. OnEnable places the knobs at once, while a press slides them. Each click handler
 * passes its manager's flag through Flip and draws the state that comes back.
 */
#include "Menu/Popups/SoundSettingsPopup.h"

#include "Core/AudioManager.h"
#include "Core/LocalDB.h"
#include "Core/VibrationManager.h"
#include "Menu/Common/RectTweens.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Quorvane {

namespace {

// Flips the runtime flag, then the saved one, then saves; the new state.
bool Flip(bool& runtime, bool GameData::*saved) {
  // The runtime flag leads and the saved one is overwritten, not flipped: runtime true with saved
  // false ends with both false.
  runtime = !runtime;
  // With no save loaded the switch still works, but the change is not stored.
  if (LocalDB* db = LocalDB::Instance; db && db->GameData()) {
    db->GameData()->*saved = runtime;
    db->SaveGameData();
  }
  return runtime;
}

}  // namespace

void SoundSettingsPopup::OnEnable() {
  AudioManager* audio = AudioManager::Instance;
  VibrationManager* vibration = VibrationManager::Instance;
  // A missing manager is drawn as off.
  SetState(audio && audio->MusicState, _musicBg.Get(), _musicHandle.Get(), true);
  SetState(audio && audio->AudioState, _audioBg.Get(), _audioHandle.Get(), true);
  SetState(vibration && vibration->VibrationState, _vibrationBg.Get(), _vibrationHandle.Get(), true);
}

void SoundSettingsPopup::SetState(bool on, engine::Image* img, engine::RectTransform* handle, bool isInstant) {
  if (on)
    SetOnState(img, handle, isInstant);
  else
    SetOffState(img, handle, isInstant);
}

void SoundSettingsPopup::SetOnState(engine::Image* img, engine::RectTransform* handle, bool isInstant) {
  if (img) img->setSprite(_switchOn);
  if (!handle) return;
  if (auto* knob = handle->GetComponent<engine::Image>()) knob->setSprite(_handleOn);
  // Ends a slide still under way; after two quick presses, two tweens would otherwise pull the
  // knob towards 35 and -35 together.
  engine::TweenManager::Of(world()).KillTweensOf(handle);
  if (isInstant)
    handle->setAnchoredPositionX(kKnobX);
  else
    RectTweens::AnchorPosX(*handle, kKnobX, kKnobSeconds).SetEase(engine::Ease::InQuad);
}

// Mirrors SetOnState around the centre: the knob rests at -35, so a full slide covers 70 units.
void SoundSettingsPopup::SetOffState(engine::Image* img, engine::RectTransform* handle, bool isInstant) {
  if (img) img->setSprite(_switchOff);
  if (!handle) return;
  if (auto* knob = handle->GetComponent<engine::Image>()) knob->setSprite(_handleOff);
  engine::TweenManager::Of(world()).KillTweensOf(handle);
  if (isInstant)
    handle->setAnchoredPositionX(-kKnobX);
  else
    RectTweens::AnchorPosX(*handle, -kKnobX, kKnobSeconds).SetEase(engine::Ease::InQuad);
}

void SoundSettingsPopup::OnClick_Music() {
  AudioManager* audio = AudioManager::Instance;
  if (!audio) return;
  // Besides redrawing the switch, this one starts or stops the track itself.
  if (Flip(audio->MusicState, &GameData::IsMusicOn)) {
    SetOnState(_musicBg.Get(), _musicHandle.Get(), false);
    audio->PlayMusic(_musicVolume);
  } else {
    SetOffState(_musicBg.Get(), _musicHandle.Get(), false);
    audio->StopMusicImmediate();
  }
}

void SoundSettingsPopup::OnClick_Audio() {
  AudioManager* audio = AudioManager::Instance;
  if (!audio) return;
  // Flip runs first and its result picks the drawing, so the switch shows the state just set.
  SetState(Flip(audio->AudioState, &GameData::IsAudioOn), _audioBg.Get(), _audioHandle.Get(), false);
}

void SoundSettingsPopup::OnClick_Vibration() {
  VibrationManager* vibration = VibrationManager::Instance;
  // Without the manager there is no flag to flip, so the press changes neither the save nor the
  // switch.
  if (!vibration) return;
  SetState(Flip(vibration->VibrationState, &GameData::IsVibrationOn), _vibrationBg.Get(), _vibrationHandle.Get(),
           false);
}

}  // namespace Quorvane
