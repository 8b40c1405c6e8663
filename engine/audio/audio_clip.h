#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

// A sound: decoded samples (16-bit stereo at the mixer's rate) shared by every source that plays it.
class AudioClip {
 public:
  static constexpr int kRate = 44100;

  // A WAV file; null (logged) when it cannot be read.
  static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file);
  // A synthesised tone: frequency sweeping from hz to endHz with a quick attack and a decay.
  static std::shared_ptr<AudioClip> Tone(std::string name, float hz, float endHz, float seconds, float volume = 0.6f);
  // Sampled noise with a decay (hits, explosions).
  static std::shared_ptr<AudioClip> Noise(std::string name, float seconds, float volume = 0.5f);

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  // The mixer's chunk, made on first use when a device is open.
  Mix_Chunk* chunk();

 private:
  AudioClip() = default;
  std::string name_;
  float length_ = 0;
  std::vector<int16_t> samples_;  // interleaved stereo
  Mix_Chunk* chunk_ = nullptr;
};

}  // namespace engine
