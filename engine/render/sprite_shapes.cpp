/*
 * Describes each icon as a function from a point to its signed distance from the outline, negative
 * inside, composed from circles, boxes, segments and polygons. A static table ties names to these
 * functions; Find wraps a table entry as a Shape for the caller to rasterize, and Names lists the
 * same table's keys, so the two agree. The functions keep no state beyond constant point lists
 * built on first use. A new icon needs a function and a table row.
 */
#include "engine/render/sprite_shapes.h"

#include <cmath>
#include <map>

#include "engine/render/sdf.h"

namespace engine::icons {

using namespace sdf;

namespace {

// Alternates outer and inner corners counter-clockwise, starting straight up. Five points make ten
// corners 36 degrees apart: an outer one at 90, an inner one at 126, and so on.
std::vector<Vector2> StarPoints(int points, float outer, float inner) {
  std::vector<Vector2> v;
  for (int i = 0; i < points * 2; ++i) {
    float a = 90.0f * 0.017453292f + i * 3.14159265f / points;
    float r = i % 2 == 0 ? outer : inner;
    v.push_back({std::cos(a) * r, std::sin(a) * r});
  }
  return v;
}

float Coin(Vector2 p) {
  float disc = Circle(p, {}, 0.9f);
  // Taking abs of a circle's distance and subtracting 0.05 gives a band 0.05 to either side of it,
  // here radii 0.61 to 0.71. Other icons make their rings the same way.
  float groove = std::abs(Circle(p, {}, 0.66f)) - 0.05f;
  return Subtract(disc, groove);
}

float Gem(Vector2 p) {
  static const std::vector<Vector2> outline{{-0.5f, 0.6f}, {0.5f, 0.6f}, {0.9f, 0.15f}, {0, -0.85f}, {-0.9f, 0.15f}};
  float facet = Segment(p, {-0.9f, 0.15f}, {0.9f, 0.15f}, 0.035f);
  return Subtract(Polygon(p, outline), facet);
}

float Trophy(Vector2 p) {
  // The second term is a half-plane that keeps y below 0.75, slicing the top off the circle; the
  // rim then covers the cut.
  float bowl = Intersect(Circle(p, {0, 0.55f}, 0.55f), p.y - 0.75f);
  float rim = Box(p, {0, 0.72f}, {0.55f, 0.08f}, 0.03f);
  // The half-planes keep just the outer part of each ring, x below -0.5 on the left and above 0.5
  // on the right.
  float handles = Union(Intersect(std::abs(Circle(p, {-0.55f, 0.45f}, 0.22f)) - 0.06f, p.x + 0.5f),
                        Intersect(std::abs(Circle(p, {0.55f, 0.45f}, 0.22f)) - 0.06f, 0.5f - p.x));
  float stem = Box(p, {0, -0.25f}, {0.1f, 0.3f});
  float base = Box(p, {0, -0.72f}, {0.45f, 0.12f}, 0.04f);
  return Union(Union(Union(bowl, rim), handles), Union(stem, base));
}

float Lock(Vector2 p) {
  float body = Box(p, {0, -0.3f}, {0.62f, 0.5f}, 0.1f);
  float arc = Intersect(std::abs(Circle(p, {0, 0.3f}, 0.38f)) - 0.1f, 0.3f - p.y);
  // The arc stops at y = 0.3 and the body's top is at 0.2. The legs span 0.08 to 0.32 at the arc's
  // own thickness, so they bridge that gap with an overlap at both ends.
  float legs = Union(Box(p, {-0.38f, 0.2f}, {0.1f, 0.12f}), Box(p, {0.38f, 0.2f}, {0.1f, 0.12f}));
  float hole = Union(Circle(p, {0, -0.2f}, 0.13f), Box(p, {0, -0.42f}, {0.05f, 0.17f}));
  // The keyhole is cut last, after the union, so that no part joined later can fill it.
  return Subtract(Union(body, Union(arc, legs)), hole);
}

float Heart(Vector2 p) {
  static const std::vector<Vector2> tip{{-0.82f, 0.2f}, {0.82f, 0.2f}, {0, -0.85f}};
  float lobes = Union(Circle(p, {-0.42f, 0.32f}, 0.44f), Circle(p, {0.42f, 0.32f}, 0.44f));
  return Union(lobes, Polygon(p, tip));
}

float Sword(Vector2 p) {
  static const std::vector<Vector2> blade{{-0.11f, -0.25f}, {0.11f, -0.25f}, {0.11f, 0.7f}, {0, 0.92f}, {-0.11f, 0.7f}};
  // Turning the sample point turns the drawing the opposite way: the parts below are laid out
  // upright, and the blade ends up pointing to the upper right.
  p = Rotate(p, 45);
  float guard = Box(p, {0, -0.3f}, {0.36f, 0.07f}, 0.03f);
  float grip = Box(p, {0, -0.55f}, {0.065f, 0.22f});
  float pommel = Circle(p, {0, -0.82f}, 0.11f);
  return Union(Union(Polygon(p, blade), guard), Union(grip, pommel));
}

float Star(Vector2 p) {
  static const std::vector<Vector2> star = StarPoints(5, 0.95f, 0.4f);
  // Adding to p.y moves the star down. Its lower points reach just 0.77 below the centre against
  // 0.95 above, so the shift evens the margins to about 0.82 and 0.90.
  return Polygon(p + Vector2(0, 0.05f), star);
}

float Arrow(Vector2 p) {
  static const std::vector<Vector2> arrow{{-0.85f, 0.2f}, {0.1f, 0.2f}, {0.1f, 0.58f}, {0.88f, 0},
                                          {0.1f, -0.58f}, {0.1f, -0.2f}, {-0.85f, -0.2f}};
  return Polygon(p, arrow);
}

float Check(Vector2 p) {
  return Union(Segment(p, {-0.68f, 0.02f}, {-0.22f, -0.48f}, 0.14f), Segment(p, {-0.22f, -0.48f}, {0.72f, 0.56f}, 0.14f));
}

float Cross(Vector2 p) {
  return Union(Segment(p, {-0.62f, -0.62f}, {0.62f, 0.62f}, 0.15f), Segment(p, {-0.62f, 0.62f}, {0.62f, -0.62f}, 0.15f));
}

float Gear(Vector2 p) {
  const int teeth = 8;
  float sector = 6.2831853f / teeth;
  float a = std::atan2(p.y, p.x);
  // One tooth stands for all eight. The point is turned back by the nearest multiple of 45 degrees
  // onto the tooth lying along +x: a point at 100 degrees rounds to 90 and is tested at 10.
  float nearest = std::round(a / sector) * sector;
  Vector2 q = Rotate(p, -nearest / 0.017453292f);
  // The tooth spans x from 0.52 to 0.92, so its root lies inside the 0.64 wheel and leaves no gap.
  float tooth = Box(q, {0.72f, 0}, {0.2f, 0.13f}, 0.04f);
  float wheel = Circle(p, {}, 0.64f);
  return Subtract(Union(wheel, tooth), Circle(p, {}, 0.26f));
}

// A hand pointing up, for the tutorial's pointer.
float Hand(Vector2 p) {
  // The fingers start near the palm's top edge at y = -0.07 and rely on their thickness to merge
  // with it.
  float index = Segment(p, {-0.12f, -0.05f}, {-0.12f, 0.82f}, 0.13f);
  float fingers = Union(Union(Segment(p, {0.1f, -0.05f}, {0.1f, 0.18f}, 0.12f),
                              Segment(p, {0.32f, -0.08f}, {0.32f, 0.12f}, 0.11f)),
                        Segment(p, {0.5f, -0.12f}, {0.5f, 0.04f}, 0.1f));
  float thumb = Segment(p, {-0.3f, -0.35f}, {-0.62f, 0.02f}, 0.12f);
  float palm = Box(p, {0.17f, -0.45f}, {0.43f, 0.38f}, 0.2f);
  return Union(Union(index, fingers), Union(thumb, palm));
}

float Hex(Vector2 p) {
  static const std::vector<Vector2> hex = [] {
    std::vector<Vector2> v;
    for (int i = 0; i < 6; ++i) {
      // Starting at 90 degrees puts a corner, not a flat side, at the top.
      float a = (90 + 60 * i) * 0.017453292f;
      v.push_back({std::cos(a) * 0.92f, std::sin(a) * 0.92f});
    }
    return v;
  }();
  return Polygon(p, hex);
}

float Shield(Vector2 p) {
  static const std::vector<Vector2> shield{{-0.72f, 0.72f}, {0.72f, 0.72f}, {0.72f, 0.12f}, {0, -0.85f}, {-0.72f, 0.12f}};
  // Subtracting from a distance grows the shape outward by that much and rounds its corners: the
  // top edge moves from 0.72 to 0.78. Play does the same with 0.04.
  return Polygon(p, shield) - 0.06f;
}

float Crown(Vector2 p) {
  static const std::vector<Vector2> crown{{-0.85f, -0.55f}, {-0.85f, 0.55f}, {-0.42f, 0.05f}, {0, 0.72f},
                                          {0.42f, 0.05f},   {0.85f, 0.55f},  {0.85f, -0.55f}};
  return Polygon(p, crown);
}

float Bolt(Vector2 p) {
  static const std::vector<Vector2> bolt{{0.2f, 0.92f}, {-0.55f, -0.08f}, {-0.05f, -0.08f},
                                         {-0.2f, -0.92f}, {0.55f, 0.12f}, {0.05f, 0.12f}};
  return Polygon(p, bolt);
}

// The horizontal bar has the same measures as Minus, so the two icons match when shown side by
// side; change them together.
float Plus(Vector2 p) { return Union(Box(p, {}, {0.72f, 0.16f}, 0.05f), Box(p, {}, {0.16f, 0.72f}, 0.05f)); }
float Minus(Vector2 p) { return Box(p, {}, {0.72f, 0.16f}, 0.05f); }

float Play(Vector2 p) {
  static const std::vector<Vector2> tri{{-0.5f, 0.75f}, {0.8f, 0}, {-0.5f, -0.75f}};
  return Polygon(p, tri) - 0.04f;
}

float Pause(Vector2 p) { return Union(Box(p, {-0.32f, 0}, {0.17f, 0.7f}, 0.05f), Box(p, {0.32f, 0}, {0.17f, 0.7f}, 0.05f)); }

float Clock(Vector2 p) {
  float rim = std::abs(Circle(p, {}, 0.8f)) - 0.09f;
  float hands = Union(Segment(p, {}, {0, 0.52f}, 0.07f), Segment(p, {}, {0.38f, 0}, 0.07f));
  return Union(rim, hands);
}

float Flag(Vector2 p) {
  static const std::vector<Vector2> cloth{{-0.55f, 0.82f}, {0.75f, 0.5f}, {-0.55f, 0.12f}};
  return Union(Segment(p, {-0.62f, -0.85f}, {-0.62f, 0.85f}, 0.07f), Polygon(p, cloth));
}

// A drawn bow: the limb an arc left of its string, an arrow nocked across.
float Bow(Vector2 p) {
  // Keeps the part of the ring with x below 0.1. The circle crosses that line at y of about 0.81
  // either way, next to the string's ends at 0.78.
  float limb = Intersect(std::abs(Circle(p, {0.35f, 0}, 0.85f)) - 0.08f, p.x - 0.1f);
  float string = Segment(p, {0.12f, 0.78f}, {0.12f, -0.78f}, 0.03f);
  static const std::vector<Vector2> head{{0.55f, 0.14f}, {0.85f, 0}, {0.55f, -0.14f}};
  float shaft = Segment(p, {-0.7f, 0}, {0.6f, 0}, 0.045f);
  return Union(Union(limb, string), Union(shaft, Polygon(p, head)));
}

float Spear(Vector2 p) {
  p = Rotate(p, 45);
  // The head has a notch at its base, at y = 0.42; the shaft runs on to 0.48 and fills it.
  static const std::vector<Vector2> head{{-0.16f, 0.5f}, {0, 0.95f}, {0.16f, 0.5f}, {0, 0.42f}};
  float shaft = Segment(p, {0, -0.92f}, {0, 0.48f}, 0.06f);
  float tassel = Box(p, {0, 0.38f}, {0.12f, 0.05f}, 0.02f);
  return Union(Union(shaft, Polygon(p, head)), tassel);
}

// Two cards, one behind the other: the deck.
float Cards(Vector2 p) {
  float back = Box(Rotate(p - Vector2(-0.18f, 0.06f), 12), {}, {0.4f, 0.62f}, 0.1f);
  float front = Box(Rotate(p - Vector2(0.2f, -0.06f), -8), {}, {0.4f, 0.62f}, 0.1f);
  // The front card grown by 0.1 on each side, cut from the back card to leave a clear strip
  // between them. Its offset and angle must stay equal to those of front, or the strip becomes
  // uneven.
  float gap = Box(Rotate(p - Vector2(0.2f, -0.06f), -8), {}, {0.5f, 0.72f}, 0.12f);
  return Union(Subtract(back, gap), front);
}

// A function-local static is built on the first call, so lookups work even during another file's
// static initialization. The map is sorted, which makes Names alphabetical.
const std::map<std::string, float (*)(Vector2)>& Table() {
  static const std::map<std::string, float (*)(Vector2)> table{
      {"coin", Coin},   {"gem", Gem},     {"trophy", Trophy}, {"lock", Lock},   {"heart", Heart},
      {"sword", Sword}, {"star", Star},   {"arrow", Arrow},   {"check", Check}, {"cross", Cross},
      {"gear", Gear},   {"hand", Hand},   {"hex", Hex},       {"shield", Shield}, {"crown", Crown},
      {"bolt", Bolt},   {"plus", Plus},   {"minus", Minus},   {"play", Play},   {"pause", Pause},
      {"clock", Clock}, {"flag", Flag},     {"bow", Bow},       {"spear", Spear}, {"cards", Cards},
  };
  return table;
}

}  // namespace

Shape Find(const std::string& name) {
  auto it = Table().find(name);
  if (it == Table().end()) return {};
  return it->second;
}

const std::vector<std::string>& Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (auto& [name, fn] : Table()) n.push_back(name);
    return n;
  }();
  return names;
}

}  // namespace engine::icons
