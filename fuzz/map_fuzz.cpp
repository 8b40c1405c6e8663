// The map loader and its rules, then the bake of what it accepted.
#include "FuzzInput.h"
#include "Gameplay/Hexagon/Map/MapData.h"
#include "Gameplay/Hexagon/Map/MapNavigation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  auto j = fuzz::Parse(data, size);
  if (!j) return 0;
  auto map = Quorvane::MapData::FromJson(*j, "fuzz.json");
  if (!map) return 0;
  map->AllProblems();
  if (!map->LoadProblems().empty() || map->Tiles.size() > 400) return 0;
  auto bytes = Quorvane::MapNavigation::Bake(*map);
  Quorvane::MapNavigation::Mismatch(*map, bytes);
  return 0;
}
