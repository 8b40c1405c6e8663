/*
 * Gives each physics test a fresh world and short ways to put a collider on a new object. The
 * collider helpers go through Make, which sets position and layer first, so the collider joins in
 * its place; a transform changed afterwards needs a world step or a sync to show, while shape
 * setters apply at once.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace engine::physics_test {

class PhysicsTest : public ::testing::Test {
 protected:
  // 1/64 is exact in binary, so repeated steps add up without rounding.
  PhysicsTest() { world.time().setFixedStep(1.0 / 64); }

  Physics& physics() { return world.Service<Physics>(); }

  Object& Make(const std::string& name, Vector3 at, int layer = 0) {
    Object& o = world.CreateObject(name);
    o.transform().setPosition(at);
    o.setLayer(layer);
    return o;
  }
  SphereCollider& Sphere(const std::string& name, Vector3 at, float radius, int layer = 0, bool trigger = false) {
    auto& c = Make(name, at, layer).AddComponent<SphereCollider>();
    c.setRadius(radius);
    c.setIsTrigger(trigger);
    return c;
  }
  BoxCollider& Box(const std::string& name, Vector3 at, Vector3 size, int layer = 0) {
    auto& c = Make(name, at, layer).AddComponent<BoxCollider>();
    c.setSize(size);
    return c;
  }
  CapsuleCollider& Capsule(const std::string& name, Vector3 at, float radius, float height, int layer = 0) {
    auto& c = Make(name, at, layer).AddComponent<CapsuleCollider>();
    c.setRadius(radius);
    c.setHeight(height);
    return c;
  }
  // A battlefield tile: radius 3, top face at the object's y.
  HexPrismCollider& Tile(const std::string& name, Vector3 at, int layer = 0) {
    Object& o = Make(name, at, layer);
    o.setTag("HexPlatform");
    auto& c = o.AddComponent<HexPrismCollider>();
    c.setRadius(3);
    c.setHeight(0.8f);
    // Half the height is 0.4, so the top lies at -0.4 + 0.4 = 0.
    c.setCenter({0, -0.4f, 0});
    return c;
  }

  World world;
};

}  // namespace engine::physics_test
