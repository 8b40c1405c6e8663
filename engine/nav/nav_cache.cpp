/*
 * Turns navigation graphs into one block of bytes and back. Writing goes front to back, header,
 * graphs, checksum, with the payload size patched in once it is known. Loading settles the frame
 * first, that is size, magic, version, exact length and checksum, and then reads the graphs one by
 * one, checking their fields before a NavGraph is made from them. The single-graph methods of
 * NavGraph go through the same two functions.
 */
#include "engine/nav/nav_cache.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fmt/format.h>

namespace engine {

namespace {

// Grids larger than this are not something a map tool bakes; a size past it means a broken cache.
constexpr uint32_t kMaxSide = 1 << 14;
// Cell sizes and origins a baked map can have; outside them the grid arithmetic loses its meaning.
constexpr float kMinCell = 1e-3f, kMaxCell = 1e3f, kMaxOrigin = 1e6f;
// The fewest bytes a graph can take: an empty name, the grid's five numbers and no cells.
constexpr size_t kMinGraphBytes = 2 + 5 * 4;

// Shifting puts the low byte first whatever the machine's own order: 0x01020304 is written as 04
// 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutF32(std::vector<uint8_t>& out, float v) { PutU32(out, std::bit_cast<uint32_t>(v)); }

// Reads forward through the payload; every read says whether the bytes were there.
struct Reader {
  std::span<const uint8_t> bytes;
  size_t at = 0;
  // The subtraction is unsigned, so at must not pass the end; the reads keep to that by advancing
  // just after this test succeeds.
  bool Has(size_t n) const { return bytes.size() - at >= n; }
  bool U16(uint16_t& v) {
    if (!Has(2)) return false;
    v = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
    at += 2;
    return true;
  }
  bool U32(uint32_t& v) {
    if (!Has(4)) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    at += 4;
    return true;
  }
  bool F32(float& v) {
    uint32_t u;
    if (!U32(u)) return false;
    v = std::bit_cast<float>(u);
    return true;
  }
};

}  // namespace

uint32_t nav_cache::Checksum(std::span<const uint8_t> bytes) {
  uint32_t h = 2166136261u;
  for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
  return h;
}

// Looks at the header alone. Length and checksum are not examined, so a returned value does not
// mean that LoadNavGraphs would accept the bytes.
std::optional<uint32_t> nav_cache::Source(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, 4) != 0) return std::nullopt;
  Reader head{bytes, 4};
  uint32_t version = 0, source = 0;
  head.U32(version);
  if (version != kVersion) return std::nullopt;
  head.at = 16;
  head.U32(source);
  return source;
}

// Writes the baked ground but not cover or area labels, which FromCells sets up afresh on loading.
std::vector<uint8_t> SerializeNavGraphs(std::span<const NavGraph* const> graphs, uint32_t source) {
  std::vector<uint8_t> out(nav_cache::kMagic, nav_cache::kMagic + 4);
  PutU32(out, nav_cache::kVersion);
  PutU32(out, 0);  // payload size, filled below
  PutU32(out, static_cast<uint32_t>(graphs.size()));
  PutU32(out, source);
  for (const NavGraph* g : graphs) {
    const std::string& name = g->name();
    // The length field has 16 bits, so a longer name is cut to its first 65535 bytes; field and
    // copy use the same len and stay in step.
    size_t len = std::min<size_t>(name.size(), 0xFFFF);
    out.push_back(static_cast<uint8_t>(len));
    out.push_back(static_cast<uint8_t>(len >> 8));
    out.insert(out.end(), name.begin(), name.begin() + len);
    PutF32(out, g->cellSize());
    PutF32(out, g->origin().x);
    PutF32(out, g->origin().y);
    PutU32(out, static_cast<uint32_t>(g->width()));
    PutU32(out, static_cast<uint32_t>(g->height()));
    out.insert(out.end(), g->groundCells().begin(), g->groundCells().end());
  }
  // Counts the graph bytes alone, since the checksum is not there yet. One graph with a 3-byte
  // name on a 2 x 2 grid gives 2 + 3 + 20 + 4 = 29, and 53 bytes in all.
  uint32_t payload = static_cast<uint32_t>(out.size() - nav_cache::kHeaderBytes);
  for (int i = 0; i < 4; ++i) out[8 + i] = static_cast<uint8_t>(payload >> (8 * i));
  // Has to follow the size patch, because the checksum covers the header too.
  PutU32(out, nav_cache::Checksum(out));
  return out;
}

std::optional<std::vector<NavGraph>> LoadNavGraphs(std::span<const uint8_t> bytes, std::string& error) {
  auto fail = [&](std::string why) {
    error = "navigation cache: " + why;
    return std::nullopt;
  };
  if (bytes.size() < nav_cache::kHeaderBytes)
    return fail(fmt::format("truncated: {} bytes, shorter than the {}-byte header", bytes.size(),
                            nav_cache::kHeaderBytes));
  if (std::memcmp(bytes.data(), nav_cache::kMagic, 4) != 0) return fail("bad magic, not a navigation cache");
  Reader head{bytes, 4};
  uint32_t version = 0, payload = 0, count = 0;
  head.U32(version), head.U32(payload), head.U32(count);
  if (version != nav_cache::kVersion)
    return fail(fmt::format("format version {} but this build reads version {}; bake the map again", version,
                            nav_cache::kVersion));
  // Widened before the sum so that a payload near 2^32 does not wrap where size_t has 64 bits.
  size_t expected = nav_cache::kHeaderBytes + static_cast<size_t>(payload) + 4;
  if (bytes.size() < expected)
    return fail(fmt::format("truncated: {} bytes where the header announces {}", bytes.size(), expected));
  if (bytes.size() > expected)
    return fail(fmt::format("{} trailing bytes after the announced {}", bytes.size() - expected, expected));
  Reader tail{bytes, expected - 4};
  uint32_t stored = 0;
  tail.U32(stored);
  uint32_t computed = nav_cache::Checksum(bytes.first(expected - 4));
  if (stored != computed)
    return fail(fmt::format("checksum mismatch (stored {:08x}, computed {:08x}): the cache is corrupt", stored,
                            computed));

  // Ends before the checksum, so no graph can read into it. It starts at the same byte as bytes,
  // which lets r.at index both.
  Reader r{bytes.first(expected - 4), nav_cache::kHeaderBytes};
  // The count is checked before anything is reserved for it.
  if (count > static_cast<uint32_t>(kMaxGraphs))
    return fail(fmt::format("{} graphs, more than the {} graph slots", count, kMaxGraphs));
  if (count * kMinGraphBytes > payload)
    return fail(fmt::format("{} graphs announced but only {} payload bytes", count, payload));
  std::vector<NavGraph> graphs;
  graphs.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t len = 0;
    if (!r.U16(len) || !r.Has(len)) return fail(fmt::format("graph {} is cut short in its name", i));
    std::string name(reinterpret_cast<const char*>(bytes.data() + r.at), len);
    r.at += len;
    float cell = 0, ox = 0, oz = 0;
    uint32_t w = 0, h = 0;
    if (!r.F32(cell) || !r.F32(ox) || !r.F32(oz) || !r.U32(w) || !r.U32(h))
      return fail(fmt::format("graph '{}' is cut short in its grid size", name));
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(cell >= kMinCell && cell <= kMaxCell))
      return fail(fmt::format("graph '{}' has a bad cell size {}", name, cell));
    if (!(std::fabs(ox) <= kMaxOrigin && std::fabs(oz) <= kMaxOrigin))
      return fail(fmt::format("graph '{}' has its origin ({}, {}) too far out", name, ox, oz));
    if (w > kMaxSide || h > kMaxSide) return fail(fmt::format("graph '{}' has a bad grid size {} x {}", name, w, h));
    // At most 2^14 · 2^14 = 2^28 cells, and they must be present before a vector of that size is
    // made.
    size_t cells = static_cast<size_t>(w) * h;
    if (!r.Has(cells)) return fail(fmt::format("graph '{}' is cut short in its cells", name));
    std::vector<uint8_t> ground(bytes.begin() + r.at, bytes.begin() + r.at + cells);
    r.at += cells;
    for (uint8_t v : ground)
      if (v > 1) return fail(fmt::format("graph '{}' has a bad cell value {}", name, v));
    for (auto& g : graphs)
      if (g.name() == name) return fail(fmt::format("graph '{}' appears twice", name));
    graphs.push_back(NavGraph::FromCells(std::move(name), cell, {ox, oz}, static_cast<int>(w),
                                         static_cast<int>(h), std::move(ground)));
  }
  // A graph count lower than the payload holds would pass the checks above and is caught here.
  if (r.at != r.bytes.size()) return fail(fmt::format("{} unread bytes after the last graph", r.bytes.size() - r.at));
  return graphs;
}

std::vector<uint8_t> NavGraph::Serialize() const {
  const NavGraph* self = this;
  return SerializeNavGraphs(std::span(&self, 1));
}

// An empty cache or one with several graphs fails here even though LoadNavGraphs accepted it, with
// error set anew.
std::optional<NavGraph> NavGraph::Load(std::span<const uint8_t> bytes, std::string& error) {
  auto graphs = LoadNavGraphs(bytes, error);
  if (!graphs) return std::nullopt;
  if (graphs->size() != 1) {
    error = fmt::format("navigation cache: holds {} graphs where one was expected", graphs->size());
    return std::nullopt;
  }
  return std::move(graphs->front());
}

}  // namespace engine
