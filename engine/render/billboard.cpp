/*
 * Projects the live billboards to screen points and paints them back to front. Components join the
 * shared list when enabled and leave it when disabled; the drawer registered with the renderer
 * walks that list with the current main camera and hands each billboard its point and the zoom. A
 * bar first turns those two values into rectangles and only then fills them, so its layout can be
 * worked out without a device.
 */
#include "engine/render/billboard.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace engine {

Vector3 Billboard::anchor() const { return transform().position() + offset; }

void Billboard::OnEnable() { world().Service<Billboards>().Add(*this); }
void Billboard::OnDisable() { world().Service<Billboards>().Remove(*this); }

WorldBar::Layout WorldBar::LayoutAt(Vector2 p, float ppu) const {
  Layout l;
  Vector2 px = size * ppu;
  l.background = {p.x - px.x / 2, p.y - px.y / 2, px.x, px.y};
  // Capped at half the shorter side, so the padding cannot outgrow a tiny bar. The default 4 x 0.5
  // bar at 10 pixels per unit is 40 x 5 pixels, with pad 0.8 and an inner width of 38.4.
  float pad = std::min(padding * ppu, std::min(px.x, px.y) / 2);
  float inner = std::max(0.0f, px.x - 2 * pad);
  l.fill = {l.background.x + pad, l.background.y + pad, inner * std::clamp(fill, 0.0f, 1.0f),
            std::max(0.0f, px.y - 2 * pad)};
  if (showLabel) {
    Vector2 box = labelSize * ppu;
    // Centred on the bar's left end, so it overlaps the start of the bar like a badge.
    l.labelFrame = {l.background.x - box.x / 2, p.y - box.y / 2, box.x, box.y};
    l.labelBox = {l.labelFrame.x + pad, l.labelFrame.y + pad, std::max(0.0f, box.x - 2 * pad),
                  std::max(0.0f, box.y - 2 * pad)};
    if (label && label.width() > 0 && label.height() > 0) {
      // The smaller ratio fits both sides: a 20 x 10 texture in a 10 x 10 box gets 0.5 and is
      // drawn 10 x 5.
      float s = std::min(l.labelBox.width / label.width(), l.labelBox.height / label.height());
      float w = label.width() * s, h = label.height() * s;
      Vector2 c = l.labelBox.center();
      l.label = {c.x - w / 2, c.y - h / 2, w, h};
    }
  }
  return l;
}

void WorldBar::DrawBillboard(RenderDevice& device, Vector2 screenPoint, float pixelsPerUnit) {
  Layout l = LayoutAt(screenPoint, pixelsPerUnit);
  device.FillRect(l.background, backgroundColor);
  if (l.fill.width > 0) device.FillRect(l.fill, fillColor);
  if (!showLabel) return;
  device.FillRect(l.labelFrame, labelFrame);
  device.FillRect(l.labelBox, labelBackground);
  if (label && l.label.width > 0) device.DrawTexture(label, l.label, {0, 0, 1, 1}, labelTint);
}

Billboards::Billboards(World& world) : world_(world), renderer_(world.Service<Renderer>()) {
  drawer_ = renderer_.AddDrawer(DrawOrder::WorldBars, [this](RenderDevice& d) {
    if (Camera* c = Camera::main(world_)) Draw(d, *c);
  });
}

// The drawer's callback captures this object, so it must be withdrawn before the object goes.
Billboards::~Billboards() { renderer_.RemoveDrawer(drawer_); }

void Billboards::Add(Billboard& b) {
  if (std::find(live_.begin(), live_.end(), &b) == live_.end()) live_.push_back(&b);
}

void Billboards::Remove(Billboard& b) { std::erase(live_, &b); }

void Billboards::Draw(RenderDevice& device, const Camera& camera) {
  Matrix4x4 toScreen = camera.worldToScreenMatrix();
  float ppu = camera.pixelsPerUnit();
  frame_.clear();
  for (Billboard* b : live_) {
    Vector3 s = toScreen.MultiplyPoint3x4(b->anchor());
    if (s.z < camera.nearClipPlane || s.z > camera.farClipPlane) continue;
    frame_.push_back({s.z, {s.x, s.y}, b});
  }
  // Billboards at equal depth keep their order in live_, so overlapping bars do not swap from
  // frame to frame.
  std::stable_sort(frame_.begin(), frame_.end(), [](const Entry& a, const Entry& b) { return a.depth > b.depth; });
  // Destroys wait for the end of the frame, so every entry stays valid while drawing.
  for (const Entry& e : frame_) e.billboard->DrawBillboard(device, e.point, ppu);
}

}  // namespace engine
