#pragma once
#include <memory>

#include "Core/ProcessService.h"
#include "engine/async/task.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/tween/tween.h"

namespace engine {
class AudioSource;
}

namespace Quorvane {

// One-shot effects and the background music, with the sound and music switches from the save.
class AudioManager : public engine::Component, public ProcessService<AudioManager> {
 public:
  engine::Handle<engine::AudioSource> _audioSource;
  engine::Handle<engine::AudioSource> _backgroundMusicSource;

  // Off until the save is loaded.
  bool AudioState = false;
  bool MusicState = false;

  void PlayOneShot(const std::shared_ptr<engine::AudioClip>& clip, float volume);
  void Play(engine::AudioSource& source);
  // Restarts the music and fades it in over 1 s of unscaled time.
  void PlayMusic(float volume);
  // Fades out over 1 s of unscaled time, then stops.
  void StopMusic();
  void StopMusicImmediate();
  void VolumeDownOfMusic();
  void VolumeUpOfMusic();

  void Awake() override { ClaimInstance(*this); }
  void Start() override { TakeSwitchesFromSave(); }
  void OnDestroy() override { ReleaseInstance(*this); }

 private:
  engine::Task<> TakeSwitchesFromSave();
  void FadeMusic(float from, float to, std::function<void()> onComplete = {});

  engine::Tween _backgroundMusicTween;
};

}  // namespace Quorvane
