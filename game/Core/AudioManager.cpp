/*
 * Plays effects and music behind two switches and moves the music volume with one shared tween.
 * Start launches the coroutine that copies the switches from the save; the effect calls test
 * AudioState and PlayMusic tests MusicState, but stopping and volume changes test neither. Fades
 * and the immediate stop kill the running tween first, so two fades never compete for the volume.
 */
#include "Core/AudioManager.h"

#include "Core/LocalDB.h"
#include "engine/async/waits.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/tween/tween_manager.h"

namespace Quorvane {

engine::Task<> AudioManager::TakeSwitchesFromSave() {
  // The save may load after this component starts. Instance is tested first because no LocalDB may
  // have claimed it yet.
  co_await engine::WaitUntil([] { return LocalDB::Instance && LocalDB::Instance->DataLoaded(); });
  const Quorvane::GameData& data = *LocalDB::Instance->GameData();
  AudioState = data.IsAudioOn;
  MusicState = data.IsMusicOn;
  engine::Log::Info("[Audio Manager] Audio state: {0}", AudioState);
  engine::Log::Info("[Audio Manager] Music state: {0}", MusicState);
}

void AudioManager::PlayOneShot(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
  if (!AudioState || !clip) return;
  if (engine::AudioSource* source = _audioSource.Get()) source->PlayOneShot(clip, volume);
}

void AudioManager::Play(engine::AudioSource& source) {
  if (AudioState) source.Play();
}

void AudioManager::FadeMusic(float from, float to, std::function<void()> onComplete) {
  _backgroundMusicTween.Kill();
  engine::AudioSource* music = _backgroundMusicSource.Get();
  if (!music) return;
  engine::Handle<engine::AudioSource> handle(music);
  // The setter holds a handle, not a raw pointer, so a step that runs after the source is gone
  // does nothing.
  _backgroundMusicTween = engine::TweenManager::Of(world())
                              .To([handle](float v) {
                                if (auto* m = handle.Get()) m->setVolume(v);
                              }, from, to, 1.0f)
                              .SetUpdate(true)
                              .SetLink(music->gameObject());
  if (onComplete) _backgroundMusicTween.OnComplete(std::move(onComplete));
}

void AudioManager::PlayMusic(float volume) {
  if (!MusicState) return;
  engine::AudioSource* music = _backgroundMusicSource.Get();
  if (!music) return;
  _backgroundMusicTween.Kill();
  // Silencing the source before Play keeps the old volume from being heard until the first fade
  // step.
  music->setVolume(0);
  music->Play();
  FadeMusic(0, volume);
}

void AudioManager::StopMusic() {
  engine::AudioSource* music = _backgroundMusicSource.Get();
  if (!music || !music->isPlaying()) return;
  engine::Handle<engine::AudioSource> handle(music);
  // Fading from the current volume avoids a jump: a stop at 0.2 during a fade-in goes down from
  // 0.2.
  FadeMusic(music->volume(), 0, [handle] {
    if (auto* m = handle.Get()) m->Stop();
  });
}

void AudioManager::StopMusicImmediate() {
  engine::AudioSource* music = _backgroundMusicSource.Get();
  if (!music || !music->isPlaying()) return;
  _backgroundMusicTween.Kill();
  music->Stop();
}

void AudioManager::VolumeDownOfMusic() { FadeMusic(0.7f, 0.3f); }
void AudioManager::VolumeUpOfMusic() { FadeMusic(0.3f, 0.7f); }

}  // namespace Quorvane
