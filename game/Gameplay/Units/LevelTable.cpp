/*
 * Brings a level into the bounds of a per-level table and logs when it had to, backing the
 * header's templates.
 */
#include "Gameplay/Units/LevelTable.h"

#include "engine/core/log.h"

namespace Quorvane {

int LevelTable::Clamp(int level, size_t entries, std::string_view owner, std::string_view field) {
  // With 3 entries, level 7 gives 2 and level -1 gives 0. No entries also gives 0, which is no
  // valid index, so At tests for an empty table first.
  const int last = entries == 0 ? 0 : static_cast<int>(entries) - 1;
  if (level >= 0 && level <= last) return level;
  const int clamped = level < 0 ? 0 : last;
  engine::Log::Warning("[Units] {0}: level {1} is out of range of {2} ({3} entries); using level {4}", owner, level,
                       field, entries, clamped);
  return clamped;
}

void LevelTable::Empty(std::string_view owner, std::string_view field) {
  engine::Log::Error("[Units] {0}: {1} has no entries", owner, field);
}

}  // namespace Quorvane
