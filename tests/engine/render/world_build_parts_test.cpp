/*
 * Checks that building a frame's triangles on worker threads changes nothing in the result. Two
 * identical crowds, one with no worker threads and one with some, walk through the same frame
 * numbers and are compared after each frame: batches and counts exactly, and pixels too when a
 * device draws them. The last test needs no world: it sorts random batches one by one, merges them
 * on a pool and compares that with one batch sorted whole. Both crowds must get the same Walk
 * calls, since positions add up from frame to frame.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/worker_pool.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/world_renderer.h"
#include "engine/testing/harness.h"

namespace {

using engine::Color;
using engine::MeshRenderer;
using engine::Object;
using engine::PrimitiveType;
using engine::Quaternion;
using engine::Vector3;
using engine::WorldBatch;
using engine::WorldRenderer;

// A crowd of varied things, turned, grown, some mirrored, some see-through, some off the view, a
// tile of two slots here and there; every fourth walks and turns a little each frame.
struct Crowd {
  engine::testing::Harness h;
  engine::Camera* cam = nullptr;
  std::vector<Object*> walkers;

  // Placement, size, shape and material all follow from i, with nothing random, so two crowds made
  // with the same device flag start out equal whatever their thread count.
  Crowd(int threads, bool device) {
    world3d().workerThreads = threads;
    if (device) h.world().Service<engine::Renderer>().SetDevice(engine::RenderDevice::CreateHeadless(240, 320));
    Object& c = h.world().CreateObject("cam");
    c.setTag("MainCamera");
    c.transform().SetPositionAndRotation({0, 0, 0}, Quaternion::Euler(55, 30, 0));
    // Backs off 50 units along its own view direction, which keeps the world origin in the centre
    // of the view. The rotation has to be set before this, as forward() depends on it.
    c.transform().setPosition(c.transform().position() - c.transform().forward() * 50);
    cam = &c.AddComponent<engine::Camera>();
    cam->orthographicSize = 10;
    // With a device the camera takes its size from that; without one, a fixed square keeps the
    // view the same for both crowds.
    if (!device) cam->SetPixelSize(400, 400);
    const PrimitiveType types[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                   PrimitiveType::Cylinder, PrimitiveType::HexPrism};
    const std::vector<engine::MaterialRef> mats = {
        engine::MakeMaterial("red", Color(0.8f, 0.2f, 0.2f)), engine::MakeMaterial("green", Color(0.2f, 0.7f, 0.3f)),
        engine::MakeMaterial("glass", Color(0.3f, 0.4f, 0.9f, 0.5f)), engine::MakeMaterial("flat", Color(0.9f, 0.9f, 0.1f), true)};
    for (int i = 0; i < 160; ++i) {
      Object& o = h.world().CreateObject("thing");
      Vector3 at{(i % 16 - 7.5f) * 1.2f, (i % 3) * 0.4f, (i / 16 - 4.5f) * 1.2f};
      if (i % 11 == 5) at.x += 500;  // off the view
      o.transform().SetPositionAndRotation(at, Quaternion::Euler(i * 7.0f, i * 13.0f, i * 3.0f));
      const float size = 0.5f + (i % 4) * 0.2f;
      o.transform().setLocalScale({i % 7 == 3 ? -size : size, size, size});  // some mirrored
      auto& r = o.AddComponent<MeshRenderer>(types[i % 5], mats[i % mats.size()]);
      // Things with i % 5 == 4 are the hex prisms, whose mesh has two submeshes, so they get a
      // material for each: i = 14 takes red and glass.
      if (i % 5 == 4) r.SetSharedMaterials({mats[i % 2], mats[(i / 5) % mats.size()]});
      r.depthBias = (i % 6 == 0) ? 0.3f : 0;
      if (i % 4 == 1) walkers.push_back(&o);
    }
  }
  WorldRenderer& world3d() { return h.world().Service<WorldRenderer>(); }
  // Moves add to the current position, so skipping or repeating a frame in one crowd would part it
  // from the other. Each walker turns on every third frame, the walkers taking turns: at n = 1
  // those with k = 2, 5, 8 and so on.
  void Walk(int n) {
    for (size_t k = 0; k < walkers.size(); ++k) {
      engine::Transform& t = walkers[k]->transform();
      t.setPosition(t.position() + Vector3{0.01f * (k % 3), 0, 0.013f});
      if ((n + k) % 3 == 0) t.setRotation(t.rotation() * Quaternion::Euler(0, 0.5f, 0));
    }
  }
};

// Compares by bit pattern rather than by value, so 0.0f and -0.0f count as different and a
// rounding difference can't slip through. Any padding inside T would be compared too.
template <class T>
std::vector<unsigned char> Bytes(const std::vector<T>& v) {
  const auto* b = reinterpret_cast<const unsigned char*>(v.data());
  return {b, b + v.size() * sizeof(T)};
}

void ExpectSame(const WorldBatch& a, const WorldBatch& b, const char* what) {
  EXPECT_EQ(Bytes(a.vertices), Bytes(b.vertices)) << what;
  EXPECT_EQ(Bytes(a.canvasCorners), Bytes(b.canvasCorners)) << what;
  EXPECT_EQ(a.corners, b.corners) << what;
  EXPECT_EQ(a.order, b.order) << what;
  EXPECT_EQ(a.rank, b.rank) << what;
}

void ExpectSame(const WorldRenderer::Stats& a, const WorldRenderer::Stats& b) {
  EXPECT_EQ(a.renderers, b.renderers);
  EXPECT_EQ(a.culled, b.culled);
  EXPECT_EQ(a.triangles, b.triangles);
  EXPECT_EQ(a.layered, b.layered);
  EXPECT_EQ(a.hidden, b.hidden);
}

// Built in parts on worker threads, a frame's triangles are those one thread builds, element for
// element, while things walk, turn and keep or relight their colours.
TEST(WorldBuildParts, BuildsWhatOneThreadBuilds) {
  for (int threads : {1, 3, 6}) {
    SCOPED_TRACE(threads);
    Crowd one(0, false), many(threads, false);
    // Build is called straight on the renderer, without a harness step, so these frames need no
    // device.
    for (int n = 0; n < 6; ++n) {
      SCOPED_TRACE(n);
      one.Walk(n);
      many.Walk(n);
      one.world3d().Build(*one.cam);
      many.world3d().Build(*many.cam);
      EXPECT_EQ(Bytes(one.world3d().vertices()), Bytes(many.world3d().vertices()));
      EXPECT_EQ(one.world3d().indices(), many.world3d().indices());
      ExpectSame(one.world3d().batch(), many.world3d().batch(), "batch");
      ExpectSame(one.world3d().stats(), many.world3d().stats());
    }
    // Guards against an empty success: the crowd must have had things to cull and plenty to draw,
    // or equal results would prove little.
    EXPECT_GT(one.world3d().stats().culled, 0);
    EXPECT_GT(one.world3d().stats().renderers, 100);
  }
}

// Drawn on the software device: the whole world as canvas corners, then the still layer and what
// walks over it, each built in parts, give the same batches and pixels as one thread.
TEST(WorldBuildParts, DrawsWhatOneThreadDraws) {
  Crowd one(0, true), four(3, true);
  for (int n = 0; n < 45; ++n) {
    SCOPED_TRACE(n);
    one.Walk(n);
    four.Walk(n);
    one.h.Step();
    four.h.Step();
    ExpectSame(one.world3d().batch(), four.world3d().batch(), "moving");
    ExpectSame(one.world3d().stillBatch(), four.world3d().stillBatch(), "still");
    ExpectSame(one.world3d().stats(), four.world3d().stats());
    // Stops at the first frame that differs, since later frames would most likely only repeat the
    // failure.
    ASSERT_EQ(one.h.world().Service<engine::Renderer>().device()->ReadPixels(),
              four.h.world().Service<engine::Renderer>().device()->ReadPixels());
  }
  // The 120 things that don't walk never change, so one build of the still layer has to last
  // through all 45 frames.
  EXPECT_EQ(four.world3d().layerBuilds(), 1);
  EXPECT_GT(four.world3d().stats().layered, 50);
  EXPECT_GT(four.world3d().batch().size(), 0);
}

// Parts with many equal depths, some empty, merged on threads: what one batch of them all sorts to.
TEST(WorldBuildParts, MergedPartsSortAsOneBatch) {
  engine::WorkerPool pool(3);
  // A fixed seed, with the raw output reduced by % instead of a distribution, gives the same parts
  // on every run and platform.
  std::mt19937 random(7);
  // Height 0 fills vertices and a positive height fills canvasCorners, so both forms of a batch
  // get merged.
  for (float height : {0.0f, 320.0f})
    for (int count : {2, 3, 4, 7}) {
      SCOPED_TRACE(count);
      std::vector<WorldBatch> parts(count);
      WorldBatch whole;
      whole.canvasHeight = height;
      for (int j = 0; j < count; ++j) {
        WorldBatch& part = parts[j];
        part.canvasHeight = height;
        // Part 1 is left empty for each count, so with two parts one side of the merge has
        // nothing; the others get 50 to 349 triangles.
        const int triangles = j == 1 ? 0 : 50 + static_cast<int>(random() % 300);
        for (int t = 0; t < triangles; ++t) {
          for (int c = 0; c < 3; ++c) {
            part.corners.push_back(static_cast<int>(part.vertexCount()));
            const int x = static_cast<int>(random() % 240), y = static_cast<int>(random() % 320);
            if (height > 0)
              part.canvasCorners.push_back({x, y, static_cast<uint32_t>(random())});
            else
              part.vertices.push_back({{float(x), float(y)}, Color(0.5f, 0.5f, 0.5f), {}});
          }
          const uint64_t key = random() % 6;  // equal depths across parts
          // The depth key sits in the upper 32 bits and the triangle's number in the lower 32, so
          // comparing whole values puts depth first.
          part.order.push_back(key << 32 | static_cast<uint32_t>(t));
          part.rank.push_back(random());
        }
        // The same triangles, numbered on from those before, in one batch.
        const int firstVertex = static_cast<int>(whole.vertexCount());
        // Rank has one entry per triangle, so its size is the number of triangles so far. It must
        // be read before this part's ranks are added. After a first part of 100 triangles,
        // triangle 4 of part 2 becomes 104 and its corners move up by 300; the sum stays far below
        // 2^32, so the depth key above it is untouched.
        const uint64_t firstTriangle = whole.rank.size();
        whole.vertices.insert(whole.vertices.end(), part.vertices.begin(), part.vertices.end());
        whole.canvasCorners.insert(whole.canvasCorners.end(), part.canvasCorners.begin(), part.canvasCorners.end());
        for (int c : part.corners) whole.corners.push_back(c + firstVertex);
        for (uint64_t o : part.order) whole.order.push_back(o + firstTriangle);
        whole.rank.insert(whole.rank.end(), part.rank.begin(), part.rank.end());
        // Sorted only after its triangles were copied into whole, so whole gets them unsorted
        // while Merge gets parts already in order.
        part.Sort();
      }
      whole.Sort();
      WorldBatch merged;
      merged.canvasHeight = height;
      merged.order.assign(9, 1);  // last frame's, written over
      // Leaves five stale entries in the array this height doesn't use. It is empty in whole, so
      // the comparison fails unless Merge clears it.
      merged.vertices.resize(height > 0 ? 5 : 0);
      merged.canvasCorners.resize(height > 0 ? 0 : 5);
      std::vector<const WorldBatch*> each;
      // These pointers stay good because parts is not resized after this.
      for (const WorldBatch& part : parts) each.push_back(&part);
      merged.Merge(each, pool);
      ExpectSame(merged, whole, height > 0 ? "canvas corners" : "vertices");
    }
}

}  // namespace
