/*
 * Runs registered drawing callbacks against a device once per Render phase. The constructor hooks
 * RenderFrame into the world and the destructor unhooks it, so the world must outlive the
 * renderer. Drawers sit in a list sorted on insertion, which RenderFrame copies before walking it.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Renderer::Renderer(World& world) : world_(world) {
  hook_ = world_.AddPhaseHook(Phase::Render, [this] { RenderFrame(); });
}

Renderer::~Renderer() {
  // The flag starts true and turns false when a frame is captured, so nothing is attempted if none
  // was.
  if (!lastFrameWritten_ && !screenshotPath.empty()) WriteScreenshot();
  world_.RemovePhaseHook(hook_);
}

void Renderer::SetDevice(std::unique_ptr<RenderDevice> device) { device_ = std::move(device); }

int Renderer::AddDrawer(int order, std::function<void(RenderDevice&)> draw, bool clears) {
  int id = nextId_++;
  // upper_bound lands after equal orders: adding 500 to 0, 500, 1000 inserts at index 2.
  auto at = std::upper_bound(drawers_.begin(), drawers_.end(), order,
                             [](int o, const std::shared_ptr<Drawer>& d) { return o < d->order; });
  drawers_.insert(at, std::make_shared<Drawer>(Drawer{id, order, std::move(draw), clears}));
  return id;
}

void Renderer::RemoveDrawer(int id) {
  auto it = std::find_if(drawers_.begin(), drawers_.end(), [id](const auto& d) { return d->id == id; });
  if (it == drawers_.end()) return;
  (*it)->removed = true;  // a frame being drawn skips it
  // Drops only the list's reference; a running frame's copy keeps the callback alive, even one
  // removing itself.
  drawers_.erase(it);
}

void Renderer::RenderFrame() {
  if (!device_) return;
  RenderDevice& d = *device_;
  // A drawer may add or remove drawers; this frame draws the ones there at its start.
  auto frame = drawers_;
  if (frame.empty() || !frame.front()->clears)
    d.Clear(background);
  else
    d.BeginFrame();
  for (auto& drawer : frame) {
    if (drawer->removed) continue;
    int depth = d.clipDepth();
    drawer->draw(d);
    if (d.clipDepth() != depth) {
      Log::Warning("A drawer (order {0}) left {1} clips pushed", drawer->order, d.clipDepth() - depth);
      while (d.clipDepth() > depth) d.PopClip();
    }
  }
  if (!screenshotPath.empty()) {
    // Copied every frame, since any may be the last.
    lastFrame_ = d.ReadPixels();
    lastWidth_ = d.width();
    lastHeight_ = d.height();
    lastFrameWritten_ = false;
  }
  d.Present();
  ++frames_;
}

bool Renderer::WriteScreenshot() {
  if (screenshotPath.empty()) return false;
  if (lastFrame_.empty()) {
    Log::Warning("No frame was drawn for the screenshot {0}", screenshotPath.string());
    return false;
  }
  bool ok = SavePng(screenshotPath, lastWidth_, lastHeight_, lastFrame_);
  if (ok) {
    // Set only on success, so the destructor retries a failed save.
    lastFrameWritten_ = true;
    Log::Info("Screenshot written to {0}", screenshotPath.string());
  }
  return ok;
}

}  // namespace engine
