#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/life.h"
#include "engine/tween/ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };

namespace detail {

// One tween or sequence on a timeline. Position is playing time after the delay; a cycle is one
// pass of `duration`, repeated `loops` times (-1 forever). Handles hold it weakly; the manager
// (or the sequence it is nested in) owns it.
class TweenNode {
 public:
  TweenNode() = default;
  TweenNode(const TweenNode&) = delete;
  TweenNode& operator=(const TweenNode&) = delete;
  virtual ~TweenNode() = default;

  // Options.
  Ease ease = Ease::OutQuad;
  float overshoot = kDefaultOvershoot;
  double delay = 0;
  double duration = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  bool paused = false;
  std::function<void()> onStart, onUpdate, onComplete;
  LifeRef link;
  bool linked = false;
  const void* target = nullptr;
  LifeRef targetLife;  // whose values are written: the tween dies quietly with it
  bool guarded = false;
  bool hasIntId = false;
  int intId = 0;
  std::string stringId;
  TweenNode* parent = nullptr;

  // State.
  bool killed = false;  // killed or finished: the manager drops it
  bool begun = false;   // start values taken, OnStart run
  bool delayDone = false;
  double delayElapsed = 0;
  double position = 0;
  int cycle = 0;

  TweenNode* Root() {
    TweenNode* n = this;
    while (n->parent) n = n->parent;
    return n;
  }
  const TweenNode* Root() const { return const_cast<TweenNode*>(this)->Root(); }
  bool Finite() const { return loops >= 0; }
  int CycleCount() const { return loops < 1 ? 1 : loops; }
  // Playing time over all cycles (one cycle when it loops forever).
  double Length() const { return duration * CycleCount(); }
  bool Active() const { return !Root()->killed; }
  bool Alive() const { return (!linked || link.Valid()) && TargetsAlive(); }

  // The target of this tween, and of everything nested in it, still exists.
  virtual bool TargetsAlive() const { return !guarded || targetLife.Valid(); }
  virtual bool SetRelative(bool) { return false; }
  virtual bool IsSequence() const { return false; }

  // One frame of the manager's update.
  void Advance(double dt);
  void Kill(bool complete);
  // Moves to a playing position, through loop ends and callbacks on the way.
  void Goto(double pos, bool callbacks);

 protected:
  // Takes the start values; runs once, when the node first plays.
  virtual void Begin() {}
  // Shows time t of a cycle (already turned around for yoyo) of cycle number cycleIndex.
  virtual void Render(double t, int cycleIndex, bool callbacks) = 0;
  // Jumps to time t of a new cycle without callbacks (a restarting sequence rewinds its children).
  virtual void Reset(double /*t*/) {}
  bool Stopped() const;

 private:
  void RenderCycle(int cycleIndex, double local, bool callbacks);
  void Drive(double pos);
  void FinishNow();

  bool endReached_ = false;  // OnComplete ran for the current pass
  bool rendering_ = false;
  bool completing_ = false;
  bool completeAsked_ = false;
};

// A sequence: children and callbacks placed on one timeline.
class SequenceNode final : public TweenNode {
 public:
  struct Item {
    double start = 0;
    std::shared_ptr<TweenNode> node;  // or a callback
    std::function<void()> callback;
    double shown = -1;  // the child's position last shown; -1 before it first plays
  };

  SequenceNode() { ease = Ease::Linear; }
  ~SequenceNode() override;
  bool IsSequence() const override { return true; }
  bool TargetsAlive() const override;
  bool Open() const { return !begun; }

  void Insert(double at, std::shared_ptr<TweenNode> child);
  void InsertCallback(double at, std::function<void()> fn);
  void Append(std::shared_ptr<TweenNode> child) { Insert(duration, std::move(child)); }
  void Join(std::shared_ptr<TweenNode> child) { Insert(lastStart_, std::move(child)); }
  void AppendInterval(double d) { duration += d; }
  void PrependInterval(double d);

 protected:
  void Begin() override;
  void Render(double t, int cycleIndex, bool callbacks) override;
  void Reset(double t) override;

 private:
  void ShowChild(Item& item, double t, bool callbacks);

  std::vector<Item> items_;
  double lastStart_ = 0;
  double playhead_ = 0;
  bool fresh_ = true;  // at the start of a forward cycle: callbacks at time 0 are still due
};

// A leaf that hands the eased progress to a function (punches, shakes, paths, delayed calls).
class FunctionNode final : public TweenNode {
 public:
  std::function<void()> begin;
  std::function<void(float eased)> apply;

 protected:
  void Begin() override {
    if (begin) begin();
  }
  void Render(double t, int, bool) override {
    if (apply) apply(EaseValue(ease, duration > 0 ? static_cast<float>(t / duration) : 1.0f, overshoot));
  }
};

}  // namespace detail
}  // namespace engine
