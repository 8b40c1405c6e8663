#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/nav/nav_graph.h"

namespace engine {

// The baked navigation bytes of a map: every graph's grid and ground cells.
//
//   "QNAV"  u32 version  u32 payload bytes  u32 graph count  u32 source
//   per graph: u16 name length, name, f32 cell size, f32 origin x, f32 origin z, u32 width, u32 height,
//              width·height ground bytes (0 or 1)
//   u32 FNV-1a of everything before it
//
// Numbers are little-endian. The source is the baker's hash of what the graphs were baked from
// (a map's tile layout), so bytes baked for another map can be told apart.
namespace nav_cache {
inline constexpr uint32_t kVersion = 2;
inline constexpr char kMagic[4] = {'Q', 'N', 'A', 'V'};
inline constexpr size_t kHeaderBytes = 20;
uint32_t Checksum(std::span<const uint8_t> bytes);
// The source field of a cache of this version; nothing when the header is not one.
std::optional<uint32_t> Source(std::span<const uint8_t> bytes);
}  // namespace nav_cache

std::vector<uint8_t> SerializeNavGraphs(std::span<const NavGraph* const> graphs, uint32_t source = 0);
// The graphs in the cache, or nothing with error saying what is wrong with the bytes.
std::optional<std::vector<NavGraph>> LoadNavGraphs(std::span<const uint8_t> bytes, std::string& error);

}  // namespace engine
