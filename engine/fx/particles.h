#pragma once
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/render/sprite.h"

namespace engine {

class Camera;
class ParticleSystem;
class RenderDevice;
class Renderer;
class World;

// The live particle systems of a world, a World service: steps each with the scaled delta once a
// frame (Phase::LateUpdate, after the late updates, so emitters moved by updates and tweens emit
// from where they now are) and draws every particle as a camera-facing sprite with the main camera,
// between the 3D world and the bars (DrawOrder::World3D + 100), far ones first.
class Particles {
 public:
  static constexpr int kDrawOrder = 100;  // DrawOrder::World3D + 100

  explicit Particles(World& world);
  ~Particles();
  Particles(const Particles&) = delete;
  Particles& operator=(const Particles&) = delete;

  // Enabled systems, in the order they were enabled (their enable steps keep it).
  void Add(ParticleSystem& system);
  void Remove(ParticleSystem& system);
  const std::vector<ParticleSystem*>& systems() const { return live_; }

  // One step of every live system.
  void Step(float seconds);

  // A particle as it lands on the screen: a square of screen pixels (bottom-left origin).
  struct Quad {
    float depth;
    Rect rect;
    Color color;
    const Sprite* sprite;
  };
  // The frame's quads as seen by camera, far to near, kept until the next build.
  void Build(const Camera& camera);
  const std::vector<Quad>& quads() const { return quads_; }
  // The drawer: builds with the main camera and draws.
  void Draw(RenderDevice& device);

 private:
  World& world_;
  Renderer& renderer_;
  int hook_ = 0;
  int drawer_ = 0;
  std::vector<ParticleSystem*> live_;
  std::vector<Quad> quads_;
};

}  // namespace engine
