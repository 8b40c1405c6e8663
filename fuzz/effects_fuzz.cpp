// The effect list reader.
#include "FuzzInput.h"
#include "engine/fx/effect_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Quiet();
  // Bytes that are not JSON end the run here, so ReadEffects sees only parsed documents.
  auto j = fuzz::Parse(data, size);
  if (!j) return 0;
  std::string error;
  engine::ReadEffects(*j, "fuzz.json", &error);
  return 0;
}
