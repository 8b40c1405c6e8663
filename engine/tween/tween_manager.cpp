/*
 * Keeps a world's tweens in one list and steps them from a phase hook. The factories fill a node,
 * put it in the list and return a weak handle. Update advances the root nodes by scaled or
 * unscaled time, then sweeps out killed nodes and those a sequence has taken over. Killing only
 * marks a node, so indexes and raw pointers hold until that sweep.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

TweenManager::TweenManager(World& world) : world_(&world) {
  hook_ = world.AddPhaseHook(Phase::Tweens, [this] { Update(); });
}

// The hook captured this, so it must go before the manager does.
TweenManager::~TweenManager() { world_->RemovePhaseHook(hook_); }

TweenManager& TweenManager::Of(World& world) { return world.Service<TweenManager>(); }

Tween TweenManager::Add(std::shared_ptr<detail::TweenNode> node, float duration) {
  node->duration = std::max(0.0f, duration);
  // Unset means the maker chose no ease. It is resolved here, so a later setDefaultEase leaves
  // existing tweens alone.
  if (node->ease == Ease::Unset) node->ease = defaultEase_;
  Tween handle(node);
  nodes_.push_back(std::move(node));
  return handle;
}

template <class T>
Tween TweenManager::MakeValue(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
  auto node = std::make_shared<detail::ValueNode<T>>();
  // A node is born with OutQuad; without this line Add would never apply the manager's default.
  node->ease = Ease::Unset;
  node->getter = std::move(getter);
  node->setter = std::move(setter);
  node->end = end;
  return Add(std::move(node), duration);
}

Tween TweenManager::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  return MakeValue<float>(std::move(getter), std::move(setter), end, duration);
}
Tween TweenManager::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                       float duration) {
  return MakeValue<Vector2>(std::move(getter), std::move(setter), end, duration);
}
Tween TweenManager::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                       float duration) {
  return MakeValue<Vector3>(std::move(getter), std::move(setter), end, duration);
}
Tween TweenManager::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
  return MakeValue<Color>(std::move(getter), std::move(setter), end, duration);
}

Tween TweenManager::To(std::function<void(float)> setter, float from, float to, float duration) {
  auto node = std::make_shared<detail::ValueNode<float>>();
  node->ease = Ease::Unset;
  node->setter = std::move(setter);
  node->start = from;
  node->hasFrom = true;
  node->end = to;
  return Add(std::move(node), duration);
}

Sequence TweenManager::NewSequence() {
  // Does not go through Add: the duration starts at 0 and grows with the parts, and the node keeps
  // its own linear ease.
  auto node = std::make_shared<detail::SequenceNode>();
  std::weak_ptr<detail::TweenNode> weak = node;
  nodes_.push_back(std::move(node));
  return Sequence(weak);
}

Tween TweenManager::DelayedCall(float delay, std::function<void()> fn, bool unscaled) {
  // With no length, the node reaches its end in the frame the delay runs out, and onComplete fires
  // there. A delay of 0.5 with frames of 0.2 fires on the third, at 0.6. Setting OnComplete on the
  // handle replaces fn.
  auto node = std::make_shared<detail::FunctionNode>();
  node->ease = Ease::Linear;
  node->delay = delay;
  node->unscaled = unscaled;
  node->onComplete = std::move(fn);
  return Add(std::move(node), 0);
}

// ---- killing ----

template <class F>
int TweenManager::KillWhere(F&& match, bool complete) {
  int count = 0;
  // By index: completing may run callbacks that add tweens.
  for (size_t i = 0; i < nodes_.size(); ++i) {
    detail::TweenNode* n = nodes_[i].get();
    if (n->killed || n->parent || !match(*n)) continue;
    ++count;
    n->Kill(complete);
  }
  return count;
}

int TweenManager::KillTweensOf(const void* target, bool complete) {
  // Null is what tweens without a target hold, so it must not match them.
  if (!target) return 0;
  return KillWhere([target](const detail::TweenNode& n) { return n.target == target; }, complete);
}

int TweenManager::KillById(int id, bool complete) {
  // The flag makes 0 a usable id; without it 0 would match tweens that were given none.
  return KillWhere([id](const detail::TweenNode& n) { return n.hasIntId && n.intId == id; }, complete);
}

int TweenManager::KillById(std::string_view id, bool complete) {
  return KillWhere([id](const detail::TweenNode& n) { return !n.stringId.empty() && n.stringId == id; }, complete);
}

int TweenManager::KillAll(bool complete) {
  return KillWhere([](const detail::TweenNode&) { return true; }, complete);
}

bool TweenManager::IsTweening(const void* target) const {
  return target && std::any_of(nodes_.begin(), nodes_.end(), [target](const auto& n) {
           return !n->killed && !n->parent && n->target == target;
         });
}

int TweenManager::ActiveCount() const {
  // Killed and adopted nodes stay listed until the next sweep, so the list's size would count too
  // many.
  return static_cast<int>(
      std::count_if(nodes_.begin(), nodes_.end(), [](const auto& n) { return !n->killed && !n->parent; }));
}

// ---- the frame ----

void TweenManager::Update() {
  const Time& time = world_->time();
  double scaled = time.deltaTime(), unscaled = time.unscaledDeltaTime();
  // Tweens added by callbacks land past `count` and wait for the next frame. Nodes stay put until
  // the sweep below, so a raw pointer is safe across callbacks.
  size_t count = nodes_.size();
  for (size_t i = 0; i < count; ++i) {
    detail::TweenNode* n = nodes_[i].get();
    if (n->killed || n->parent) continue;
    // Comes before the pause test, so a paused tween goes too. Setting the flag directly skips
    // completion and its callbacks.
    if (!n->Alive()) {
      n->killed = true;
      continue;
    }
    double dt = n->unscaled ? unscaled : scaled;
    // At time scale 0 scaled tweens wait here, even those of zero length.
    if (n->paused || dt <= 0) continue;
    n->Advance(dt);
  }
  // Dropping an adopted node only releases this list's share; its sequence holds another.
  std::erase_if(nodes_, [](const auto& n) { return n->killed || n->parent; });
}

}  // namespace engine
