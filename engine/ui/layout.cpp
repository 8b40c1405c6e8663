/*
 * Answers size queries for layout and runs the layout pass. Queries pick one value from an
 * object's active layout elements by priority. A rebuild gathers the active subtree parents first,
 * then settles widths before heights, with sizes computed upwards and controllers applied
 * downwards.
 */
#include "engine/ui/layout.h"

#include <algorithm>

namespace engine {

namespace {
template <class Get>
float Property(const RectTransform& rect, Get get, float fallback) {
  float best = fallback;
  int maxPriority = -1000000;
  for (auto [e, comp] : rect.parts().layoutElements) {
    if (!comp->isActiveAndEnabled()) continue;
    int pri = e->layoutPriority();
    if (pri < maxPriority) continue;
    float v = get(*e);
    // Skipped before maxPriority is raised, so an element without an opinion doesn't hide lower
    // ones. With 100 at priority 0 and -1 at priority 1 the result is 100; were the latter 40, it
    // would be 40. Equal priorities take the larger value.
    if (v < 0) continue;
    if (pri > maxPriority) {
      best = v;
      maxPriority = pri;
    } else if (v > best) {
      best = v;
    }
  }
  return best;
}
}  // namespace

namespace LayoutUtility {

float GetMinSize(const RectTransform& r, int axis) {
  return axis == 0 ? Property(r, [](ILayoutElement& e) { return e.minWidth(); }, 0)
                   : Property(r, [](ILayoutElement& e) { return e.minHeight(); }, 0);
}

float GetPreferredSize(const RectTransform& r, int axis) {
  float pref = axis == 0 ? Property(r, [](ILayoutElement& e) { return std::max(e.minWidth(), e.preferredWidth()); }, 0)
                         : Property(r, [](ILayoutElement& e) { return std::max(e.minHeight(), e.preferredHeight()); }, 0);
  // The minimum may come from another element: preferred 30 at priority 1 with no minimum, beside
  // a minimum of 50 at priority 0, gives 50.
  return std::max(pref, GetMinSize(r, axis));
}

float GetFlexibleSize(const RectTransform& r, int axis) {
  return axis == 0 ? Property(r, [](ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                   : Property(r, [](ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

bool IgnoresLayout(const RectTransform& r) {
  // One active element with ignoreLayout set is enough; priority plays no part.
  for (auto [e, comp] : r.parts().layoutElements)
    if (auto* le = dynamic_cast<LayoutElement*>(e); le && le->isActiveAndEnabled() && le->ignoreLayout) return true;
  return false;
}

}  // namespace LayoutUtility

void LayoutRebuilder::Gather(RectTransform& root, std::vector<RectTransform*>& out) {
  std::vector<Transform*> stack{&root.transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    // Skips the whole subtree, whereas an active object without a RectTransform is left out but
    // its children are still visited.
    if (!t->gameObject().activeInHierarchy()) continue;
    if (auto* rt = t->gameObject().GetComponent<RectTransform>()) out.push_back(rt);
    auto& kids = t->children();
    // Pushed last to first, so the stack pops siblings in their own order.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
}

void LayoutRebuilder::Rebuild(const std::vector<RectTransform*>& nodes, bool force) {
  auto controllers = [](RectTransform* rt, auto&& fn) {
    for (auto [c, comp] : rt->parts().layoutControllers)
      if (comp->isActiveAndEnabled()) fn(*c);
  };
  auto elements = [](RectTransform* rt, auto&& fn) {
    for (auto [e, comp] : rt->parts().layoutCalculators)
      if (comp->isActiveAndEnabled()) fn(*e);
  };
  // Walking the parents-first list backwards reaches children before the parents that sum them up.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    elements(*it, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
  for (RectTransform* rt : nodes) controllers(rt, [&](ILayoutController& c) { c.SetLayoutHorizontal(force); });
  // Runs after widths are set, so a height may depend on the final width.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    elements(*it, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
  for (RectTransform* rt : nodes) controllers(rt, [&](ILayoutController& c) { c.SetLayoutVertical(force); });
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
  std::vector<RectTransform*> nodes;
  rect.ForceUpdateRectTransforms();
  Gather(rect, nodes);
  for (RectTransform* rt : nodes) rt->Sync();
  // An inactive rect gives an empty list, and nothing is laid out.
  Rebuild(nodes, true);
}

}  // namespace engine
