/*
 * Keeps a set of named graphs in step with the cuts standing on them and supplies agents with
 * paths. Each Step brings the graphs up to date, decides which agents need a search, serves the
 * queue within its budget and then walks the agents. One change counter ties this together: a
 * changed graph is stamped with the next count, and an agent keeps the count its path was last
 * checked at. Cuts and agents are held as plain pointers, so they must be unregistered before they
 * go away.
 */
#include "engine/nav/pathfinding.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_cache.h"
#include "engine/nav/nav_cut.h"

namespace engine {

namespace {

float FlatDistance(Vector3 a, Vector3 b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// The multiply after the xor makes the result depend on the order of the values as well as on the
// values.
uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }

// Changes whenever the cut's transforms or shape settings change, so an unchanged cut skips the
// outline.
uint64_t Signature(const NavCut& cut) {
  uint64_t h = 14695981039346656037ull;
  // The whole parent chain is hashed, so moving an ancestor changes the result. The addresses
  // catch a change of parent.
  for (const Transform* t = &cut.transform(); t; t = t->parent()) {
    h = Mix(h, reinterpret_cast<uintptr_t>(t));
    h = Mix(h, t->version());
  }
  h = Mix(h, static_cast<uint64_t>(cut.shape));
  for (float f : {cut.center.x, cut.center.y, cut.center.z, cut.size.x, cut.size.y, cut.size.z, cut.radius,
                  cut.cornerAngle})
    h = Mix(h, std::bit_cast<uint32_t>(f));
  return h;
}

}  // namespace

Pathfinding::Pathfinding(World& world) : world_(world) {
  // The hook captures this, so the destructor has to remove it.
  hook_ = world_.AddPhaseHook(Phase::Navigation, [this] { Step(); });
}

Pathfinding::~Pathfinding() {
  world_.RemovePhaseHook(hook_);
  // Agents may outlive the service. A flag left set would make Prepare pass over them if they
  // registered with another one.
  for (NavAgent* a : agents_) a->queued_ = false;
}

// ---- graphs ----

NavGraph* Pathfinding::Graph(int index) {
  if (index < 0 || index >= graphSlots() || !slots_[index].graph) return nullptr;
  return &*slots_[index].graph;
}

const NavGraph* Pathfinding::graph(int index) const {
  if (index < 0 || index >= graphSlots() || !slots_[index].graph) return nullptr;
  return &*slots_[index].graph;
}

void Pathfinding::MarkChanged(int index) {
  // Emptied slots are stamped too, so agents whose graph was removed notice it.
  slots_[index].version = ++changes_;
}

int Pathfinding::AddGraph(NavGraph graph) {
  // A graph of the same name is replaced in place, so masks that select it keep working. Otherwise
  // the first empty slot is used, then a new one at the end.
  int index = GraphIndex(graph.name());
  if (index < 0) {
    for (int i = 0; i < graphSlots(); ++i)
      if (!slots_[i].graph) {
        index = i;
        break;
      }
  }
  if (index < 0) {
    if (graphSlots() >= kMaxGraphs) return -1;
    index = graphSlots();
    slots_.emplace_back();
  }
  slots_[index].graph = std::move(graph);
  MarkChanged(index);
  // Cuts already standing apply to the new graph at the next step.
  rebuild_ |= GraphMask{1} << index;
  return index;
}

bool Pathfinding::RemoveGraph(std::string_view name) {
  int index = GraphIndex(name);
  if (index < 0) return false;
  // The slot stays, empty, because erasing it would shift the index and mask bit of each later
  // graph.
  slots_[index].graph.reset();
  MarkChanged(index);
  return true;
}

void Pathfinding::ClearGraphs() {
  for (int i = 0; i < graphSlots(); ++i)
    if (slots_[i].graph) {
      slots_[i].graph.reset();
      MarkChanged(i);
    }
}

const NavGraph* Pathfinding::FindGraph(std::string_view name) const { return graph(GraphIndex(name)); }

int Pathfinding::GraphIndex(std::string_view name) const {
  for (int i = 0; i < graphSlots(); ++i)
    if (slots_[i].graph && slots_[i].graph->name() == name) return i;
  return -1;
}

GraphMask Pathfinding::MaskOf(std::string_view name) const {
  int i = GraphIndex(name);
  return i < 0 ? 0 : GraphMask{1} << i;
}

bool Pathfinding::LoadGraphs(std::span<const uint8_t> bytes, std::string& error) {
  auto loaded = LoadNavGraphs(bytes, error);
  if (!loaded) return false;
  // Checked before any slot is touched, so a refused cache leaves the graphs alone. It also means
  // AddGraph below finds room for each graph.
  if (loaded->size() > static_cast<size_t>(kMaxGraphs)) {
    error = "navigation cache: more graphs than the 32 slots";
    return false;
  }
  // Same-named graphs keep their slots; the others go, then the new ones take free slots.
  for (int i = 0; i < graphSlots(); ++i) {
    if (!slots_[i].graph) continue;
    bool kept = std::any_of(loaded->begin(), loaded->end(),
                            [&](const NavGraph& g) { return g.name() == slots_[i].graph->name(); });
    if (!kept) {
      slots_[i].graph.reset();
      MarkChanged(i);
    }
  }
  for (NavGraph& g : *loaded) AddGraph(std::move(g));
  return true;
}

std::vector<uint8_t> Pathfinding::SerializeGraphs() const {
  std::vector<const NavGraph*> list;
  for (auto& s : slots_)
    if (s.graph) list.push_back(&*s.graph);
  return SerializeNavGraphs(list);
}

bool Pathfinding::ChangedSince(GraphMask mask, uint64_t version) const {
  for (int i = 0; i < graphSlots(); ++i)
    if ((mask >> i & 1) && slots_[i].version > version) return true;
  return false;
}

// ---- queries ----

NavNode Pathfinding::GetNearest(Vector3 p, GraphMask mask, NearestConstraint constraint) const {
  NavNode best;
  float bestD2 = std::numeric_limits<float>::infinity();
  for (int i = 0; i < graphSlots(); ++i) {
    const NavGraph* g = graph(i);
    if (!g || !(mask >> i & 1)) continue;
    int c = g->Nearest(p, constraint);
    if (c < 0) continue;
    Vector3 d = g->CellCentre(c) - Vector3{p.x, 0, p.z};
    // Distance is measured on the ground plane only. On a tie the lower slot wins.
    float d2 = d.x * d.x + d.z * d.z;
    if (d2 < bestD2) bestD2 = d2, best = {i, c};
  }
  return best;
}

bool Pathfinding::IsPathPossible(NavNode a, NavNode b) const {
  if (!a || !b || a.graph != b.graph) return false;
  const NavGraph* g = graph(a.graph);
  return g && g->IsPathPossible(a.cell, b.cell);
}

Vector3 Pathfinding::NodePosition(NavNode node) const {
  const NavGraph* g = graph(node.graph);
  if (!g || node.cell < 0 || node.cell >= g->cellCount()) return {};
  return g->CellCentre(node.cell);
}

std::optional<NavPath> Pathfinding::FindPath(Vector3 from, Vector3 to, GraphMask mask, float endSnapDistance) {
  NavNode start = GetNearest(from, mask, NearestConstraint::Walkable());
  if (!start) return std::nullopt;
  // The nearest walkable cell to from settles the graph; the destination is then looked for in
  // that graph alone.
  const NavGraph& g = *graph(start.graph);
  // A start outside the chosen cell is moved to the closest point in it, since SmoothPath expects
  // its start to lie in the first cell.
  Vector3 startPoint = g.CellAt(from) == start.cell ? from : g.ClosestPointInCell(start.cell, from);
  uint32_t area = g.Area(start.cell);
  int end = g.CellAt(to);
  Vector3 endPoint = to;
  // Comparing areas turns down a destination on separate ground without running a search. The
  // replacement must lie in the start's area and within endSnapDistance, or there is no path.
  if (end < 0 || g.Area(end) != area) {
    end = g.Nearest(to, NearestConstraint::Walkable(endSnapDistance), area);
    if (end < 0) return std::nullopt;
    endPoint = g.ClosestPointInCell(end, to);
  }
  if (!search_.Run(g, start.cell, end, cells_)) return std::nullopt;
  return NavPath{start.graph, SmoothPath(g, startPoint, cells_, endPoint)};
}

// ---- cuts ----

void Pathfinding::Register(NavCut& cut) {
  if (std::find(cuts_.begin(), cuts_.end(), &cut) == cuts_.end()) cuts_.push_back(&cut);
  // With applied_ clear, the next UpdateGraphs cuts the outline whatever the signature says.
  cut.applied_ = false;
  cut.signature_ = 0;
}

void Pathfinding::Unregister(NavCut& cut) {
  std::erase(cuts_, &cut);
  // The graphs still carry this outline, and the cut may be gone by the next step, so its shape
  // and mask are kept here to be taken off then.
  if (cut.applied_) withdrawn_.push_back({cut.appliedMask_, std::move(cut.appliedShape_)});
  cut.applied_ = false;
}

// Graphs in skip are left alone because the caller is about to clear and recut them. Returns the
// graphs that really changed, which then need relabelling.
GraphMask Pathfinding::Apply(GraphMask mask, GraphMask skip, const NavFootprint& shape, bool add) {
  GraphMask touched = 0;
  for (int i = 0; i < graphSlots(); ++i) {
    NavGraph* g = Graph(i);
    if (!g || !(mask >> i & 1) || (skip >> i & 1)) continue;
    if (add)
      g->Block(shape);
    else
      g->Unblock(shape);
    touched |= GraphMask{1} << i;
  }
  return touched;
}

void Pathfinding::UpdateGraphs() {
  // Each change takes its old outline off and puts the new one on; only new graphs are cut afresh.
  GraphMask rebuild = rebuild_;
  rebuild_ = 0;
  GraphMask touched = 0;
  for (auto& w : withdrawn_) touched |= Apply(w.mask, rebuild, w.shape, false);
  withdrawn_.clear();
  for (NavCut* c : cuts_) {
    if (c->isDestroying()) {
      if (c->applied_) touched |= Apply(c->appliedMask_, rebuild, c->appliedShape_, false);
      // Clearing the flag also keeps the cut out of the rebuild loop below.
      c->applied_ = false;
      continue;
    }
    uint64_t sig = Signature(*c);
    // graphMask is not part of the signature, so it is compared on its own.
    if (c->applied_ && sig == c->signature_ && c->graphMask == c->appliedMask_) continue;
    // Stored even if the outline turns out to have moved too little, so a cut that then stands
    // still is not outlined again. Slow drift is still caught, as MovedFrom compares with the
    // applied outline: at 0.2 a step and an updateDistance of 0.5, the third step recuts.
    c->signature_ = sig;
    NavFootprint shape = c->Footprint();
    if (c->applied_ && c->graphMask == c->appliedMask_ && !shape.MovedFrom(c->appliedShape_, c->updateDistance))
      continue;
    // The old outline comes off with the old mask and shape, exactly as it went on; the new one
    // then goes on with the current mask.
    if (c->applied_) touched |= Apply(c->appliedMask_, rebuild, c->appliedShape_, false);
    touched |= Apply(c->graphMask, rebuild, shape, true);
    c->applied_ = true;
    c->appliedMask_ = c->graphMask;
    c->appliedShape_ = std::move(shape);
  }
  for (int i = 0; i < graphSlots(); ++i) {
    NavGraph* g = Graph(i);
    if (!g || !(rebuild >> i & 1)) continue;
    // Recut from the applied outlines, not fresh ones, so a later Unblock gets the same shape that
    // was blocked. The cut loop must have run first to bring them up to date.
    g->ClearBlocked();
    for (NavCut* c : cuts_)
      if (c->applied_ && (c->appliedMask_ >> i & 1)) g->Block(c->appliedShape_);
    touched |= GraphMask{1} << i;
  }
  for (int i = 0; i < graphSlots(); ++i)
    if (NavGraph* g = Graph(i); g && (touched >> i & 1)) {
      // Done once per graph after all its cuts, since FindPath and MoveEnd compare the areas.
      g->Relabel();
      MarkChanged(i);
    }
}

// ---- agents ----

void Pathfinding::Register(NavAgent& agent) {
  if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
}

void Pathfinding::Unregister(NavAgent& agent) {
  std::erase(agents_, &agent);
  // The queue holds the same pointer, and Step would otherwise still read the agent through it.
  std::erase(queue_, &agent);
  agent.queued_ = false;
}

void Pathfinding::Step() {
  UpdateGraphs();
  for (NavAgent* a : agents_)
    if (!a->isDestroying()) Prepare(*a);
  searchesLastStep_ = 0;
  while (searchesLastStep_ < maxPathsPerFrame_ && !queue_.empty()) {
    NavAgent* a = queue_.front();
    queue_.pop_front();
    a->queued_ = false;
    // An agent that lost its destination while waiting is dropped without using up the budget.
    // With a budget of 8 and 11 live requests, three keep their place for the next step.
    if (a->isDestroying() || !a->hasDestination_) continue;
    Serve(*a);
    ++searchesLastStep_;
  }
  float dt = world_.time().deltaTime();
  // Walking comes last, so a path found in this step is already followed in it.
  for (NavAgent* a : agents_)
    if (!a->isDestroying()) a->Walk(dt);
}

void Pathfinding::Prepare(NavAgent& a) {
  if (!a.hasDestination_) {
    if (a.hasPath_ || a.failed_) a.DropPath();
    return;
  }
  Vector3 dest = a.destination();
  a.point_ = dest;  // a followed target is remembered where last seen
  bool need = a.wantsPath_ || a.graphMask != a.pathMask_;
  a.wantsPath_ = false;
  // A waiting agent needs no second entry: Serve reads the destination and mask afresh when its
  // turn comes, so the request cleared above is still met.
  if (a.queued_) return;
  if (!need) {
    bool moved = FlatDistance(dest, a.pathDestination_) > a.repathDistance;
    if (a.hasPath_) {
      // A change somewhere in the graph need not concern this path. If its remaining legs are
      // clear, the new count is noted and they are not tested again until the next change.
      if (ChangedSince(GraphMask{1} << a.path_.graph, a.pathGraphVersion_)) {
        if (PathBlocked(a)) need = true;
        else a.pathGraphVersion_ = changes_;
      }
      // Bending the last leg is tried first; a search is queued only when that fails.
      if (!need && moved && !MoveEnd(a, dest)) need = true;
    } else {
      // After a failure the agent waits until its destination moves far enough or a graph in its
      // mask changes, instead of searching every step.
      need = !a.failed_ || moved || ChangedSince(a.graphMask, a.pathGraphVersion_);
    }
  }
  if (need) {
    a.queued_ = true;
    queue_.push_back(&a);
  }
}

void Pathfinding::Serve(NavAgent& a) {
  Vector3 to = a.destination();
  auto path = FindPath(a.position(), to, a.graphMask, a.endSnapDistance);
  // Recorded on failure too, or Prepare would see a changed mask at each step and queue the agent
  // again.
  a.pathMask_ = a.graphMask;
  if (path) {
    a.AdoptPath(std::move(*path), to, changes_);
  } else {
    a.DropPath();
    a.failed_ = true;
    a.pathDestination_ = to;
    a.pathGraphVersion_ = changes_;
  }
}

bool Pathfinding::PathBlocked(const NavAgent& a) const {
  const NavGraph* g = graph(a.path_.graph);
  if (!g) return true;
  const auto& c = a.path_.corners;
  Vector3 from = a.position();
  // Only the way still ahead is tested, from where the agent stands to its next corner and on from
  // there.
  for (size_t i = a.next_; i < c.size(); ++i) {
    if (!g->LineOfSight(from, c[i])) return true;
    from = c[i];
  }
  return false;
}

// A destination that moved a little is reached by bending the last leg, when that leg stays clear.
bool Pathfinding::MoveEnd(NavAgent& a, Vector3 dest) const {
  const NavGraph* g = graph(a.path_.graph);
  auto& c = a.path_.corners;
  if (!g || c.empty()) return false;
  int cell = g->CellAt(dest);
  int endCell = g->CellAt(c.back());
  // The same area means the new end is on ground connected to the old one.
  if (cell < 0 || endCell < 0 || !g->IsWalkable(cell) || g->Area(cell) != g->Area(endCell)) return false;
  bool onLastLeg = a.next_ + 1 >= c.size();
  // The last leg starts at the agent once it is on it, otherwise at the last corner but one: with
  // 5 corners and next_ 2, that is c[3].
  Vector3 anchor = onLastLeg ? a.position() : c[c.size() - 2];
  if (!g->LineOfSight(anchor, dest)) return false;
  Vector3 end{dest.x, c.back().y, dest.z};
  // The agent has passed every corner, so the path becomes one new leg from where it stands.
  if (a.next_ >= c.size()) {
    c = {a.position(), end};
    a.next_ = 1;
  } else {
    c.back() = end;
  }
  // Further moves are measured from here, so small ones do not add up against the old end.
  a.pathDestination_ = dest;
  return true;
}

}  // namespace engine
