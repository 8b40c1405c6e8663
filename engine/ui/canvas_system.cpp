/*
 * Lays out, draws and hit-tests the canvases of a world. An update first matches the renderer's
 * drawers to the canvases that draw themselves, then places each root, rebuilds its layouts and
 * sends the resize and reorder notices. Drawing and hit testing walk the same trees with the same
 * matrices, in opposite orders, so what is drawn last is hit first. While drawing, two mask stacks
 * run in step with the device's clips, so each push needs its pop.
 */
#include "engine/ui/canvas_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

Matrix4x4 LocalMatrix(const Transform& t) { return Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale()); }

bool Clips(const UiParts& p) { return (p.mask && p.mask->isActiveAndEnabled()) || (p.rectMask && p.rectMask->isActiveAndEnabled()); }

uint64_t ChildrenKey(const Transform& t) {
  // The pointers are mixed in one after another, so a changed order gives a new key just as an
  // added or removed child does.
  uint64_t h = 1469598103934665603ull;
  for (Transform* c : t.children()) h = (h ^ reinterpret_cast<uintptr_t>(c)) * 1099511628211ull;
  // The low bit is forced on so that a key is never 0, which UpdateTree reads as no key taken yet.
  return h | 1;
}

// A nested canvas inherits the group alpha and blocking of its ancestors.
GroupState AncestorGroups(const Transform& t) {
  std::vector<const CanvasGroup*> groups;
  for (const Transform* p = t.parent(); p; p = p->parent()) {
    auto* g = p->gameObject().GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    groups.push_back(g);
    if (g->ignoreParentGroups) break;
  }
  GroupState s;
  // Applied outermost first, because a group that ignores its parents overwrites what has been
  // gathered. The walk up stopped at such a group, so it can only come first here.
  for (auto it = groups.rbegin(); it != groups.rend(); ++it) s.Apply(**it);
  return s;
}

// Whether something within screen bounds b may put a pixel into a region. Edges go to whole pixels
// when drawn and clipped, so a region empty after rounding shows nothing, and a pixel's margin
// keeps what rounding could bring in.
bool MayShow(const Rect& b, const Rect& region) {
  // A region from 10.2 to 10.4 rounds to 10 on both sides and is empty, while one from 10.4 to
  // 10.6 covers a whole pixel.
  if (std::lround(region.xMax()) <= std::lround(region.xMin()) ||
      std::lround(region.yMax()) <= std::lround(region.yMin()))
    return false;
  return !(b.xMax() < region.xMin() - 1 || b.xMin() > region.xMax() + 1 || b.yMax() < region.yMin() - 1 ||
           b.yMin() > region.yMax() + 1);
}

}  // namespace

bool ScreenToLocal(const Matrix4x4& m, Vector2 screen, Vector2& local) {
  // The point of the local z = 0 plane seen at the screen point, looking straight down z.
  float a = m.m[0][0], b = m.m[0][1], c = m.m[1][0], d = m.m[1][1];
  float det = a * d - b * c;
  float big = std::max(std::max(std::fabs(a), std::fabs(b)), std::max(std::fabs(c), std::fabs(d)));
  // The limit grows with the square of the largest term, so a small but even scale still passes:
  // at 0.01 the determinant is 1e-4 against a limit of 1e-9. An all-zero matrix fails here too,
  // which keeps the division below from dividing by zero.
  if (std::fabs(det) <= big * big * 1e-5f) return false;
  float x = screen.x - m.m[0][3], y = screen.y - m.m[1][3];
  local = {(d * x - b * y) / det, (a * y - c * x) / det};
  return true;
}

void GroupState::Apply(const CanvasGroup& g) {
  if (g.ignoreParentGroups) {
    alpha = g.alpha();
    blocksRaycasts = g.blocksRaycasts;
    interactable = g.interactable;
  } else {
    alpha *= g.alpha();
    blocksRaycasts = blocksRaycasts && g.blocksRaycasts;
    interactable = interactable && g.interactable;
  }
}

CanvasSystem::CanvasSystem(World& world) : world_(world), self_(std::make_shared<CanvasSystem*>(this)) {
  hook_ = world.AddPhaseHook(Phase::LateUpdate, [this] { UpdateCanvases(); }, 1000);
}

// The hook's callback captures this object, so it must not outlive it.
CanvasSystem::~CanvasSystem() { world_.RemovePhaseHook(hook_); }

void CanvasSystem::Register(Canvas& canvas) {
  // Registering a canvas twice keeps its first entry, with the drawer and sequence it already has.
  for (auto& e : entries_)
    if (e.canvas.Get() == &canvas) return;
  entries_.push_back({&canvas});
}

void CanvasSystem::Unregister(Canvas& canvas) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.canvas.Raw() == &canvas; });
  if (it == entries_.end()) return;
  if (it->drawer)
    if (auto* r = world_.FindService<Renderer>()) r->RemoveDrawer(it->drawer);
  entries_.erase(it);
}

Vector2 CanvasSystem::screenSize() const {
  if (screenOverride_) return *screenOverride_;
  if (auto* r = world_.FindService<Renderer>(); r && r->device())
    return {static_cast<float>(r->device()->width()), static_cast<float>(r->device()->height())};
  return {1080, 1920};
}

float CanvasSystem::screenDpi() const {
  if (dpiOverride_) return *dpiOverride_;
  if (auto* r = world_.FindService<Renderer>(); r && r->device()) return r->device()->dpi();
  return 0;
}

void CanvasSystem::SyncDrawers() {
  // Entries whose canvas no longer exists are dropped here together with their drawers, before the
  // loop below looks at the rest.
  std::erase_if(entries_, [&](const Entry& e) {
    if (e.canvas) return false;
    if (e.drawer)
      if (auto* r = world_.FindService<Renderer>()) r->RemoveDrawer(e.drawer);
    return true;
  });
  Renderer* renderer = nullptr;
  std::weak_ptr<CanvasSystem*> self = self_;
  for (auto& e : entries_) {
    Canvas* c = e.canvas.Get();
    bool want = c && c->isActiveAndEnabled() && c->drawsItself();
    int order = DrawOrder::Canvas + (c ? c->sortingOrder() : 0);
    // A drawer gets its order when it is added, so a changed sorting order means removing it and
    // adding it again. Unchanged entries are left alone and keep their place among equals.
    if (e.drawer && want && order == e.order) continue;
    if (!e.drawer && !want) continue;
    if (!renderer) renderer = &world_.Service<Renderer>();
    if (e.drawer) {
      renderer->RemoveDrawer(e.drawer);
      e.drawer = 0;
    }
    if (!want) continue;
    e.order = order;
    // A drawer added again goes behind its equals in the renderer's list, and the new number
    // records that for SortedCanvases. If two canvases of equal order hold 1 and 2, and the first
    // leaves and comes back, it gets 3 and is on top for both drawing and hits.
    e.sequence = ++sequence_;
    // The canvas is captured by handle, since the drawer may be called when the canvas is gone.
    Handle<Canvas> h = e.canvas;
    e.drawer = renderer->AddDrawer(order, [self, h](RenderDevice& device) {
      auto system = self.lock();
      if (Canvas* canvas = h.Get(); system && canvas) (*system)->DrawCanvas(*canvas, device);
    });
  }
}

std::vector<Canvas*> CanvasSystem::SortedCanvases() const {
  std::vector<const Entry*> live;
  for (auto& e : entries_)
    if (Canvas* c = e.canvas.Get(); c && c->isActiveAndEnabled() && c->drawsItself()) live.push_back(&e);
  std::stable_sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) {
    int oa = a->canvas->sortingOrder(), ob = b->canvas->sortingOrder();
    // The reverse of drawing order: the highest order first and, among equals, the drawer added
    // last.
    if (oa != ob) return oa > ob;
    return a->sequence > b->sequence;
  });
  std::vector<Canvas*> out;
  for (auto* e : live) out.push_back(e->canvas.Get());
  return out;
}

// ---- update ----

void CanvasSystem::UpdateCanvases() {
  // A layout or notice handler may ask for an update while one is running; that inner call returns
  // at once and the outer one carries on.
  if (updating_) return;
  updating_ = true;
  SyncDrawers();
  // The roots are collected as handles before any tree is updated, because handlers may register
  // or remove canvases and so change entries_. Each handle is looked up again just before use.
  std::vector<Handle<Canvas>> roots;
  for (auto& e : entries_)
    if (Canvas* c = e.canvas.Get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(e.canvas);
  for (auto& h : roots)
    if (Canvas* c = h.Get()) UpdateTree(*c);
  updating_ = false;
}

void CanvasSystem::PlaceRoot(Canvas& root) {
  Vector2 screen = screenSize();
  float s = root.scaleFactor();
  // The root's world space is screen pixels, so the centre has to be turned into the parent's
  // space when there is one. The size is in canvas units: a 1080 x 1920 screen at scale 2 gives a
  // rectangle of 540 x 960.
  Vector3 center{screen.x / 2, screen.y / 2, 0};
  if (Transform* p = root.transform().parent()) center = p->InverseTransformPoint(center);
  root.rectTransform().DriveAsRoot(screen / s, {center.x, center.y}, s);
}

void CanvasSystem::UpdateTree(Canvas& root) {
  PlaceRoot(root);
  RectTransform& rt = root.rectTransform();

  std::vector<RectTransform*> nodes;
  // The list borrows the storage kept in scratch_ and hands it back at the end, so frames do not
  // allocate it anew.
  nodes.swap(scratch_);
  nodes.clear();
  LayoutRebuilder::Gather(rt, nodes);
  for (RectTransform* n : nodes) n->Sync();
  LayoutRebuilder::Rebuild(nodes, false);

  std::vector<UIBehaviour*> listeners;
  for (RectTransform* n : nodes) {
    const UiParts& parts = n->parts();
    bool resized = false, reordered = false;
    Vector2 size = n->size();
    // A negative width means no size has been recorded yet. The first size is stored without a
    // notice, and only later changes are reported.
    if (n->lastNotifiedSize.x < 0) {
      n->lastNotifiedSize = size;
    } else if (size.x != n->lastNotifiedSize.x || size.y != n->lastNotifiedSize.y) {
      n->lastNotifiedSize = size;
      resized = true;
    }
    uint64_t key = ChildrenKey(n->transform());
    if (n->lastChildrenKey != 0 && key != n->lastChildrenKey) reordered = true;
    n->lastChildrenKey = key;
    // Changing a button's flag or a canvas group's fields does not itself re-tint anything, so
    // every button is brought up to date on each pass.
    if (parts.button) parts.button->ApplyTransition();
    if (!resized && !reordered) continue;
    // Handlers are called from a copy, so one that adds or removes a behaviour does not change the
    // list being walked.
    listeners = parts.behaviours;
    for (UIBehaviour* b : listeners) {
      if (!b->isActiveAndEnabled()) continue;
      if (resized) b->OnRectTransformDimensionsChange();
      if (reordered) b->OnTransformChildrenChanged();
    }
  }
  nodes.swap(scratch_);
}

// ---- hit testing ----

Object* CanvasSystem::Raycast(Vector2 screen) {
  for (Canvas* c : SortedCanvases())
    if (Object* o = HitCanvas(*c, screen)) return o;
  return nullptr;
}

Object* CanvasSystem::HitCanvas(Canvas& canvas, Vector2 screen) {
  Transform& t = canvas.transform();
  bool blocks = true;
  if (!canvas.isRootCanvas()) {
    // This canvas is walked on its own and not through its parents, so their blocking and clipping
    // must be gathered here. The point has to lie inside every clipping ancestor.
    blocks = AncestorGroups(t).blocksRaycasts;
    for (Transform* p = t.parent(); p; p = p->parent()) {
      auto* rt = p->gameObject().GetComponent<RectTransform>();
      if (!rt || !Clips(rt->parts())) continue;
      Vector2 local;
      if (!ScreenToLocal(p->localToWorldMatrix(), screen, local) || !rt->rect().Contains(local)) return nullptr;
    }
  }
  Matrix4x4 parent = t.parent() ? t.parent()->localToWorldMatrix() : Matrix4x4::Identity();
  return HitNode(t, parent, blocks, screen, true);
}

Object* CanvasSystem::HitNode(Transform& t, const Matrix4x4& parent, bool blocks, Vector2 screen, bool isRoot) {
  Object& o = t.gameObject();
  if (!o.activeInHierarchy()) return nullptr;
  Matrix4x4 m = parent * LocalMatrix(t);
  auto* rt = o.GetComponent<RectTransform>();
  if (!rt) {
    auto& kids = t.children();
    // Children are drawn first to last, so the last one is on top and is asked first. An object
    // without a rectangle only passes its matrix on.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (Object* h = HitNode(**it, m, blocks, screen, false)) return h;
    return nullptr;
  }
  const UiParts& parts = rt->parts();
  // A nested canvas with its own sorting has its own turn in SortedCanvases, so walking it here
  // would test it twice and at the wrong depth. A disabled one hides its whole subtree.
  if (parts.canvas && !isRoot && (!parts.canvas->enabled() || parts.canvas->overrideSorting)) return nullptr;
  if (parts.group && parts.group->enabled()) {
    GroupState g;
    g.blocksRaycasts = blocks;
    g.Apply(*parts.group);
    blocks = g.blocksRaycasts;
  }
  bool solved = false, onPlane = false;
  Vector2 local;
  // The local point is solved at most once for this node, and only if a mask or a graphic that
  // takes rays needs it.
  auto inside = [&] {
    if (!solved) {
      onPlane = ScreenToLocal(m, screen, local);
      solved = true;
    }
    return onPlane && rt->rect().Contains(local);
  };
  // A mask cuts off the children as well, so a point outside it ends the search in this subtree.
  if (Clips(parts) && !inside()) return nullptr;
  auto& kids = t.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (Object* h = HitNode(**it, m, blocks, screen, false)) return h;
  // Checked after the children, because a group below that ignores its parents can turn blocking
  // back on.
  if (!blocks) return nullptr;
  for (auto it = parts.graphics.rbegin(); it != parts.graphics.rend(); ++it) {
    Graphic* g = *it;
    // inside() must come before HitTest, as it is what fills in local.
    if (g->raycastTarget && g->isActiveAndEnabled() && inside() && g->HitTest(local)) return &o;
  }
  return nullptr;
}

// ---- drawing ----

void CanvasSystem::DrawCanvas(Canvas& canvas, RenderDevice& device) {
  if (!canvas.isActiveAndEnabled()) return;
  Transform& t = canvas.transform();
  float alpha = 1;
  int clips = 0;
  if (!canvas.isRootCanvas()) {
    alpha = AncestorGroups(t).alpha;
    std::vector<Rect> bounds;
    for (Transform* p = t.parent(); p; p = p->parent()) {
      auto* rt = p->gameObject().GetComponent<RectTransform>();
      if (!rt || !Clips(rt->parts())) continue;
      UiDrawContext ctx{device, world_, p->localToWorldMatrix()};
      bounds.push_back(ctx.ScreenBounds(rt->rect()));
    }
    // The bounds were gathered from the inside out and are pushed in reverse, so the nearest mask
    // ends up last, where DrawGraphic looks for the hole. clips counts the pushes to undo after
    // drawing.
    for (auto it = bounds.rbegin(); it != bounds.rend(); ++it, ++clips) PushMask(*it, device);
  }
  Matrix4x4 parent = t.parent() ? t.parent()->localToWorldMatrix() : Matrix4x4::Identity();
  DrawNode(t, parent, alpha, canvas.rootCanvas().scaleFactor(), device, true);
  while (clips-- > 0) PopMask(device);
}

void CanvasSystem::PushMask(Rect bounds, RenderDevice& device) {
  // Shown must be read before the push, while its top is still the area around this mask. With
  // masks from 100 to 600 and then 500 to 900 across, the visible part is 500 to 600, while masks_
  // keeps 500 to 900.
  shown_.push_back(Shown(device).Intersection(bounds));
  masks_.push_back(bounds);
  device.PushClip(bounds);
}

void CanvasSystem::PopMask(RenderDevice& device) {
  device.PopClip();
  masks_.pop_back();
  shown_.pop_back();
}

Rect CanvasSystem::Shown(RenderDevice& device, bool outerOnly) const {
  size_t n = shown_.size() - (outerOnly && !shown_.empty() ? 1 : 0);
  if (n > 0) return shown_[n - 1];
  return {0, 0, static_cast<float>(device.width()), static_cast<float>(device.height())};
}

void CanvasSystem::DrawGraphic(Graphic& g, UiDrawContext& ctx, RenderDevice& device) {
  Rect local;
  // A graphic that gives no bounds cannot be judged unseen, so it is drawn without the MayShow
  // test.
  const bool bounded = g.DrawnBounds(ctx, local);
  const Rect drawn = bounded ? ctx.ScreenBounds(local) : Rect{};
  if (!g.maskInverted || masks_.empty()) {
    // What lies outside the screen or its masks is not drawn at all.
    if (bounded && !MayShow(drawn, Shown(device))) return;
    ++drawn_;
    g.Draw(ctx);
    return;
  }
  // Inverted, it shows around its mask's hole within the masks further out, even when the hole is off
  // the screen. The innermost clip is the hole: step out of it and draw the four bands around it,
  // those the graphic reaches.
  Rect hole = masks_.back();
  device.PopClip();
  float w = static_cast<float>(device.width()), h = static_cast<float>(device.height());
  float x0 = std::min(hole.xMin(), w), x1 = std::max(hole.xMax(), 0.0f);
  float y0 = std::min(hole.yMin(), h), y1 = std::max(hole.yMax(), 0.0f);
  // On a 100 x 100 screen with a hole from 20 to 60 across and 30 to 70 up, the bands are the full
  // width from 0 to 30 and from 70 to 100, then 0 to 20 and 60 to 100 beside the hole. They do not
  // overlap, so a translucent graphic is not blended twice.
  const Rect bands[] = {Rect::MinMax(0, 0, w, std::max(y0, 0.0f)), Rect::MinMax(0, std::min(y1, h), w, h),
                        Rect::MinMax(0, y0, std::max(x0, 0.0f), y1), Rect::MinMax(std::min(x1, w), y0, w, y1)};
  const Rect outer = Shown(device, true);
  bool shown = false;
  for (const Rect& band : bands) {
    if (band.width <= 0 || band.height <= 0) continue;
    if (bounded && !MayShow(drawn, band.Intersection(outer))) continue;
    device.PushClip(band);
    g.Draw(ctx);
    device.PopClip();
    shown = true;
  }
  // Counted once, however many bands it was drawn in.
  drawn_ += shown ? 1 : 0;
  // The hole goes back on the device, as masks_ and shown_ still hold it and PopMask will pop it
  // later.
  device.PushClip(hole);
}

void CanvasSystem::DrawNode(Transform& t, const Matrix4x4& parent, float alpha, float scale, RenderDevice& device,
                            bool isRoot) {
  Object& o = t.gameObject();
  if (!o.activeInHierarchy()) return;
  Matrix4x4 m = parent * LocalMatrix(t);
  bool clip = false;
  if (auto* rt = o.GetComponent<RectTransform>()) {
    const UiParts& parts = rt->parts();
    if (parts.canvas && !isRoot && (!parts.canvas->enabled() || parts.canvas->overrideSorting)) return;
    if (parts.group && parts.group->enabled()) {
      GroupState g;
      g.alpha = alpha;
      g.Apply(*parts.group);
      alpha = g.alpha;
    }
    UiDrawContext ctx{device, world_, m, alpha, scale};
    bool hideGraphic = parts.mask && parts.mask->isActiveAndEnabled() && !parts.mask->showMaskGraphic;
    // At zero alpha only this node's graphics are skipped. The children are still visited, since a
    // group that ignores its parents can make them visible again.
    if (alpha > 0 && !hideGraphic)
      for (Graphic* g : parts.graphics)
        if (g->isActiveAndEnabled()) DrawGraphic(*g, ctx, device);
    // The mask is pushed after the node's own graphics, so it clips the children and not itself.
    if (Clips(parts)) {
      PushMask(ctx.ScreenBounds(rt->rect()), device);
      clip = true;
    }
  }
  for (Transform* c : t.children()) DrawNode(*c, m, alpha, scale, device, false);
  if (clip) PopMask(device);
}

}  // namespace engine
