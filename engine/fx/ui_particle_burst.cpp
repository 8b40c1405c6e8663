/*
 * Emits particles in bursts, moves them along closed-form paths and reports the homing ones that
 * land. Emit fixes each particle's origin, velocity, control point and lifetime; Simulate then
 * computes the position from the age instead of adding up steps, and Draw takes size and alpha
 * from the same age. Whether a particle homes is settled at emission, but the target's place is
 * looked up again on every step, so curves bend after a moving target.
 */
#include "engine/fx/ui_particle_burst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

Vector3 RectCentreInWorld(const RectTransform& rt) {
  return rt.transform().TransformPoint(Vector3(rt.rect().center()));
}

// Quadratic Bezier: leaves a toward c, lands on b.
Vector2 Curve(Vector2 a, Vector2 c, Vector2 b, float u) {
  // The curve starts with slope 2(c - a) per unit of u, so a control point half a lifetime of
  // travel away gives exactly the start speed.
  float v = 1 - u;
  return a * (v * v) + c * (2 * u * v) + b * (u * u);
}

}  // namespace

void UIParticleBurst::SetTarget(const RectTransform& target) {
  targetKind_ = TargetKind::Rect;
  targetRect_ = Handle<RectTransform>(const_cast<RectTransform*>(&target));
  // Forget the old target's place, or a new rectangle that goes away before its first lookup would
  // send particles there.
  lastTarget_.reset();
}

void UIParticleBurst::SetTarget(Vector2 screenPoint) {
  targetKind_ = TargetKind::Screen;
  targetRect_.Reset();
  targetScreen_ = screenPoint;
  lastTarget_.reset();
}

void UIParticleBurst::ClearTarget() {
  targetKind_ = TargetKind::None;
  targetRect_.Reset();
  lastTarget_.reset();
}

Vector2 UIParticleBurst::ToLocal(Vector3 world) const {
  return static_cast<Vector2>(transform().InverseTransformPoint(world));
}

std::optional<Vector2> UIParticleBurst::LocalTarget() {
  switch (targetKind_) {
    case TargetKind::None:
      return std::nullopt;
    case TargetKind::Screen:
      // A canvas's world space is screen pixels.
      return ToLocal({targetScreen_.x, targetScreen_.y, 0});
    case TargetKind::Rect:
      // Refreshed on each lookup while the rectangle lives. Afterwards the stored place is
      // returned, which is empty if the rectangle was never resolved.
      if (RectTransform* rt = targetRect_.Get()) lastTarget_ = ToLocal(RectCentreInWorld(*rt));
      return lastTarget_;
  }
  return std::nullopt;
}

void UIParticleBurst::Play() { Emit(rectTransform().rect().center()); }

void UIParticleBurst::Play(const RectTransform& over) { Emit(ToLocal(RectCentreInWorld(over))); }

void UIParticleBurst::PlayAt(Vector2 screenPoint) { Emit(ToLocal({screenPoint.x, screenPoint.y, 0})); }

void UIParticleBurst::Clear() { particles_.clear(); }

void UIParticleBurst::Emit(Vector2 origin) {
  Random& r = world().random();
  // One lookup decides for the whole play, and it also records a rectangle's place before any step
  // is taken.
  bool homing = LocalTarget().has_value();
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.index = i;
    p.homing = homing;
    // A negative sample becomes 0, and such a particle ends on the next step.
    p.lifetime = std::max(0.0f, lifetime.Sample(r));
    float speed = startSpeed.Sample(r);
    p.size = startSize.Sample(r);
    float half = spreadAngle * 0.5f;
    // 90 degrees is straight up, so a spread of 60 gives angles from 60 to 120.
    float angle = (90 + r.Range(-half, half)) * Mathf::Deg2Rad;
    p.velocity = Vector2{std::cos(angle), std::sin(angle)} * speed;
    p.origin = p.position = origin;
    // The curve's control point: leaving the origin at the start speed.
    p.control = origin + p.velocity * (p.lifetime * 0.5f);
    // An absolute time makes plays comparable: 0.9 seconds started at clock 2.0 lands at 2.9,
    // ahead of 1.5 seconds started at 1.5.
    p.arrivalTime = clock_ + p.lifetime;
    particles_.push_back(p);
  }
}

void UIParticleBurst::Simulate(float dt) {
  // The clock stands still while no particle is alive, which is harmless because arrival times are
  // only compared with each other.
  if (!(dt > 0) || particles_.empty()) return;
  clock_ += dt;
  std::optional<Vector2> target = LocalTarget();
  std::vector<Particle> landed;
  std::erase_if(particles_, [&](Particle& p) {
    p.age += dt;
    if (p.age >= p.lifetime) {
      if (p.homing) landed.push_back(p);
      return true;
    }
    float u = p.lifetime > 0 ? p.age / p.lifetime : 1;
    // If the target was cleared in flight, the particle's own control point serves as the end of
    // its curve, and it still counts as landed.
    if (p.homing)
      p.position = Curve(p.origin, p.control, target.value_or(p.control), u);
    else
      p.position = p.origin + p.velocity * p.age + Vector2{0, -gravity} * (0.5f * p.age * p.age);
    return false;
  });
  // Listeners run last, on a list of their own: one may play the burst again.
  std::stable_sort(landed.begin(), landed.end(), [](const Particle& a, const Particle& b) {
    return a.arrivalTime < b.arrivalTime;
  });
  for (const Particle& p : landed) {
    // Counted before the call, so a listener that reads arrivedCount finds its own particle
    // included.
    ++arrived_;
    if (onParticleArrived) onParticleArrived(p.index);
  }
}

void UIParticleBurst::Update() {
  Simulate(useUnscaledTime ? world().time().unscaledDeltaTime() : world().time().deltaTime());
}

void UIParticleBurst::OnDisable() { particles_.clear(); }

void UIParticleBurst::Draw(UiDrawContext& ctx) {
  if (particles_.empty()) return;
  // The lookup is repeated only when the name changes; hasSprite_ forces it on the first draw
  // whatever the name is.
  if (!hasSprite_ || spriteResolved_ != spriteName) {
    sprite_ = world().Service<SpriteLibrary>().Get(spriteName);
    spriteResolved_ = spriteName;
    hasSprite_ = true;
  }
  Color base = DrawColor(ctx);
  const Texture* texture = sprite_ ? &sprite_.texture : nullptr;
  for (const Particle& p : particles_) {
    float u = p.lifetime > 0 ? Mathf::Clamp01(p.age / p.lifetime) : 1;
    float s = p.size * Mathf::Lerp(1, endSizeScale, u);
    Color c = base;
    // Homing particles keep their full alpha up to the target.
    if (!p.homing && fadeOut) c.a *= 1 - u;
    ctx.DrawQuad({p.position.x - s / 2, p.position.y - s / 2, s, s}, c, texture, sprite_.uv);
  }
}

}  // namespace engine
