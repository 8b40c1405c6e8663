#pragma once
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSystem;

// Plays a clip (looping or not) on its own channel, and one-shots that mix over each other.
class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;

  float volume() const { return volume_; }
  void setVolume(float v);

  // From the beginning of the clip.
  void Play();
  void Stop();
  bool isPlaying() const;
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

  void OnDestroy() override { Stop(); }

 private:
  AudioSystem& System() const;
  float volume_ = 1.0f;
  int channel_ = -1;
  // The silent device keeps time so isPlaying ends with the clip.
  double silentEnd_ = -1;
  bool silentPlaying_ = false;
};

}  // namespace engine
