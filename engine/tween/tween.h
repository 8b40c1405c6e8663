#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/tween/tween_node.h"
#include "engine/tween/value_node.h"

namespace engine {

class Tween;

// Options and control shared by tweens and sequences. A handle is a weak reference: every call on
// a null, killed or finished handle does nothing (and the queries answer false).
template <class Self>
class TweenOptions {
 public:
  // Not killed and not finished, and what it is linked to or moves still exists (a tween nested
  // in a sequence: while its sequence is).
  bool IsActive() const {
    auto n = node_.lock();
    return n && n->Active() && n->Root()->Alive();
  }
  // Active and not paused (its sequence not paused either).
  bool IsPlaying() const {
    auto n = node_.lock();
    return IsActive() && !n->paused && !n->Root()->paused;
  }
  explicit operator bool() const { return IsActive(); }

  Self& SetEase(Ease e) { return Set([&](detail::TweenNode& n) { n.ease = e; }); }
  // Back curves: overshoot 1.70158 is the usual amount.
  Self& SetEase(Ease e, float overshoot) {
    return Set([&](detail::TweenNode& n) { n.ease = e; n.overshoot = overshoot; });
  }
  // Seconds before it starts; its start values are taken when the delay ends.
  Self& SetDelay(float seconds) { return Set([&](detail::TweenNode& n) { n.delay = seconds; }); }
  // Unscaled time keeps it moving while the time scale is 0. Nested tweens run on their sequence's clock.
  Self& SetUpdate(bool unscaled) { return Set([&](detail::TweenNode& n) { n.unscaled = unscaled; }); }
  // count -1 repeats forever.
  Self& SetLoops(int count, LoopType type = LoopType::Restart) {
    return Set([&](detail::TweenNode& n) { n.loops = count; n.loopType = type; });
  }
  Self& OnStart(std::function<void()> fn) { return Set([&](detail::TweenNode& n) { n.onStart = std::move(fn); }); }
  Self& OnUpdate(std::function<void()> fn) { return Set([&](detail::TweenNode& n) { n.onUpdate = std::move(fn); }); }
  Self& OnComplete(std::function<void()> fn) {
    return Set([&](detail::TweenNode& n) { n.onComplete = std::move(fn); });
  }
  // Killed (without completing) once the object is destroyed; checked every frame.
  Self& SetLink(const Object& object) {
    return Set([&](detail::TweenNode& n) { n.link = object.Life(); n.linked = true; });
  }
  Self& SetId(int id) { return Set([&](detail::TweenNode& n) { n.intId = id; n.hasIntId = true; }); }
  Self& SetId(std::string id) { return Set([&](detail::TweenNode& n) { n.stringId = std::move(id); }); }
  // What KillTweensOf finds it by. With a guard it also dies quietly once that life ends.
  Self& SetTarget(const void* target, LifeRef guard = {}) {
    return Set([&](detail::TweenNode& n) {
      n.target = target;
      n.guarded = static_cast<bool>(guard);
      n.targetLife = std::move(guard);
    });
  }
  template <class T>
    requires std::is_base_of_v<Alive, T>
  Self& SetTarget(const T& target) {
    return SetTarget(static_cast<const void*>(&target), target.Life());
  }

  // With complete, jumps to the end (running what is left of a sequence) and runs OnComplete.
  // A tween nested in a sequence is not killed on its own.
  void Kill(bool complete = false) {
    if (auto n = node_.lock()) n->Kill(complete);
  }
  void Pause() { Set([](detail::TweenNode& n) { n.paused = true; }); }
  void Play() { Set([](detail::TweenNode& n) { n.paused = false; }); }

  // One cycle, or all cycles (-1 when forever), in seconds; 0 for a null handle.
  float Duration(bool includeLoops = true) const {
    auto n = node_.lock();
    if (!n) return 0;
    if (!includeLoops) return static_cast<float>(n->duration);
    return n->Finite() ? static_cast<float>(n->Length()) : -1.0f;
  }
  // Playing time so far, after the delay.
  float Elapsed() const {
    auto n = node_.lock();
    return n ? static_cast<float>(n->position) : 0.0f;
  }

  std::shared_ptr<detail::TweenNode> Node() const { return node_.lock(); }

 protected:
  TweenOptions() = default;
  explicit TweenOptions(std::weak_ptr<detail::TweenNode> node) : node_(std::move(node)) {}

  template <class F>
  Self& Set(F&& f) {
    if (auto n = node_.lock(); n && n->Active()) f(*n);
    return static_cast<Self&>(*this);
  }

  std::weak_ptr<detail::TweenNode> node_;
};

// Handle of a running tween. Default-constructed: null.
class Tween : public TweenOptions<Tween> {
 public:
  Tween() = default;
  explicit Tween(std::weak_ptr<detail::TweenNode> node) : TweenOptions(std::move(node)) {}

  // Starts from value instead of the current one, and shows it now. Only before it has started,
  // and only with the tween's own value type (float for To(float...), Vector3 for moves and
  // scales; rotations, paths, punches and shakes take none).
  template <class T>
  Tween& From(T value) {
    auto n = node_.lock();
    if (!n || !n->Active() || n->begun) return *this;
    if (auto* v = dynamic_cast<detail::ValueNode<T>*>(n.get()))
      v->SetFrom(value, true);
    else
      Log::Warning("From was given a value of another type than the tween's; it starts where it is");
    return *this;
  }
  // The end is an offset from the start value.
  Tween& SetRelative(bool on = true) { return Set([&](detail::TweenNode& n) { n.SetRelative(on); }); }

  bool operator==(const Tween& o) const { return Node() == o.Node(); }
};

// Handle of a sequence: tweens and callbacks on one timeline, played as one tween. Children are
// added before it first plays (the frame it is made in); a child belongs to it from then on, so
// give a child its delay and loops before adding it.
class Sequence : public TweenOptions<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(std::weak_ptr<detail::TweenNode> node) : TweenOptions(std::move(node)) {}
  operator Tween() const { return Tween(node_); }

  // After everything so far.
  Sequence& Append(const Tween& t);
  // At the start of the last appended or inserted one.
  Sequence& Join(const Tween& t);
  Sequence& Insert(float atTime, const Tween& t);
  Sequence& AppendInterval(float seconds);
  // Moves everything later: a pause at the start, part of every cycle.
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atTime, std::function<void()> fn);

 private:
  detail::SequenceNode* Open() const;
  std::shared_ptr<detail::TweenNode> Adoptable(const Tween& t) const;
};

}  // namespace engine
