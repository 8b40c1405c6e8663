#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/render_device.h"

namespace engine {

class World;

// Orders of the drawers that make up a frame.
namespace DrawOrder {
constexpr int World3D = 0;
constexpr int WorldBars = 500;
constexpr int Canvas = 1000;  // plus the canvas's sorting order
constexpr int Overlay = 100000;
}  // namespace DrawOrder

// The frame's drawing, a World service (world.Service<Renderer>()). At Phase::Render it clears to the
// background, calls every drawer by ascending order (equal orders in the order added) and presents.
// Without a device nothing is drawn, which is what most tests want.
class Renderer {
 public:
  explicit Renderer(World& world);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void SetDevice(std::unique_ptr<RenderDevice> device);
  RenderDevice* device() const { return device_.get(); }

  // A drawer that clears says it clears the frame to background itself when it is the first.
  int AddDrawer(int order, std::function<void(RenderDevice&)> draw, bool clears = false);
  void RemoveDrawer(int id);
  // Whether the drawer is the frame's first, drawing right over the cleared frame.
  bool DrawsFirst(int id) const { return !drawers_.empty() && drawers_.front()->id == id; }

  // One frame's drawing; the Render hook calls it.
  void RenderFrame();
  int framesDrawn() const { return frames_; }

  Color background = Color::Black();
  // When set, the last frame drawn is kept and written here as a PNG: by WriteScreenshot, or when
  // the renderer goes away if it was not written since.
  std::filesystem::path screenshotPath;
  bool WriteScreenshot();

 private:
  struct Drawer {
    int id;
    int order;
    std::function<void(RenderDevice&)> draw;
    bool clears = false;
    bool removed = false;
  };

  World& world_;
  int hook_ = 0;
  std::unique_ptr<RenderDevice> device_;
  std::vector<std::shared_ptr<Drawer>> drawers_;
  int nextId_ = 1;
  int frames_ = 0;
  std::vector<uint32_t> lastFrame_;
  int lastWidth_ = 0;
  int lastHeight_ = 0;
  bool lastFrameWritten_ = true;
};

}  // namespace engine
