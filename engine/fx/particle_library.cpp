/*
 * Keeps effect descriptions by name and turns them into templates that build an object tree. Load
 * and Add fill the map, and MakeTemplate looks a description up and wraps a copy of it for
 * BuildEffect to walk when the template is run.
 */
#include "engine/fx/particle_library.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/fx/particle_system.h"

namespace engine {

namespace {

void BuildEffect(Object& o, const EffectDesc& e) {
  o.AddComponent<ParticleSystem>(e.system);
  for (const EffectDesc& child : e.children) {
    // The child is placed before the recursion adds its system, so that system starts out at its
    // final local transform.
    Object& c = o.world().CreateObject(child.name, &o.transform());
    c.transform().setLocalPosition(child.position);
    c.transform().setLocalEulerAngles(child.eulerAngles);
    BuildEffect(c, child);
  }
}

}  // namespace

Template MakeEffectTemplate(const EffectDesc& effect) {
  // Captures the description by value, so the template outlives later changes to the library.
  return Template{effect.name, [effect](Object& root) { BuildEffect(root, effect); }};
}

bool ParticleLibrary::Load(const std::filesystem::path& file) {
  std::filesystem::path full = file.is_absolute() ? file : world_.application().assetsPath() / file;
  auto loaded = LoadEffectFile(full);
  if (!loaded) return false;
  for (auto& [name, e] : *loaded) effects_[name] = std::move(e);
  return true;
}

void ParticleLibrary::Add(EffectDesc effect) {
  std::string name = effect.name;
  effects_[name] = std::move(effect);
}

// The pointer stays valid as other names are added, but loading the same name again overwrites
// what it points to.
const EffectDesc* ParticleLibrary::Find(const std::string& name) const {
  auto it = effects_.find(name);
  return it == effects_.end() ? nullptr : &it->second;
}

std::optional<Template> ParticleLibrary::MakeTemplate(const std::string& name) const {
  const EffectDesc* e = Find(name);
  if (!e) {
    Log::Error("No effect named '{0}'", name);
    return std::nullopt;
  }
  return MakeEffectTemplate(*e);
}

}  // namespace engine
