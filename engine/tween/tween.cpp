/*
 * Builds a sequence's timeline through a weak handle. A call first gets the node from Open(),
 * which refuses one that is killed or has begun, then puts a tween through Adoptable(), and leaves
 * placing and ownership to the SequenceNode. When a check fails the timeline stays as it was and
 * the chain goes on.
 */
#include "engine/tween/tween.h"

#include "engine/core/log.h"

namespace engine {

detail::SequenceNode* Sequence::Open() const {
  auto n = node_.lock();
  if (!n || !n->Active()) return nullptr;
  // Unchecked cast: the handle must have been made from a SequenceNode.
  auto* seq = static_cast<detail::SequenceNode*>(n.get());
  if (!seq->Open()) {
    Log::Warning("A sequence takes no new parts once it has started playing");
    return nullptr;
  }
  return seq;
}

std::shared_ptr<detail::TweenNode> Sequence::Adoptable(const Tween& t) const {
  auto child = t.Node();
  // One slot per tween: appending the same one twice adds it once.
  if (!child || child->killed || child->parent) return nullptr;
  // A sequence must not end up inside itself.
  for (detail::TweenNode* n = node_.lock().get(); n; n = n->parent)
    if (n == child.get()) return nullptr;
  return child;
}

Sequence& Sequence::Append(const Tween& t) {
  if (auto* seq = Open())
    if (auto child = Adoptable(t)) seq->Append(std::move(child));
  return *this;
}

Sequence& Sequence::Join(const Tween& t) {
  if (auto* seq = Open())
    if (auto child = Adoptable(t)) seq->Join(std::move(child));
  return *this;
}

Sequence& Sequence::Insert(float atTime, const Tween& t) {
  if (auto* seq = Open())
    if (auto child = Adoptable(t)) seq->Insert(atTime, std::move(child));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto* seq = Open()) seq->AppendInterval(seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (auto* seq = Open()) seq->PrependInterval(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  // The end is read now, so later appends leave the callback in place.
  if (auto* seq = Open()) seq->InsertCallback(seq->duration, std::move(fn));
  return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
  if (auto* seq = Open()) seq->InsertCallback(atTime, std::move(fn));
  return *this;
}

}  // namespace engine
