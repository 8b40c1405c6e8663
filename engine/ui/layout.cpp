#include "engine/ui/layout.h"

#include <algorithm>

namespace engine {

namespace {
bool Live(const ILayoutElement* e) {
  auto* c = dynamic_cast<const Component*>(e);
  return c && c->isActiveAndEnabled();
}

template <class Get>
float Property(const RectTransform& rect, Get get, float fallback) {
  float best = fallback;
  int maxPriority = -1000000;
  for (ILayoutElement* e : rect.parts().layoutElements) {
    if (!Live(e)) continue;
    int pri = e->layoutPriority();
    if (pri < maxPriority) continue;
    float v = get(*e);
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
  return std::max(pref, GetMinSize(r, axis));
}

float GetFlexibleSize(const RectTransform& r, int axis) {
  return axis == 0 ? Property(r, [](ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                   : Property(r, [](ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

bool IgnoresLayout(const RectTransform& r) {
  for (ILayoutElement* e : r.parts().layoutElements)
    if (auto* le = dynamic_cast<LayoutElement*>(e); le && le->isActiveAndEnabled() && le->ignoreLayout) return true;
  return false;
}

}  // namespace LayoutUtility

void LayoutRebuilder::Gather(RectTransform& root, std::vector<RectTransform*>& out) {
  std::vector<Transform*> stack{&root.transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    if (!t->gameObject().activeInHierarchy()) continue;
    if (auto* rt = t->gameObject().GetComponent<RectTransform>()) out.push_back(rt);
    auto& kids = t->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
}

void LayoutRebuilder::Rebuild(const std::vector<RectTransform*>& nodes, bool force) {
  auto controllers = [](RectTransform* rt, auto&& fn) {
    for (ILayoutController* c : rt->parts().layoutControllers)
      if (auto* comp = dynamic_cast<Component*>(c); comp && comp->isActiveAndEnabled()) fn(*c);
  };
  auto elements = [](RectTransform* rt, auto&& fn) {
    for (ILayoutElement* e : rt->parts().layoutElements)
      if (Live(e)) fn(*e);
  };
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    elements(*it, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
  for (RectTransform* rt : nodes) controllers(rt, [&](ILayoutController& c) { c.SetLayoutHorizontal(force); });
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    elements(*it, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
  for (RectTransform* rt : nodes) controllers(rt, [&](ILayoutController& c) { c.SetLayoutVertical(force); });
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
  std::vector<RectTransform*> nodes;
  rect.ForceUpdateRectTransforms();
  Gather(rect, nodes);
  for (RectTransform* rt : nodes) rt->Sync();
  Rebuild(nodes, true);
}

}  // namespace engine
