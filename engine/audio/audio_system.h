#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

class World;

// The sound device (SDL_mixer), or a silent stand-in that records what was asked: chosen for tests,
// headless runs and machines where no device opens.
class AudioSystem {
 public:
  struct Request {
    enum Kind { OneShot, Play, Stop, Volume } kind;
    std::string clip;
    float volume = 0;
  };

  explicit AudioSystem(World& world);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Tries the real device; stays silent (with a log line, not an error) when none opens.
  bool OpenDevice();
  bool silent() const { return !open_; }

  const std::vector<Request>& requests() const { return requests_; }
  void ClearRequests() { requests_.clear(); }
  void Record(Request r) { requests_.push_back(std::move(r)); }

  // Channel playback for sources; -1 when silent or no channel is free.
  int PlayOnChannel(AudioClip& clip, float volume, bool loop, int channel = -1);
  void SetChannelVolume(int channel, float volume);
  void StopChannel(int channel);
  bool ChannelPlays(int channel, AudioClip& clip) const;

  // A clip from assets/sounds/<name>.wav, else a synthesised stand-in of that name; cached.
  std::shared_ptr<AudioClip> Clip(const std::string& name);

 private:
  World* world_;
  bool open_ = false;
  std::vector<Request> requests_;
  std::map<std::string, std::shared_ptr<AudioClip>> clips_;
};

}  // namespace engine
