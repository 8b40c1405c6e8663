/*
 * Owns the mixer device and the cache of named clips, and offers channel operations that do
 * nothing, or return -1 or false, until OpenDevice has succeeded. Callers can therefore use the
 * same path with or without sound. Clip fills the cache on first request, from a file or by
 * synthesis.
 */
#include "engine/audio/audio_system.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

AudioSystem::AudioSystem(World& world) : world_(&world) {}

AudioSystem::~AudioSystem() {
  // Clips go first: those held only here free their chunks while the mixer is still open.
  clips_.clear();
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool AudioSystem::OpenDevice() {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info("[Audio] No sound device ({0}); playing silently", SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(AudioClip::kRate, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Info("[Audio] No sound device ({0}); playing silently", Mix_GetError());
    // Undoes the successful subsystem init, because the destructor does so only when open_ is set.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(32);
  open_ = true;
  return true;
}

int AudioSystem::PlayOnChannel(AudioClip& clip, float volume, bool loop, int channel) {
  if (!open_) return -1;
  Mix_Chunk* chunk = clip.chunk();
  if (!chunk) return -1;
  // Channel -1 lets the mixer pick a free one; a loop count of -1 repeats endlessly and 0 plays
  // once.
  int ch = Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
  // The volume belongs to the channel, which is known only after the play call; 0.5 becomes 64 of
  // 128.
  if (ch >= 0) Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  return ch;
}

void AudioSystem::SetChannelVolume(int channel, float volume) {
  if (open_ && channel >= 0) Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void AudioSystem::StopChannel(int channel) {
  if (open_ && channel >= 0) Mix_HaltChannel(channel);
}

bool AudioSystem::ChannelPlays(int channel, AudioClip& clip) const {
  // The mixer still reports a channel's last chunk after it has finished, so Mix_Playing is needed
  // as well.
  return open_ && channel >= 0 && Mix_Playing(channel) && Mix_GetChunk(channel) == clip.chunk();
}

std::shared_ptr<AudioClip> AudioSystem::Clip(const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  std::shared_ptr<AudioClip> clip;
  auto file = world_->application().assetsPath() / "sounds" / (name + ".wav");
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) clip = AudioClip::Load(file);
  if (!clip) {
    // Stand-ins by the sound's character, so every effect is still heard.
    size_t h = std::hash<std::string>{}(name);
    // The base lies between 300 and 799 Hz: a remainder of 120 gives a sweep from 420 to 630 Hz.
    float base = 300.0f + static_cast<float>(h % 500);
    clip = name.find("hit") != std::string::npos || name.find("explo") != std::string::npos
               ? AudioClip::Noise(name, 0.25f)
               : AudioClip::Tone(name, base, base * 1.5f, 0.18f);
  }
  clips_[name] = clip;
  return clip;
}

}  // namespace engine
