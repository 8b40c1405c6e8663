/*
 * Checks rich text from tag parsing to the finished label. ParseRichText turns tagged text into
 * coloured runs, LayoutText breaks runs into lines of positioned pieces, and the Text component
 * does both with a real font. The parsing and layout tests are plain function calls without a
 * world, and layout is given a measuring function so that its results can be worked out by hand.
 * The component test needs a canvas and so runs on the UiTest fixture.
 */
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// FromHex is dereferenced unchecked during static initialisation, so both literals have to parse.
const Color kGreen = *Color::FromHex("#00FF00");
const Color kRed = *Color::FromHex("#FF0000");

TEST(RichText, ColourTagsSplitTheTextIntoRuns) {
  EXPECT_EQ(ParseRichText("TARGET: <color=#00FF00>12</color>"),
            (std::vector<TextRun>{{"TARGET: ", std::nullopt}, {"12", kGreen}}));
  // A closing tag returns to the enclosing colour, not to none: "d" is red again after the green
  // "c", and only "e", outside both tags, has no colour.
  EXPECT_EQ(ParseRichText("a<color=#FF0000>b<color=#00FF00>c</color>d</color>e"),
            (std::vector<TextRun>{{"a", std::nullopt}, {"b", kRed}, {"c", kGreen}, {"d", kRed}, {"e", std::nullopt}}));
  auto withAlpha = ParseRichText("<color=#FF000080>x</color>");
  ASSERT_EQ(withAlpha.size(), 1u);
  // The optional last two digits are alpha: hex 80 is 128, so about 0.502.
  EXPECT_NEAR(withAlpha[0].color->a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(ParseRichText("<color=red>x</color>"), (std::vector<TextRun>{{"x", Color::Red()}}));
  EXPECT_EQ(ParseRichText("WIN 3 MORE\nTO UNLOCK."), (std::vector<TextRun>{{"WIN 3 MORE\nTO UNLOCK.", std::nullopt}}));
  EXPECT_TRUE(ParseRichText("").empty());
}

TEST(RichText, MalformedTagsAreShownAsText) {
  struct Case {
    const char* in;
    std::vector<TextRun> out;
  };
  // A tag counts only if its colour parses and a close matches it. Otherwise its characters stay
  // in the text, and they do not split the run either. Scanning goes on after a stray "<", so
  // "<<color=#FF0000>x</color>>" still colours the "x".
  const Case cases[] = {
      {"<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", std::nullopt}}},
      {"<color=#FF00>x</color>", {{"<color=#FF00>x</color>", std::nullopt}}},
      {"<color=#FF0000>never closed", {{"<color=#FF0000>never closed", std::nullopt}}},
      {"stray</color> close", {{"stray</color> close", std::nullopt}}},
      {"a < b > c", {{"a < b > c", std::nullopt}}},
      {"<b>bold</b>", {{"<b>bold</b>", std::nullopt}}},
      {"<color=#FF0000", {{"<color=#FF0000", std::nullopt}}},
      {"<<color=#FF0000>x</color>>", {{"<", std::nullopt}, {"x", kRed}, {">", std::nullopt}}},
      {"<color=#FF0000>a</color></color>", {{"a", kRed}, {"</color>", std::nullopt}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.in), c.out) << c.in;
}

// Ten pixels per character keeps the wrap arithmetic readable.
float Fixed(const std::string& s) { return 10.0f * static_cast<float>(s.size()); }

TEST(TextLayout, LinesFromBreaksAndWordWrap) {
  auto layout = LayoutText(ParseRichText("one <color=#FF0000>two three</color> four\nfive"), 120, 20, Fixed);
  ASSERT_EQ(layout.lines.size(), 3u);
  // "one two " fits in 120 (the trailing space does not count), "three" would not.
  ASSERT_EQ(layout.lines[0].pieces.size(), 2u);
  EXPECT_EQ(layout.lines[0].pieces[0].text, "one ");
  // The space at the wrap point is dropped, so the piece is "two" and not "two ".
  EXPECT_EQ(layout.lines[0].pieces[1].text, "two");
  EXPECT_EQ(layout.lines[0].pieces[1].color, kRed);
  // "one " is four characters of 10, so the next piece starts at 40.
  EXPECT_FLOAT_EQ(layout.lines[0].pieces[1].x, 40);
  EXPECT_EQ(layout.lines[1].pieces[0].text, "three");
  EXPECT_EQ(layout.lines[1].pieces[1].text, " four");
  EXPECT_EQ(layout.lines[1].pieces[1].color, std::nullopt);
  EXPECT_EQ(layout.lines[2].pieces[0].text, "five");
  // Three lines of height 20.
  EXPECT_FLOAT_EQ(layout.height, 60);
  // The widest line counts: "three four" is 100, "one two" only 70.
  EXPECT_FLOAT_EQ(layout.width, 100);

  // Without a width only the breaks make lines; a long word is never split.
  auto plain = LayoutText(PlainText("abcdefghijklmnop qr\nx"), 0, 20, Fixed);
  ASSERT_EQ(plain.lines.size(), 2u);
  // 16 letters, a space and 2 letters make 19 characters, hence 190.
  EXPECT_FLOAT_EQ(plain.width, 190);
  // The first word is 160 wide against a limit of 50. It overflows on a line of its own, and "qr"
  // wraps to the second.
  auto narrow = LayoutText(PlainText("abcdefghijklmnop qr"), 50, 20, Fixed);
  ASSERT_EQ(narrow.lines.size(), 2u);
  EXPECT_EQ(narrow.lines[0].pieces[0].text, "abcdefghijklmnop");
}

TEST(TextLayout, ACommaTaggedRunStaysInOnePieceAcrossWords) {
  auto layout = LayoutText(ParseRichText("<color=#00FF00>a b c</color>"), 0, 10, Fixed);
  ASSERT_EQ(layout.lines.size(), 1u);
  ASSERT_EQ(layout.lines[0].pieces.size(), 1u);
  EXPECT_EQ(layout.lines[0].pieces[0].text, "a b c");
}

using TextTest = UiTest;

TEST_F(TextTest, LabelMeasuresThroughTheFontAndCachesItsLayout) {
  RectTransform& rt = Box(*canvas, "label", {0, 0}, {400, 100}, false);
  Text& text = rt.gameObject().AddComponent<Text>();
  text.setFontSize(40);
  text.setText("ENTRY FEE: <color=#00FF00>FREE</color>");
  ASSERT_EQ(text.runs().size(), 2u);
  float wide = text.preferredWidth();
  EXPECT_GT(wide, 100);
  text.setRichText(false);
  EXPECT_EQ(text.runs().size(), 1u);
  EXPECT_GT(text.preferredWidth(), wide);  // the tags now show
  text.setRichText(true);
  // Addresses are compared, not contents: an equal layout built afresh would not show that the
  // cached one was reused.
  const TextLayout* first = &text.LayoutAt(20, 0);
  EXPECT_EQ(&text.LayoutAt(20, 0), first);
  EXPECT_EQ(text.LayoutAt(20, 0).lines.size(), 1u);
  text.setText("two\nlines");
  // The arguments are the same as before but the text is new, so setText has to invalidate the
  // cached layout.
  EXPECT_EQ(text.LayoutAt(20, 0).lines.size(), 2u);
  EXPECT_GT(text.preferredHeight(), 40);
}

}  // namespace
}  // namespace uitest
