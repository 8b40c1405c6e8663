// The navigation bytes. The harness writes a valid header and checksum over the input, so the
// fuzzer works on the graphs rather than on the checksum; what loads answers queries and
// serialises back to the same bytes.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzInput.h"
#include "engine/nav/nav_cache.h"

namespace {
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  using namespace engine;
  std::string error;
  // Raw, as a file on disk could hold them.
  LoadNavGraphs(std::span(data, size), error);
  if (size < nav_cache::kHeaderBytes) return 0;
  std::vector<uint8_t> b(data, data + size);
  b.resize(size + 4);
  std::memcpy(b.data(), nav_cache::kMagic, 4);
  PutU32(b, 4, nav_cache::kVersion);
  PutU32(b, 8, static_cast<uint32_t>(size - nav_cache::kHeaderBytes));
  PutU32(b, size, nav_cache::Checksum(std::span(b).first(size)));
  auto graphs = LoadNavGraphs(b, error);
  if (!graphs) return 0;
  std::vector<const NavGraph*> list;
  for (NavGraph& g : *graphs) {
    g.Relabel();
    float x = g.origin().x + g.width() * g.cellSize() * 0.5f, z = g.origin().y + g.height() * g.cellSize() * 0.5f;
    int a = g.Nearest({x, 0, z});
    int c = g.Nearest({-1e30f, 0, 1e30f}, NearestConstraint::Walkable(1e30f));
    g.IsPathPossible(a, c);
    g.LineOfSight({x, 0, z}, {x + 3e9f, 0, z - 3e9f});
    g.LineOfSight({std::nanf(""), 0, z}, {x, 0, z});
    list.push_back(&g);
  }
  auto again = SerializeNavGraphs(list, *nav_cache::Source(b));
  if (again != b) std::abort();
  return 0;
}
