/*
 * Gives UI tests a harness world with one scaled canvas, helpers that build rectangles on it, and
 * simulated pointer input. Down, Move and Up each queue one event and then step the harness, so
 * every event is handled in its own step and its effects can be checked on return. Recorder
 * components can share the fixture's journal, which keeps the order of events across several
 * objects.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace uitest {

using namespace engine;

// Writes every pointer event it gets into a shared journal as "<id>.<Event>".
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
  // Not owned: the vector has to outlive any event this component can still receive.
  std::vector<std::string>* journal;
  std::string id;
  Recorder(std::vector<std::string>& j, std::string i) : journal(&j), id(std::move(i)) {}
  void OnPointerDown(PointerEventData&) override { journal->push_back(id + ".Down"); }
  void OnPointerUp(PointerEventData&) override { journal->push_back(id + ".Up"); }
  void OnPointerClick(PointerEventData&) override { journal->push_back(id + ".Click"); }
  void OnBeginDrag(PointerEventData&) override { journal->push_back(id + ".BeginDrag"); }
  void OnDrag(PointerEventData&) override { journal->push_back(id + ".Drag"); }
  void OnEndDrag(PointerEventData&) override { journal->push_back(id + ".EndDrag"); }
};

// A 540 x 960 screen with a canvas scaled from 1080 x 1920 (0.5 screen pixels per canvas unit).
class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    world().Service<CanvasSystem>().SetScreenSize(Vector2{540, 960});
    canvas = &MakeCanvas("Canvas", 0);
  }

  World& world() { return h.world(); }

  RectTransform& MakeCanvas(const std::string& name, int sortingOrder) {
    Object& o = world().CreateObject(name);
    o.AddComponent<Canvas>().setSortingOrder(sortingOrder);
    o.AddComponent<CanvasScaler>();
    // No RectTransform is added by name here; the dereference relies on the object having one once
    // the canvas components are on it.
    return *o.GetComponent<RectTransform>();
  }

  // A centre-anchored rectangle; with an image it takes pointer rays.
  RectTransform& Box(RectTransform& parent, const std::string& name, Vector2 pos, Vector2 size, bool image = true) {
    RectTransform& rt = CreateUiObject(world(), name, &parent);
    // pos runs from the parent's centre in canvas units: a 400 x 400 box at {0, 0} on the canvas
    // covers pixels 170..370 x 380..580.
    rt.setAnchoredPosition(pos);
    rt.setSizeDelta(size);
    if (image) rt.gameObject().AddComponent<Image>();
    return rt;
  }

  // Brings the canvases up to date without stepping the harness.
  void Update() { Canvas::ForceUpdateCanvases(world()); }
  void Down(Vector2 p) {
    // p is in screen pixels, unlike the sizes given to Box: 60 pixels of travel are 120 canvas
    // units.
    h.input().PointerDown(p);
    h.Step();
  }
  void Move(Vector2 p) {
    h.input().PointerMove(p);
    h.Step();
  }
  void Up(Vector2 p) {
    h.input().PointerUp(p);
    h.Step();
  }

  engine::testing::Harness h;
  RectTransform* canvas = nullptr;
  std::vector<std::string> journal;
};

}  // namespace uitest
