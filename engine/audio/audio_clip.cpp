/*
 * Produces 16-bit stereo samples at kRate, either by decoding and converting a WAV or by
 * synthesis, and wraps them for the mixer on demand. Each factory fills samples_ completely before
 * returning the clip, and chunk() later points the mixer straight at that memory. The samples must
 * therefore keep their address and size once a chunk exists.
 */
#include "engine/audio/audio_clip.h"

#include <SDL_mixer.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engine/core/log.h"

namespace engine {


AudioClip::~AudioClip() {
  // A quick-loaded chunk frees only its header; the samples are ours.
  if (chunk_) Mix_FreeChunk(chunk_);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file) {
  SDL_AudioSpec format;
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.c_str(), &format, &buffer, &bytes)) {
    Log::Error("[Audio] Cannot read sound {0}: {1}", file.string(), SDL_GetError());
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, 2, kRate) < 0) {
    SDL_FreeWAV(buffer);
    Log::Error("[Audio] Cannot convert sound {0}: {1}", file.string(), SDL_GetError());
    return nullptr;
  }
  // SDL converts in place, and the data may grow on the way, so the buffer is the input size times
  // len_mult.
  std::vector<Uint8> work(static_cast<size_t>(bytes) * static_cast<size_t>(cvt.len_mult == 0 ? 1 : cvt.len_mult));
  std::copy(buffer, buffer + bytes, work.begin());
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    Log::Error("[Audio] Cannot convert sound {0}: {1}", file.string(), SDL_GetError());
    return nullptr;
  }
  int outBytes = cvt.needed ? cvt.len_cvt : static_cast<int>(bytes);
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = file.stem().string();
  clip->samples_.resize(static_cast<size_t>(outBytes) / 2);
  std::memcpy(clip->samples_.data(), work.data(), clip->samples_.size() * 2);
  // Two bytes make a sample and two samples a frame: 176400 bytes give 88200 samples, 44100
  // frames, one second.
  clip->length_ = static_cast<float>(clip->samples_.size() / 2) / kRate;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float hz, float endHz, float seconds, float volume) {
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::move(name);
  // At least one frame, so chunk() has samples to wrap even for a zero duration.
  int frames = std::max(1, static_cast<int>(seconds * kRate));
  clip->samples_.resize(static_cast<size_t>(frames) * 2);
  double phase = 0;
  for (int i = 0; i < frames; ++i) {
    float t = static_cast<float>(i) / frames;
    float f = hz + (endHz - hz) * t;
    // The phase is accumulated because the frequency changes with each frame; computing it from
    // the current frequency and elapsed time would distort the sweep.
    phase += 2.0 * M_PI * f / kRate;
    // The attack reaches full level at t = 0.025, which is 4.5 ms into a 0.18 s tone; the squared
    // term then fades it out.
    float env = std::min(1.0f, t * 40.0f) * std::pow(1.0f - t, 2.0f);
    auto s = static_cast<int16_t>(std::sin(phase) * env * volume * 32767.0f);
    clip->samples_[2 * i] = clip->samples_[2 * i + 1] = s;
  }
  clip->length_ = seconds;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Noise(std::string name, float seconds, float volume) {
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::move(name);
  int frames = std::max(1, static_cast<int>(seconds * kRate));
  clip->samples_.resize(static_cast<size_t>(frames) * 2);
  // The fixed seed makes equal arguments give identical noise on every call.
  std::minstd_rand gen(7);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  float low = 0;
  for (int i = 0; i < frames; ++i) {
    float t = static_cast<float>(i) / frames;
    low = low * 0.8f + u(gen) * 0.2f;  // a little low-pass keeps it from hissing
    // At the default volume of 0.5 the doubling cancels out, so the product stays within the int16
    // range.
    auto s = static_cast<int16_t>(low * std::pow(1.0f - t, 3.0f) * volume * 32767.0f * 2.0f);
    clip->samples_[2 * i] = clip->samples_[2 * i + 1] = s;
  }
  clip->length_ = seconds;
  return clip;
}

Mix_Chunk* AudioClip::chunk() {
  // An empty clip yields null, and a failed load leaves chunk_ null so that the next call tries
  // again.
  if (!chunk_ && !samples_.empty()) {
    chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples_.data()), static_cast<Uint32>(samples_.size() * 2));
  }
  return chunk_;
}

}  // namespace engine
