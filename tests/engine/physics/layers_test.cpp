/*
 * Checks that layer names map to fixed or newly taken slots and that masks turn those slots into
 * bits. The slots come from static calls and nothing here gives one back, so each test uses names
 * of its own and compares user layers with the slots it was handed, not with fixed numbers.
 */
#include "engine/physics/layers.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(Layers, PresetNamesKeepTheirSlots) {
  EXPECT_EQ(Layers::NameToLayer("Default"), 0);
  EXPECT_EQ(Layers::NameToLayer("UI"), 5);
  EXPECT_EQ(Layers::LayerToName(0), "Default");
  EXPECT_EQ(Layers::LayerToName(5), "UI");
  EXPECT_EQ(Layers::LayerToName(1), "");
  EXPECT_EQ(Layers::LayerToName(32), "");
  EXPECT_EQ(Layers::LayerToName(-1), "");
}

TEST(Layers, NewNamesTakeUserSlotsOnceEach) {
  EXPECT_EQ(Layers::FindLayer("LayersTestAlpha"), -1);  // looking up allocates nothing
  int a = Layers::NameToLayer("LayersTestAlpha");
  int b = Layers::NameToLayer("LayersTestBeta");
  EXPECT_GE(a, Layers::kFirstUser);
  EXPECT_LT(a, Layers::kCount);
  EXPECT_NE(a, b);
  EXPECT_EQ(Layers::NameToLayer("LayersTestAlpha"), a);
  EXPECT_EQ(Layers::FindLayer("LayersTestAlpha"), a);
  EXPECT_EQ(Layers::LayerToName(b), "LayersTestBeta");
  EXPECT_EQ(Layers::NameToLayer(""), -1);
}

TEST(Layers, MaskOfNames) {
  int a = Layers::NameToLayer("LayersTestMaskA");
  int b = Layers::NameToLayer("LayersTestMaskB");
  LayerMask m = Layers::Mask("LayersTestMaskA", std::string("LayersTestMaskB"));
  EXPECT_EQ(m.value, (1u << a) | (1u << b));
  EXPECT_TRUE(m.Contains(a));
  EXPECT_FALSE(m.Contains(0));
  EXPECT_FALSE((~m).Contains(b));
  EXPECT_TRUE((~m).Contains(0));
  EXPECT_TRUE(LayerMask::All().Contains(31));
  // Bits run from 0 to 31; an index outside that has to be ruled out before shifting, since C++
  // leaves such a shift undefined.
  EXPECT_FALSE(LayerMask::All().Contains(32));
  EXPECT_FALSE(LayerMask::All().Contains(-1));
  EXPECT_EQ(LayerMask::Of(-1), LayerMask::None());
  EXPECT_EQ(Layers::Mask(), LayerMask::None());
}

}  // namespace
}  // namespace engine
