/*
 * Runs a World at a fixed time step for tests, with a data folder of its own, file writes done
 * inline and opened URLs collected in a list. Tests advance it frame by frame and feed it pointer
 * input.
 */
#include "engine/testing/harness.h"

#include <cmath>
#include <random>

#include "engine/core/file_writer.h"

namespace engine::testing {

namespace {
std::filesystem::path MakeTempDir() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto p = std::filesystem::temp_directory_path() / ("quorvane-test-" + std::to_string(rd()));
    // False when the name is already taken, so another random one is tried.
    if (std::filesystem::create_directory(p)) return p;
  }
  return std::filesystem::temp_directory_path();
}
}  // namespace

Harness::Harness(double step) : step_(step) {
  log_ = std::make_unique<LogCapture>();
  dataDir_ = MakeTempDir();
  world_ = std::make_unique<World>();
  world_->time().setFixedStep(step);
  world_->application().setPersistentDataPath(dataDir_);
  // Files are on disk when a save returns, so tests can read them back at once.
  world_->Service<FileWriter>().SetInline(true);
  world_->application().setUrlOpener([this](const std::string& url) { urls_.push_back(url); });
  input_ = &world_->Service<Input>();
}

Harness::~Harness() {
  // The world goes first, while its data folder still exists.
  world_.reset();
  std::error_code ec;
  // The prefix check spares the shared temp directory, which MakeTempDir returns after 100 failed
  // attempts.
  if (dataDir_.filename().string().rfind("quorvane-test-", 0) == 0) std::filesystem::remove_all(dataDir_, ec);
}

void Harness::Step(int frames) {
  for (int i = 0; i < frames; ++i) world_->Step();
}

bool Harness::StepUntil(const std::function<bool()>& pred, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    world_->Step();
  }
  // Sees the effect of the last step.
  return pred();
}

// The small subtraction absorbs rounding: a quotient of 3.0000000000000004 gives 3 frames, not 4.
int Harness::FramesFor(double seconds) const { return static_cast<int>(std::ceil(seconds / step_ - 1e-9)); }

// Press and release each get a frame, so a tap advances the world by two.
void Harness::Tap(Vector2 screen) {
  input_->PointerDown(screen);
  Step();
  input_->PointerUp(screen);
  Step();
}

}  // namespace engine::testing
