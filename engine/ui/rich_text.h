#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/texture.h"
#include "engine/ui/resample.h"

namespace engine {

// A stretch of text in one colour; no colour means the label's own.
struct TextRun {
  std::string text;
  std::optional<Color> color;
  bool operator==(const TextRun&) const = default;
};

// Splits `<color=#RRGGBB>…</color>` (also #RRGGBBAA and a few colour names; tags nest) into runs.
// A tag that is malformed, unknown or unmatched stays in the text as written.
std::vector<TextRun> ParseRichText(std::string_view text);
// The text as a plain label would show it: one run, no colour.
std::vector<TextRun> PlainText(std::string_view text);

// One piece of a laid-out line: x and width in pixels from the line's start.
struct TextPiece {
  std::string text;
  std::optional<Color> color;
  float x = 0;
  float width = 0;
  Texture texture;  // rendered on first draw
  ResampleCache tinted;  // coloured copy of it
};
struct TextLine {
  std::vector<TextPiece> pieces;
  float width = 0;
};
struct TextLayout {
  std::vector<TextLine> lines;
  float width = 0;       // widest line, pixels
  float height = 0;      // lines times the line step, pixels
  float lineStep = 0;
};

// Lines from `\n` and, when maxWidth > 0, word wrap at spaces (a word longer than the line stays whole).
// measure gives a string's width in pixels.
TextLayout LayoutText(const std::vector<TextRun>& runs, float maxWidth, float lineStep,
                      const std::function<float(const std::string&)>& measure);

}  // namespace engine
