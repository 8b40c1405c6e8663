/*
 * Keeps a queue of idle effect instances for each tag and lends them out. Awake fills the queues
 * from Items, reading the items file first when that list is empty. Spawn takes an instance from
 * its queue, or makes one, and starts ReturnWhenDone, which looks at it every frame and queues it
 * again when it has finished. The queues hold handles, so an instance destroyed elsewhere is
 * noticed rather than used.
 */
#include "Gameplay/Effects/FxPool.h"

#include "Core/AssetFile.h"
#include "Gameplay/Effects/UnitSpawnTrail.h"
#include "engine/async/waits.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/fx/particle_library.h"
#include "engine/fx/particle_system.h"

namespace Quorvane {

namespace {

engine::ParticleSystem* RootSystem(engine::Object& o) { return o.GetComponentInChildren<engine::ParticleSystem>(true); }

// The loop visits the children itself, so each system is asked only about its own particles. One
// live system anywhere keeps the whole effect in play.
bool HasLiveParticles(engine::Object& o) {
  for (engine::ParticleSystem* s : o.GetComponentsInChildren<engine::ParticleSystem>(true))
    if (s->IsAlive(false)) return true;
  return false;
}

}  // namespace

void FxPool::Awake() {
  _tokenSource = engine::CancellationSource{};
  _pools.clear();
  // If the file is refused, Items stays empty, no pool is made, and Spawn returns null with a
  // warning for each tag.
  if (Items.empty() && !ItemsFile.empty())
    if (auto loaded = LoadItems(world(), ItemsFile)) Items = std::move(*loaded);
  for (const PoolItem& item : Items) {
    std::deque<engine::Handle<engine::Object>> queue;
    for (int i = 0; i < item.InitialSize; ++i) {
      engine::Object& o = Make(item.Prefab, item.Tag);
      o.SetActive(false);
      queue.emplace_back(&o);
    }
    // A later entry with the same tag replaces the earlier queue.
    _pools[item.Tag] = std::move(queue);
  }
}

void FxPool::OnDestroy() { _tokenSource.Dispose(); }

// Both the copies made up front and those made on demand come through here, which keeps made_
// complete. Instances are parented to the pool's own transform.
engine::Object& FxPool::Make(const engine::Template& prefab, const std::string& tag) {
  ++made_[tag];
  return world().Instantiate(prefab, &transform());
}

engine::ParticleSystem* FxPool::Spawn(const std::string& fxTag, engine::Vector3 position, engine::Quaternion rotation) {
  auto pool = _pools.find(fxTag);
  if (pool == _pools.end()) {
    engine::Log::Warning("[FxPool] No pool for tag: " + fxTag);
    return nullptr;
  }
  engine::Object* instance = nullptr;
  while (!pool->second.empty() && !instance) {
    instance = pool->second.front().Get();  // one destroyed from outside is skipped
    pool->second.pop_front();
  }
  if (!instance) {
    // The pool grows under load: with 5 copies made up front and 7 playing at once, two are made
    // here, and all 7 are idle once they have returned.
    for (const PoolItem& item : Items)
      if (item.Tag == fxTag) {
        instance = &Make(item.Prefab, fxTag);
        break;
      }
    if (!instance) return nullptr;
  }
  // Placed before it is switched on, so it does not appear at the spot of its last use.
  instance->transform().SetPositionAndRotation(position, rotation);
  instance->SetActive(true);
  engine::ParticleSystem* system = RootSystem(*instance);
  // An effect without a particle system gives the caller null as well, yet its instance is active
  // and goes back at the next frame's check.
  if (system) system->Play(true);
  ReturnWhenDone(engine::Handle<engine::Object>(instance), fxTag).TiedTo(_tokenSource.Token()).Forget();
  return system;
}

engine::Task<> FxPool::ReturnWhenDone(engine::Handle<engine::Object> instance, std::string tag) {
  while (true) {
    // The wait comes first, so the caller of Spawn has its system in hand before a check can
    // switch the effect off.
    co_await engine::NextFrame();
    engine::Object* o = instance.Get();
    if (!o) co_return;
    // An instance switched off from outside (a trail that arrived) has nothing left to show either.
    if (o->activeInHierarchy() && HasLiveParticles(*o)) continue;
    // Switched off before it is queued, since Spawn expects idle instances to be hidden.
    o->SetActive(false);
    _pools[tag].push_back(instance);
    co_return;
  }
}

// Handles of destroyed instances are counted too, until Spawn drops them.
int FxPool::IdleCount(const std::string& tag) const {
  auto it = _pools.find(tag);
  return it == _pools.end() ? 0 : static_cast<int>(it->second.size());
}

int FxPool::MadeCount(const std::string& tag) const {
  auto it = made_.find(tag);
  return it == made_.end() ? 0 : it->second;
}

std::optional<std::vector<FxPool::PoolItem>> FxPool::LoadItems(engine::World& world, const std::string& assetPath) {
  auto j = AssetFile::Read(assetPath);
  if (!j) return std::nullopt;
  auto effectsFile = j->find("Effects");
  if (effectsFile == j->end() || !effectsFile->is_string()) {
    AssetFile::Refuse(assetPath, "Effects", "must name the effect file");
    return std::nullopt;
  }
  // The effect file has to be loaded before the entries are read, because each entry's effect is
  // looked up in this library.
  auto& library = world.Service<engine::ParticleLibrary>();
  if (!library.Load(effectsFile->get<std::string>())) {
    AssetFile::Refuse(assetPath, "Effects", "names an effect file that did not load");
    return std::nullopt;
  }
  auto items = j->find("Items");
  if (items == j->end() || !items->is_array()) {
    AssetFile::Refuse(assetPath, "Items", "must be a list of pool entries");
    return std::nullopt;
  }
  std::vector<PoolItem> out;
  for (size_t i = 0; i < items->size(); ++i) {
    const auto& e = (*items)[i];
    const std::string field = "Items[" + std::to_string(i) + "]";
    if (!e.is_object() || !e.contains("Tag") || !e["Tag"].is_string() || e["Tag"].get<std::string>().empty()) {
      AssetFile::Refuse(assetPath, field + ".Tag", "must be a tag");
      return std::nullopt;
    }
    PoolItem item;
    item.Tag = e["Tag"].get<std::string>();
    // The tag doubles as the effect name: an entry with only the tag "Hit" uses the effect "Hit"
    // and the default of 5 copies.
    std::string effect = item.Tag;
    if (e.contains("Effect")) {
      if (!e["Effect"].is_string()) {
        AssetFile::Refuse(assetPath, field + ".Effect", "must be an effect name");
        return std::nullopt;
      }
      effect = e["Effect"].get<std::string>();
    }
    if (e.contains("InitialSize")) {
      auto size = AssetFile::WholeNumber(e["InitialSize"]);
      // Zero is valid: Awake still creates an empty queue for the tag, so Spawn makes the first
      // instance on demand.
      if (!size || *size < 0 || *size > kMaxInitialSize) {
        AssetFile::Refuse(assetPath, field + ".InitialSize",
                          "must be a whole number from 0 to " + std::to_string(kMaxInitialSize));
        return std::nullopt;
      }
      item.InitialSize = *size;
    }
    bool trail = false;
    if (e.contains("Trail")) {
      if (!e["Trail"].is_boolean()) {
        AssetFile::Refuse(assetPath, field + ".Trail", "must be true or false");
        return std::nullopt;
      }
      trail = e["Trail"].get<bool>();
    }
    // Unknown keys are refused because a misspelt "InitialSize" would otherwise quietly leave the
    // default in force.
    for (auto it = e.begin(); it != e.end(); ++it)
      if (it.key() != "Tag" && it.key() != "Effect" && it.key() != "InitialSize" && it.key() != "Trail") {
        AssetFile::Refuse(assetPath, field + "." + it.key(), "is not a field of a pool entry");
        return std::nullopt;
      }
    // Find's result is dereferenced below, so the name must be known to exist first.
    if (!library.Has(effect)) {
      AssetFile::Refuse(assetPath, field + ".Effect", "names no effect of " + effectsFile->get<std::string>() + ": " + effect);
      return std::nullopt;
    }
    item.Prefab = engine::MakeEffectTemplate(*library.Find(effect));
    if (trail) item.Prefab = UnitSpawnTrail::WithTrail(std::move(item.Prefab));
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace Quorvane
