#pragma once
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/life.h"
#include "engine/core/world.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {
class ParticleSystem;
}

namespace Quorvane {

// The battle's particle effects, pooled by tag. Instances are made up front, played on request and
// taken back by the pool once their particles have died; callers never release them.
class FxPool : public engine::Component {
 public:
  // Copies made up front per tag; a larger number is a typo that would stall the battle start.
  static constexpr int kMaxInitialSize = 256;
  struct PoolItem {
    std::string Tag;
    engine::Template Prefab;
    int InitialSize = 5;
  };

  static constexpr const char* kItemsFile = "data/FxPool.json";

  FxPool() = default;
  explicit FxPool(std::vector<PoolItem> items) : Items(std::move(items)) {}

  // Read at creation; when empty, filled from ItemsFile.
  std::vector<PoolItem> Items;
  std::string ItemsFile = kItemsFile;

  // Plays an idle instance of the tag (a new one when none is idle) at the place; null, with a
  // warning, for a tag without a pool.
  engine::ParticleSystem* Spawn(const std::string& fxTag, engine::Vector3 position, engine::Quaternion rotation);

  bool HasPool(const std::string& tag) const { return _pools.count(tag) > 0; }
  int IdleCount(const std::string& tag) const;
  // Instances ever made for the tag (up front and on demand).
  int MadeCount(const std::string& tag) const;

  // Pool entries from a file {"Effects": "<effect file>", "Items": [{"Tag", "Effect", "InitialSize",
  // "Trail"}]}, whose effects come from the named effect file of the particle library. "Trail" puts a
  // UnitSpawnTrail on the effect. Nothing, with an error naming file and field, when it is broken.
  static std::optional<std::vector<PoolItem>> LoadItems(engine::World& world, const std::string& assetPath = kItemsFile);

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Object& Make(const engine::Template& prefab, const std::string& tag);
  engine::Task<> ReturnWhenDone(engine::Handle<engine::Object> instance, std::string tag);

  std::map<std::string, std::deque<engine::Handle<engine::Object>>> _pools;
  std::map<std::string, int> made_;
  engine::CancellationSource _tokenSource;
};

}  // namespace Quorvane
