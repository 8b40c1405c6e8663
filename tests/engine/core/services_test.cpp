// Engine services: one of each kind per world, made on first use (also when a service makes another
// in its own making), found only where made, and gone in the reverse of their making.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace {

using engine::World;

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

struct Inner {
  explicit Inner(World&) { Journal().push_back("Inner made"); }
  ~Inner() { Journal().push_back("Inner gone"); }
};

struct Outer {
  Inner& inner;
  explicit Outer(World& w) : inner(w.Service<Inner>()) { Journal().push_back("Outer made"); }
  ~Outer() { Journal().push_back("Outer gone"); }
};

struct Counter {
  explicit Counter(World&) {}
  int value = 0;
};

TEST(Services, EachWorldMakesItsOwnOnFirstUseAndKeepsIt) {
  Journal().clear();
  {
    World a, b;
    EXPECT_EQ(a.FindService<Counter>(), nullptr);
    Counter& counter = a.Service<Counter>();
    counter.value = 7;
    EXPECT_EQ(&a.Service<Counter>(), &counter);
    EXPECT_EQ(a.FindService<Counter>(), &counter);
    // The other world has none until it asks for one, and then its own.
    EXPECT_EQ(b.FindService<Counter>(), nullptr);
    EXPECT_NE(&b.Service<Counter>(), &counter);
    EXPECT_EQ(b.Service<Counter>().value, 0);
    EXPECT_EQ(a.Service<Counter>().value, 7);

    Outer& outer = b.Service<Outer>();
    EXPECT_EQ(&outer.inner, b.FindService<Inner>());
    EXPECT_EQ(&b.Service<Outer>(), &outer);
    EXPECT_EQ(a.FindService<Inner>(), nullptr);
    EXPECT_EQ(a.FindService<Outer>(), nullptr);
  }
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Inner made", "Outer made", "Outer gone", "Inner gone"}));
}

}  // namespace
