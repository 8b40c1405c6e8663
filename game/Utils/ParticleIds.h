#pragma once

namespace Quorvane {

// Ids of the menu's currency particle bursts.
struct ParticleIds {
  static constexpr const char* CoinParticles = "CoinParticles";
  static constexpr const char* GemParticles = "GemParticles";
};

}  // namespace Quorvane
