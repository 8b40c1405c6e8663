#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class World;

// A scene's composition root: fills services into its objects before their creation step and runs
// the scene's entry points.
class SceneServices {
 public:
  virtual ~SceneServices() = default;
  virtual void Inject(Object& object) = 0;
  // After the scene's creation steps.
  virtual void Initialize() {}
  // Before the first frame's updates.
  virtual void Start() {}
  // Every frame, before component updates.
  virtual void Tick() {}
  // When the scene is unloaded, before its objects go.
  virtual void Dispose() {}
};

// A set of objects loaded and unloaded together.
class Scene {
 public:
  Scene(World& world, std::string name, int handle, Scene* parent);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  World& world() const { return *world_; }
  // The scene whose scope an additive scene was loaded under.
  Scene* parent() const { return parent_; }
  bool isLoaded() const { return loaded_; }

  Object& CreateObject(std::string name, Transform* parent = nullptr);
  void SetServices(std::unique_ptr<SceneServices> services) { services_ = std::move(services); }
  // This scene's services, else the nearest parent scene's.
  SceneServices* services() const;
  SceneServices* ownServices() const { return services_.get(); }

  const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
  std::vector<Object*> RootObjects() const;

 private:
  friend class World;
  World* world_;
  std::string name_;
  int handle_;
  Scene* parent_;
  bool loaded_ = false;
  bool servicesStarted_ = false;
  std::vector<std::unique_ptr<Object>> objects_;
  std::unique_ptr<SceneServices> services_;
};

// Progress of an additive load or an unload.
struct SceneOperation {
  bool isDone = false;
  bool failed = false;
  std::string error;
  Scene* scene = nullptr;
};

}  // namespace engine
