#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/life.h"
#include "engine/fx/particle_desc.h"
#include "engine/math/vector.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

class RectTransform;

// A burst of particles on a UI canvas (coins and gems flying into their counters, confetti). It is
// a graphic, so the canvas draws it in hierarchy order, tinted by its colour and its canvas groups;
// it takes no pointer hits. Particles live in this object's local space, in canvas units.
//
// With a target (a rectangle's centre or a screen point) each particle scatters outward and curves
// in to the target, arriving at the end of its lifetime, which fires onParticleArrived once for it;
// particles that land in the same frame are reported in order of arrival. Without a target they fly
// freely under gravity and fade out. Stepped in Update with the scaled delta unless told otherwise.
class UIParticleBurst : public Graphic {
 public:
  UIParticleBurst() { raycastTarget = false; }

  // The key by which other components find a burst.
  std::string id;

  int count = 10;                 // particles per play
  MinMax lifetime{0.8f, 1.2f};    // seconds until arrival (or until gone, without a target)
  MinMax startSpeed{400, 900};    // canvas units per second, outward
  MinMax startSize{48, 64};       // canvas units
  float spreadAngle = 360;        // degrees of the outward fan, centred on straight up
  float endSizeScale = 1;         // size multiplier at the end of a particle's life
  float gravity = 0;              // canvas units per second squared, down; free flight only
  bool fadeOut = true;            // free flight only: alpha falls to 0 over the life
  bool useUnscaledTime = false;
  std::string spriteName = "circle";  // a SpriteLibrary name

  // Where particles fly. A rectangle is followed while it lives (it may move or scroll); once it is
  // gone, particles keep to its last place.
  void SetTarget(const RectTransform& target);
  void SetTarget(Vector2 screenPoint);
  void ClearTarget();
  bool hasTarget() const { return targetKind_ != TargetKind::None; }

  // Called with the particle's index within its play (0 .. count-1).
  std::function<void(int particleIndex)> onParticleArrived;

  // Emits count particles now from the centre of this rectangle, of another one, or of a screen point.
  void Play();
  void Play(const RectTransform& over);
  void PlayAt(Vector2 screenPoint);
  // Removes every particle; none of them reports an arrival.
  void Clear();
  bool IsAlive() const { return !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  int arrivedCount() const { return arrived_; }

  struct Particle {
    int index = 0;
    bool homing = false;  // flies to the target
    Vector2 origin, control, velocity, position;
    float age = 0, lifetime = 1, size = 1;
    double arrivalTime = 0;  // on the burst's clock
  };
  const std::vector<Particle>& particles() const { return particles_; }
  // The target in local space now (the last known place once a rectangle is gone).
  std::optional<Vector2> LocalTarget();

  // Advances the particles by seconds: what Update does with the frame's delta.
  void Simulate(float seconds);

  void Update() override;
  void OnDisable() override;
  void Draw(UiDrawContext& ctx) override;
  bool HitTest(Vector2) const override { return false; }

 private:
  enum class TargetKind { None, Rect, Screen };
  void Emit(Vector2 localOrigin);
  Vector2 ToLocal(Vector3 world) const;

  std::vector<Particle> particles_;
  TargetKind targetKind_ = TargetKind::None;
  Handle<RectTransform> targetRect_;
  Vector2 targetScreen_;
  std::optional<Vector2> lastTarget_;
  double clock_ = 0;
  int arrived_ = 0;
  Sprite sprite_;
  std::string spriteResolved_;
  bool hasSprite_ = false;
};

}  // namespace engine
