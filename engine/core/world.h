#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

// Steps of a frame that the other engine folders hook into, in frame order. The world itself runs
// the start steps, entry-point ticks and updates (after UIEvents), late updates (before LateUpdate
// hooks) and the end of frame (destroys, then scene loads, then EndOfFrame hooks).
enum class Phase { Input, UIEvents, Tasks, Tweens, Navigation, Physics, LateUpdate, Render, EndOfFrame };

using SceneBuilder = std::function<void(Scene&)>;

// A prefab: builds its hierarchy under the root object it is given.
struct Template {
  std::string name;
  std::function<void(Object& root)> build;
};

// The engine: scenes, objects, the frame loop and the services other folders attach.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The newest live world of this process; game code that has no object at hand reaches the engine
  // here.
  static World* Current();

  Time& time() { return time_; }
  Random& random() { return random_; }
  Application& application() { return application_; }

  // One whole frame.
  void Step(double measuredSeconds = 0);
  int AddPhaseHook(Phase phase, std::function<void()> hook, int order = 0);
  void RemovePhaseHook(int id);

  // An engine service (input, tweens, physics...) made on first use as T(World&).
  template <class T>
  T& Service() {
    const size_t id = ServiceId<T>();
    if (id < services_.size() && services_[id]) return *static_cast<T*>(services_[id].get());
    auto owned = std::make_shared<T>(*this);  // may make services of its own
    if (id >= services_.size()) services_.resize(id + 1);
    services_[id] = owned;
    serviceOrder_.push_back(owned);
    return *owned;
  }
  template <class T>
  T* FindService() const {
    const size_t id = ServiceId<T>();
    return id < services_.size() ? static_cast<T*>(services_[id].get()) : nullptr;
  }

  // Scenes.
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return builders_.count(name) > 0; }
  // Replaces every loaded scene but the persistent one at the end of the frame.
  bool LoadScene(const std::string& name);
  // Loads at once; for the first scene of a run and for tests.
  Scene* LoadSceneNow(const std::string& name);
  // Adds a scene under the scope of parent at the end of the frame.
  std::shared_ptr<SceneOperation> LoadSceneAdditive(const std::string& name, Scene* parent);
  std::shared_ptr<SceneOperation> UnloadScene(Scene& scene);
  Scene* activeScene() const { return active_; }
  Scene& persistentScene() { return *persistent_; }
  std::vector<Scene*> loadedScenes() const;
  const std::string& pendingSceneLoad() const { return pendingLoad_; }
  void DontDestroyOnLoad(Object& object);

  // Objects.
  Object& CreateObject(std::string name, Transform* parent = nullptr);
  Object& CreateObjectIn(Scene& scene, std::string name, Transform* parent = nullptr);
  // Builds a template under parent (in parent's scene, else the active one); its services are filled
  // before its creation step.
  Object& Instantiate(const Template& prefab, Transform* parent = nullptr, SceneServices* injector = nullptr);
  Object& Instantiate(const Template& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr,
                      SceneServices* injector = nullptr);
  // Objects made inside fn get their services and then their creation step when fn returns.
  void Build(Scene& scene, const std::function<void()>& fn, SceneServices* injector = nullptr);

  void Destroy(Object& object);
  void Destroy(Component& component);

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Scene* s : loadedScenes())
      for (auto& o : s->objects())
        if (!o->isDestroying() && (includeInactive || o->activeInHierarchy()))
          if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Scene* s : loadedScenes())
      for (auto& o : s->objects())
        if (!o->isDestroying() && (includeInactive || o->activeInHierarchy()))
          for (T* t : o->GetComponents<T>()) out.push_back(t);
    return out;
  }
  Object* Find(const std::string& name) const;

  void SetApplicationPaused(bool paused);
  int NextInstanceId() { return ++lastId_; }

 private:
  friend class Object;
  friend class Component;
  friend class Scene;

  struct Build_ {
    Scene* scene;
    SceneServices* injector;
    std::vector<Object*> created;
  };
  struct Hook {
    int id;
    int order;
    std::function<void()> fn;
    bool removed = false;
  };
  using HookList = std::vector<std::shared_ptr<Hook>>;
  struct Pending {
    enum Kind { LoadAdditive, Unload } kind;
    std::string name;
    Scene* target;
    std::shared_ptr<SceneOperation> op;
    int targetHandle = 0;  // target is looked up by this: it may be gone (and its address reused)
  };

  void Adopt(Object& o);
  void MoveSubtree(Object& root, Scene& to);
  void Awaken(Object& o);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void QueueStart(Component& c);
  void RegisterComponent(Component& c, bool hasUpdate, bool hasLateUpdate, bool hasPause);
  void RunHooks(Phase phase);
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void EndOfFrame();
  void FlushDestroys();
  void DestroyNow(Object& o);
  void UnloadNow(Scene& s);
  Scene* BuildScene(const std::string& name, Scene* parent);
  void Compact();

  // Each service class's place in services_, the same in every world; looked up every frame, so
  // without hashing its name.
  static size_t NextServiceId();
  template <class T>
  static size_t ServiceId() {
    static const size_t id = NextServiceId();
    return id;
  }

  Time time_;
  Random random_;
  Application application_;
  std::vector<std::shared_ptr<void>> services_;  // by ServiceId
  std::vector<std::shared_ptr<void>> serviceOrder_;
  std::map<Phase, std::shared_ptr<const HookList>> hooks_;
  int nextHook_ = 1;
  std::map<std::string, SceneBuilder> builders_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* persistent_ = nullptr;
  Scene* active_ = nullptr;
  std::string pendingLoad_;
  std::vector<Pending> pending_;
  std::vector<Build_> builds_;
  std::vector<Component*> updates_;
  std::vector<Component*> lateUpdates_;
  std::vector<Component*> pauseListeners_;
  std::vector<Component*> startQueue_;
  std::deque<Object*> destroyQueue_;
  std::deque<Component*> componentDestroyQueue_;
  bool needsCompact_ = false;
  int lastId_ = 0;
  int nextSceneHandle_ = 1;
};

}  // namespace engine
