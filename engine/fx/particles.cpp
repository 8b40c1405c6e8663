/*
 * Steps the registered particle systems from a late-update phase hook and turns their particles
 * into screen rectangles inside a drawer callback. Systems are held by address, so each has to be
 * removed before it is destroyed. Draw rebuilds the quads with the main camera before drawing
 * them, so they show whatever the latest step left behind.
 */
#include "engine/fx/particles.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/fx/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"

namespace engine {

Particles::Particles(World& world) : world_(world), renderer_(world.Service<Renderer>()) {
  hook_ = world_.AddPhaseHook(Phase::LateUpdate, [this] { Step(world_.time().deltaTime()); });
  drawer_ = renderer_.AddDrawer(DrawOrder::World3D + kDrawOrder, [this](RenderDevice& d) { Draw(d); });
}

Particles::~Particles() {
  world_.RemovePhaseHook(hook_);
  renderer_.RemoveDrawer(drawer_);
}

void Particles::Add(ParticleSystem& s) {
  if (std::find(live_.begin(), live_.end(), &s) == live_.end()) live_.push_back(&s);
}

void Particles::Remove(ParticleSystem& s) { std::erase(live_, &s); }

void Particles::Step(float seconds) {
  // Written as a negation so that NaN is refused along with zero and negative steps.
  if (!(seconds > 0)) return;
  // Stepping calls no outside code, so the list cannot change under the loop.
  for (ParticleSystem* s : live_) s->Simulate(seconds);
}

void Particles::Build(const Camera& camera) {
  quads_.clear();
  Matrix4x4 toScreen = camera.worldToScreenMatrix();
  float ppu = camera.pixelsPerUnit();
  float w = static_cast<float>(camera.pixelWidth()), h = static_cast<float>(camera.pixelHeight());
  for (ParticleSystem* s : live_) {
    if (s->particles().empty()) continue;
    const Sprite& sprite = s->sprite();
    for (const Particle& p : s->particles()) {
      Vector3 at = toScreen.MultiplyPoint3x4(s->WorldPosition(p));
      if (at.z < camera.nearClipPlane || at.z > camera.farClipPlane) continue;
      float size = s->CurrentSize(p) * ppu;
      Color c = s->CurrentColor(p);
      if (size <= 0 || c.a <= 0) continue;
      Rect r{at.x - size / 2, at.y - size / 2, size, size};
      // Only quads wholly off screen are dropped: one 20 pixels wide centred at x = -5 spans -15
      // to 5 and stays.
      if (r.xMax() < 0 || r.yMax() < 0 || r.x > w || r.y > h) continue;
      // The quad keeps the sprite's address, not a copy, so the sprite has to outlive the use of
      // the list.
      quads_.push_back({at.z, r, c, &sprite});
    }
  }
  // Stable, so particles at equal depth keep system and emission order instead of swapping places
  // between frames.
  std::stable_sort(quads_.begin(), quads_.end(), [](const Quad& a, const Quad& b) { return a.depth > b.depth; });
}

void Particles::Draw(RenderDevice& device) {
  Camera* camera = Camera::main(world_);
  if (!camera || live_.empty()) return;
  Build(*camera);
  for (const Quad& q : quads_)
    if (*q.sprite) device.DrawTexture(q.sprite->texture, q.rect, q.sprite->uv, q.color);
}

}  // namespace engine
