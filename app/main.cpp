// The program: a portrait window (or a headless run) driving the game's frame loop.
#include <SDL.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Scenes/GameLauncher.h"
#include "engine/audio/audio_system.h"
#include "engine/core/file_writer.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/sdl_events.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"

namespace {

constexpr const char* kUsage =
    "usage: quorvane [--headless] [--frames N] [--seed S] [--data-dir DIR] [--screenshot FILE]\n"
    "                [--autoplay] [--scene NAME]\n";

struct Options {
  bool headless = false;
  bool help = false;
  long long frames = -1;  // run until the window closes
  // A run without --seed still gets this fixed seed, so it does not vary from launch to launch.
  unsigned long long seed = 0x5eed;
  std::string dataDir;
  std::string screenshot;
  Quorvane::LaunchOptions launch;
};

// Accepts text only if the whole of it is a base-10 number that fits T. from_chars takes no
// leading space or plus sign, and no minus for an unsigned T, so "--seed -1" is refused.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  // Parsing stops at the first character that doesn't fit: "12x" yields 12 with end at the x, so
  // the end check is what rejects it. Empty or overflowing text sets ec and leaves out unchanged.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Returns an error message, or nothing when the flags are good.
std::optional<std::string> Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the next argument as the value, whatever it looks like, and advances i so that the
    // loop doesn't read it again as a flag.
    auto value = [&](std::string_view flag) -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      (void)flag;
      return std::string_view(argv[++i]);
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autoplay") {
      o.launch.autoplay = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--frames" || a == "--seed" || a == "--data-dir" || a == "--screenshot" || a == "--scene") {
      auto v = value(a);
      if (!v) return std::string(a) + " needs a value";
      if (a == "--frames") {
        // Negative counts are refused, which keeps -1 as the mark for "no limit".
        if (!ParseNumber(*v, o.frames) || o.frames < 0) return "--frames takes a whole number of frames, not '" + std::string(*v) + "'";
      } else if (a == "--seed") {
        if (!ParseNumber(*v, o.seed)) return "--seed takes a whole number, not '" + std::string(*v) + "'";
      } else if (a == "--data-dir") {
        o.dataDir = *v;
      } else if (a == "--screenshot") {
        o.screenshot = *v;
      } else {
        o.launch.scene = *v;
      }
    } else {
      return "unknown flag '" + std::string(a) + "'";
    }
  }
  return std::nullopt;
}

}  // namespace

// Returns 0 on success or help, 2 when the flags, data folder or launch fail, and 1 when the
// window or screenshot fails.
int main(int argc, char** argv) {
  Options opt;
  if (auto error = Parse(argc, argv, opt)) {
    std::fprintf(stderr, "quorvane: %s\n%s", error->c_str(), kUsage);
    return 2;
  }
  // Checked after the whole command line has parsed, so a bad flag beside --help still ends in the
  // error above.
  if (opt.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }

  engine::World world;
  world.random().Seed(opt.seed);
  if (!opt.dataDir.empty()) {
    std::error_code ec;
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is no error.
    std::filesystem::create_directories(opt.dataDir, ec);
    if (ec) {
      std::fprintf(stderr, "quorvane: cannot use data folder '%s': %s\n", opt.dataDir.c_str(), ec.message().c_str());
      return 2;
    }
    world.application().setPersistentDataPath(opt.dataDir);
  }
  // scripts/killtest names a ledger of every save written; a player's run never sets it.
  if (const char* ledger = std::getenv("QUORVANE_WRITE_LEDGER"); ledger && *ledger)
    world.Service<engine::FileWriter>().SetLedger(ledger);
  world.Service<engine::Input>();
  auto& renderer = world.Service<engine::Renderer>();

  std::unique_ptr<engine::SdlEvents> events;
  if (opt.headless) {
    // 1/64 s is exact in binary (0.015625), so 64 steps make exactly one second.
    world.time().setFixedStep(1.0 / 64);
    world.application().setUrlOpener([](const std::string& url) { engine::Log::Info("Would open {0}", url); });
    if (!opt.screenshot.empty()) renderer.SetDevice(engine::RenderDevice::CreateHeadless(540, 960));
  } else {
    auto device = engine::RenderDevice::CreateWindow("Quorvane", 540, 960);
    if (!device) {
      std::fprintf(stderr, "quorvane: no window could be opened: %s\n", SDL_GetError());
      return 1;
    }
    world.Service<engine::AudioSystem>().OpenDevice();
    // Taken before the move below empties device; the object stays at the same address, so the
    // callbacks can keep using it.
    engine::RenderDevice* dev = device.get();
    renderer.SetDevice(std::move(device));
    events = std::make_unique<engine::SdlEvents>(
        world, [dev] { return engine::Vector2(float(dev->width()), float(dev->height())); },
        [dev] {
          // Converts pixels to points: 1080 pixels at 2 pixels per point give 540.
          float ppp = dev->pixelsPerPoint();
          return engine::Vector2(dev->width() / ppp, dev->height() / ppp);
        });
  }

  // The last frame drawn is kept and written at the end.
  if (!opt.screenshot.empty()) renderer.screenshotPath = opt.screenshot;

  if (!Quorvane::GameLauncher::Launch(world, opt.launch)) return 2;

  // Read after the launch, so its loading time stays out of the first frame's step.
  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  for (long long frame = 0; opt.frames < 0 || frame < opt.frames; ++frame) {
    // events is null in a headless run, so there only the --frames limit ends the loop.
    if (events && !events->Pump()) break;
    if (opt.headless) {
      // The fixed step alone drives a headless run, so it replays from its seed.
      world.Step();
      continue;
    }
    Uint64 now = SDL_GetPerformanceCounter();
    world.Step(static_cast<double>(now - last) / freq);
    // Keeps the frame's start, not its end, so the next step also covers the delay below.
    last = now;
    // Keep to the target frame rate when the display does not pace us.
    int fps = world.time().targetFrameRate();
    if (fps > 0) {
      double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
      double budget = 1.0 / fps;
      // At 60 fps the budget is about 16.67 ms; a frame that took 10 ms sleeps 6 ms, as the cast
      // drops the fraction.
      if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
  }
  if (!opt.screenshot.empty() && !renderer.WriteScreenshot()) {
    std::fprintf(stderr, "quorvane: the screenshot could not be written to '%s'\n", opt.screenshot.c_str());
    return 1;
  }
  return 0;
}
