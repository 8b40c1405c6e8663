/*
 * Turns play, stop and volume calls into a recorded request followed by a channel operation on the
 * world's AudioSystem. The source remembers the last channel it was given, but checks that the
 * channel still plays its clip before touching it, since the mixer may have reused it for another
 * sound. Beside that it keeps a clock-based end time, which answers isPlaying when the system is
 * silent.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace engine {

AudioSystem& AudioSource::System() const { return world().Service<AudioSystem>(); }

void AudioSource::setVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  AudioSystem& sys = System();
  sys.Record({AudioSystem::Request::Volume, clip ? clip->name() : "", volume_});
  if (channel_ >= 0 && clip && sys.ChannelPlays(channel_, *clip)) sys.SetChannelVolume(channel_, volume_);
}

void AudioSource::Play() {
  if (!clip) return;
  AudioSystem& sys = System();
  sys.Record({AudioSystem::Request::Play, clip->name(), volume_});
  if (channel_ >= 0 && sys.ChannelPlays(channel_, *clip)) sys.StopChannel(channel_);
  channel_ = sys.PlayOnChannel(*clip, volume_, loop);
  silentPlaying_ = true;
  // A negative end marks a loop, which runs until Stop.
  silentEnd_ = loop ? -1 : world().time().unscaledTime() + clip->length();
}

void AudioSource::Stop() {
  // The lookup may find no system, in which case only the source's own state is reset.
  AudioSystem* sys = world().FindService<AudioSystem>();
  if (sys && (silentPlaying_ || channel_ >= 0)) sys->Record({AudioSystem::Request::Stop, clip ? clip->name() : "", volume_});
  if (sys && channel_ >= 0 && clip && sys->ChannelPlays(channel_, *clip)) sys->StopChannel(channel_);
  channel_ = -1;
  silentPlaying_ = false;
}

bool AudioSource::isPlaying() const {
  if (!clip) return false;
  AudioSystem& sys = System();
  if (!sys.silent()) return channel_ >= 0 && sys.ChannelPlays(channel_, *clip);
  return silentPlaying_ && (silentEnd_ < 0 || world().time().unscaledTime() < silentEnd_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot) return;
  AudioSystem& sys = System();
  sys.Record({AudioSystem::Request::OneShot, oneShot->name(), volume_ * volumeScale});
  // The channel is not kept, so Stop and setVolume do not reach a one-shot.
  sys.PlayOnChannel(*oneShot, volume_ * volumeScale, false);
}

}  // namespace engine
