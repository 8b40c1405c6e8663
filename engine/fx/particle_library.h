#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/fx/effect_file.h"

namespace engine {

// A template that builds the effect: its system on the root object, each child effect on a child
// object (named after it, placed at its local position and rotation), recursively.
Template MakeEffectTemplate(const EffectDesc& effect);

// The effect templates of the game, read from JSON files of named descriptions (see effect_file.h),
// a World service (world.Service<ParticleLibrary>()).
class ParticleLibrary {
 public:
  explicit ParticleLibrary(World& world) : world_(world) {}

  // Adds every effect of a file, a path under the assets folder or an absolute one; later names
  // replace earlier ones. A broken file is refused whole (logged, naming the file and the field)
  // and nothing of it is kept.
  bool Load(const std::filesystem::path& file);
  void Add(EffectDesc effect);

  bool Has(const std::string& name) const { return effects_.count(name) > 0; }
  const EffectDesc* Find(const std::string& name) const;
  // The named effect's template; nothing, with an error, for an unknown name.
  std::optional<Template> MakeTemplate(const std::string& name) const;
  const EffectMap& effects() const { return effects_; }

 private:
  World& world_;
  EffectMap effects_;
};

}  // namespace engine
