// The readers that take a file by its asset path: the arena list (which reads its brains too) and
// one brain. The input is written where the reader looks, under a scratch copy of the brains.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ArenaSystem/ArenaProps.h"
#include "FuzzInput.h"
#include "Gameplay/AI/AIBrain.h"

namespace {
namespace fs = std::filesystem;

// A scratch folder laid out like assets/, with the shipped brains beside the fuzzed file.
void Prepare() {
  static bool once = [] {
    const char* shipped = std::getenv("QUORVANE_ASSETS");
    fs::path root = fs::temp_directory_path() / ("quorvane-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(root / "assets/data/brains");
    std::error_code ec;
    if (shipped) fs::copy(fs::path(shipped) / "data/brains", root / "assets/data/brains", fs::copy_options::overwrite_existing, ec);
    fs::current_path(root);
    return true;
  }();
  (void)once;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  Prepare();
  const bool brain = size > 0 && data[0] == 'B';
  const char* file = brain ? "data/brains/Fuzz.json" : "data/FuzzArenas.json";
  std::ofstream(fs::path("assets") / file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data) + (brain ? 1 : 0), static_cast<std::streamsize>(size - (brain ? 1 : 0)));
  if (brain)
    Quorvane::AIBrain::Load(file);
  else
    Quorvane::ArenaProps::LoadAll(file);
  return 0;
}
