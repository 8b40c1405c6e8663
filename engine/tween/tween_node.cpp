/*
 * Turns frame time into positions, and positions into shown values and callbacks. Advance uses up
 * the delay, Drive moves the node through Goto, and Goto crosses cycle ends one by one, calling
 * Render. A sequence's Render calls Goto on its children, so nesting repeats the same path.
 * Callbacks may kill the root midway, hence the Stopped() checks, and a completing kill from
 * inside a step waits until Drive regains control.
 */
#include "engine/tween/tween_node.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

bool TweenNode::Stopped() const {
  const TweenNode* r = Root();
  // A root being completed is already marked killed, yet must play on to its end.
  return r->killed && !r->completing_;
}

void TweenNode::Advance(double dt) {
  if (killed) return;
  if (!delayDone) {
    delayElapsed += dt;
    if (delayElapsed < delay) return;
    // The rest of the frame is played: delay 0.5, 0.4 elapsed and dt 0.3 leave 0.2.
    dt = delayElapsed - delay;
    delayDone = true;
  }
  Drive(position + dt);
}

void TweenNode::Drive(double pos) {
  rendering_ = true;
  Goto(pos, true);
  rendering_ = false;
  if (completeAsked_) {
    completeAsked_ = false;
    // If this step already reached the end, OnComplete has run and must not run twice.
    if (!endReached_) FinishNow();
  }
  if (Finite() && position >= Length()) killed = true;
}

void TweenNode::Kill(bool complete) {
  if (parent || killed) return;  // a nested tween belongs to its sequence
  // Marked before finishing, so a Kill from a completion callback returns at once.
  killed = true;
  if (!complete || !Alive()) return;
  if (rendering_)
    completeAsked_ = true;  // asked from its own callback: finish once the current step unwinds
  else
    FinishNow();
}

void TweenNode::FinishNow() {
  completing_ = true;
  delayDone = true;
  if (Finite()) {
    Goto(Length(), true);
  } else {
    // Forever: finish the cycle it is in.
    if (!begun) Goto(0, true);
    RenderCycle(cycle, duration, true);
    // Called by hand, since Goto recognises no end on a node that loops forever.
    if (onUpdate) onUpdate();
    if (onComplete) onComplete();
  }
  completing_ = false;
}

void TweenNode::RenderCycle(int cycleIndex, double local, bool callbacks) {
  // With duration 2, time 0.5 of cycle 1 shows 1.5.
  bool back = loopType == LoopType::Yoyo && cycleIndex % 2 == 1;
  Render(back ? duration - local : local, cycleIndex, callbacks);
}

void TweenNode::Goto(double pos, bool callbacks) {
  if (!begun) {
    // Set before any callback runs: from here on a sequence takes no parts and From is ignored.
    begun = true;
    Begin();
    if (callbacks && onStart) onStart();
    if (Stopped()) return;
  }
  bool forever = !Finite();
  double length = Length();
  pos = std::max(pos, 0.0);
  if (!forever) pos = std::min(pos, length);
  bool atEnd = !forever && pos >= length;

  if (duration <= 0) {
    RenderCycle(0, 0, callbacks);
  } else {
    // Three cycles of 2 end at 6, where the division gives 3; the last cycle is 2.
    int target = atEnd ? CycleCount() - 1 : static_cast<int>(std::floor(pos / duration));
    bool restarts = loopType != LoopType::Yoyo;
    // A long frame still shows each cycle's end. With duration 1, going from 0.5 to 2.25 shows the
    // ends of cycles 0 and 1, then 0.25 of cycle 2.
    while (cycle < target) {
      RenderCycle(cycle, duration, callbacks);
      if (Stopped()) return;
      ++cycle;
      if (restarts) Reset(0);
    }
    while (cycle > target) {  // played backwards by a yoyo sequence it is nested in
      RenderCycle(cycle, 0, callbacks);
      if (Stopped()) return;
      --cycle;
      if (restarts) Reset(duration);
    }
    double local = atEnd ? duration : std::clamp(pos - target * duration, 0.0, duration);
    RenderCycle(cycle, local, callbacks);
  }
  // Stored before onUpdate, so Elapsed is current inside it.
  position = pos;
  if (Stopped()) return;
  if (callbacks && onUpdate) onUpdate();
  if (Stopped()) return;
  if (atEnd && !endReached_) {
    endReached_ = true;
    if (callbacks && onComplete) onComplete();
  } else if (!atEnd) {
    // Leaving the end rearms OnComplete for a child replayed by a looping sequence.
    endReached_ = false;
  }
}

// ---- sequences ----

SequenceNode::~SequenceNode() {
  // A child kept alive by someone else must not reach back into a dead sequence.
  for (Item& item : items_)
    if (item.node) {
      item.node->parent = nullptr;
      item.node->killed = true;
    }
}

bool SequenceNode::TargetsAlive() const {
  if (!TweenNode::TargetsAlive()) return false;
  // One lost target, at any depth, ends the whole sequence.
  for (const Item& item : items_)
    if (item.node && !item.node->TargetsAlive()) return false;
  return true;
}

void SequenceNode::Insert(double at, std::shared_ptr<TweenNode> child) {
  child->parent = this;
  if (child->loops < 0) child->loops = 1;  // forever cannot fit in a slot
  // A nested tween's delay moves its slot; its loops play through inside it.
  double start = at + child->delay;
  // Inserted at 2 with delay 0.5 and two cycles of 1, a child starts at 2.5 and stretches the
  // sequence to at least 4.5.
  duration = std::max(duration, start + child->Length());
  // Leaves out the child's delay, so a joined tween does not inherit it.
  lastStart_ = at;
  items_.push_back({start, std::move(child), {}, -1});
}

void SequenceNode::InsertCallback(double at, std::function<void()> fn) {
  duration = std::max(duration, at);
  items_.push_back({at, nullptr, std::move(fn), -1});
}

void SequenceNode::PrependInterval(double d) {
  for (Item& item : items_) item.start += d;
  lastStart_ += d;
  duration += d;
}

void SequenceNode::Begin() {
  // Render stops at the first later start, so order matters; equal starts keep the order they were
  // added in.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.start < b.start; });
  playhead_ = 0;
  fresh_ = true;
}

void SequenceNode::ShowChild(Item& item, double t, bool callbacks) {
  double local = std::clamp(t - item.start, 0.0, item.node->Length());
  // A finished child is not shown again. The initial -1 lets a first visit at 0 through.
  if (local == item.shown) return;
  item.shown = local;
  item.node->Goto(local, callbacks);
}

void SequenceNode::Render(double t, int, bool callbacks) {
  if (t >= playhead_) {
    for (Item& item : items_) {
      if (item.start > t) break;
      if (item.callback) {
        // A callback at the old playhead has already run, unless the cycle is fresh. From 1 to
        // 1.5, one at 1.5 runs and one at 1 does not.
        if (callbacks && (item.start > playhead_ || (fresh_ && item.start >= playhead_))) item.callback();
      } else {
        ShowChild(item, t, callbacks);
      }
      if (Stopped()) return;
    }
    fresh_ = false;
  } else {
    for (size_t i = items_.size(); i-- > 0;) {
      Item& item = items_[i];
      if (item.callback) {
        if (callbacks && item.start >= t && item.start < playhead_) item.callback();
      } else if (item.shown >= 0) {
        ShowChild(item, t, callbacks);
      }
      if (Stopped()) return;
    }
  }
  playhead_ = t;
}

void SequenceNode::Reset(double t) {
  if (t <= 0) {
    // Last to first, so where children move the same value the earliest one's start is what
    // remains.
    for (size_t i = items_.size(); i-- > 0;)
      if (items_[i].node && items_[i].shown >= 0) ShowChild(items_[i], 0, false);
    playhead_ = 0;
    fresh_ = true;
  } else {
    for (Item& item : items_)
      if (item.node && item.shown >= 0) ShowChild(item, t, false);
    playhead_ = t;
  }
}

}  // namespace engine::detail
