/*
 * Turns a tagged string into coloured runs and breaks runs into positioned lines. ParseRichText
 * cuts the string into tokens, pairs the tags, then walks the tokens with a stack of colours.
 * LayoutText gathers characters into words, moves finished words onto the current line and hands
 * each finished line to Emit. Segments carry the index of their run, so colours are looked up only
 * when a line is emitted.
 */
#include "engine/ui/rich_text.h"

#include <cctype>
#include <utility>

namespace engine {

namespace {

std::optional<Color> NamedColor(std::string_view name) {
  static const std::pair<std::string_view, Color> kNames[] = {
      {"white", Color::White()},          {"black", Color::Black()},       {"red", Color::Red()},
      {"green", Color{0, 0.5f, 0, 1}},    {"lime", Color::Green()},        {"blue", Color::Blue()},
      {"yellow", Color{1, 0.92f, 0.016f, 1}}, {"orange", Color{1, 0.647f, 0, 1}}, {"grey", Color{0.5f, 0.5f, 0.5f, 1}},
      {"gray", Color{0.5f, 0.5f, 0.5f, 1}}};
  for (auto& [n, c] : kNames)
    if (n == name) return c;
  return std::nullopt;
}

// Strips one pair of surrounding quotes; the size check keeps a lone quote from counting as both
// ends. An empty result makes Tokenize leave the tag in the text.
std::optional<Color> TagColor(std::string_view value) {
  if (!value.empty() && value.front() == '"' && value.size() >= 2 && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  if (!value.empty() && value.front() == '#') {
    if (value.size() != 7 && value.size() != 9) return std::nullopt;
    return Color::FromHex(value);
  }
  return NamedColor(value);
}

// The source views the parsed string, so an unpaired tag can be shown as written; tokens must not
// outlive that string.
struct Token {
  enum Kind { Text, Open, Close } kind;
  std::string_view source;
  Color color;
  bool matched = false;
};

std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  size_t textStart = 0, i = 0;
  auto flush = [&](size_t end) {
    if (end > textStart) out.push_back({Token::Text, s.substr(textStart, end - textStart), {}});
  };
  while (i < s.size()) {
    if (s[i] != '<') {
      ++i;
      continue;
    }
    size_t close = s.find('>', i);
    // Without a further '>' no tag can end, so the rest is left for the final flush as text.
    if (close == std::string_view::npos) break;
    std::string_view tag = s.substr(i, close - i + 1);
    if (tag == "</color>") {
      flush(i);
      out.push_back({Token::Close, tag, {}});
      textStart = i = close + 1;
      continue;
    }
    if (tag.rfind("<color=", 0) == 0) {
      // The prefix is 7 characters and the '>' one more: "<color=red>" has 11, so 3 are taken from
      // position 7.
      if (auto c = TagColor(tag.substr(7, tag.size() - 8))) {
        flush(i);
        out.push_back({Token::Open, tag, *c});
        textStart = i = close + 1;
        continue;
      }
    }
    // Only one character is skipped, so a real tag right after a stray '<' is still found, as in
    // "<<color=red>".
    ++i;
  }
  flush(s.size());
  return out;
}

void Append(std::vector<TextRun>& runs, std::string_view text, std::optional<Color> color) {
  if (text.empty()) return;
  // Joining neighbours of equal colour lets an unpaired tag blend into the text around it.
  if (!runs.empty() && runs.back().color == color)
    runs.back().text.append(text);
  else
    runs.push_back({std::string(text), color});
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view s) {
  std::vector<Token> tokens = Tokenize(s);
  // Pair the tags; what stays unpaired is shown as text.
  std::vector<size_t> open;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == Token::Open) {
      open.push_back(i);
    } else if (tokens[i].kind == Token::Close && !open.empty()) {
      // A close tag pairs with the nearest open one. In "<color=red>a<color=blue>b</color>" the
      // blue tag is paired, and the red one stays as uncoloured text.
      tokens[open.back()].matched = true;
      tokens[i].matched = true;
      open.pop_back();
    }
  }
  std::vector<TextRun> runs;
  std::vector<Color> stack;
  for (const Token& t : tokens) {
    std::optional<Color> current = stack.empty() ? std::nullopt : std::optional<Color>(stack.back());
    if (t.kind == Token::Text || !t.matched) {
      Append(runs, t.source, current);
    } else if (t.kind == Token::Open) {
      stack.push_back(t.color);
    } else {
      // A paired close comes after its open tag, so the stack has an entry here.
      stack.pop_back();
    }
  }
  return runs;
}

std::vector<TextRun> PlainText(std::string_view s) {
  std::vector<TextRun> runs;
  Append(runs, s, std::nullopt);
  return runs;
}

namespace {

struct Segment {
  size_t run;
  std::string text;
};

// Finishes a line and empties segs for the next one. Trimming can cross several segments, since
// the trailing spaces may lie in more than one run. Neighbouring segments of equal colour become
// one piece and are measured together.
void Emit(TextLayout& out, std::vector<Segment>& segs, const std::vector<TextRun>& runs, bool trimEnd,
          const std::function<float(const std::string&)>& measure) {
  if (trimEnd)
    while (!segs.empty()) {
      auto& t = segs.back().text;
      while (!t.empty() && t.back() == ' ') t.pop_back();
      if (!t.empty()) break;
      segs.pop_back();
    }
  TextLine line;
  for (Segment& s : segs) {
    if (!line.pieces.empty() && line.pieces.back().color == runs[s.run].color)
      line.pieces.back().text += s.text;
    else
      line.pieces.push_back({s.text, runs[s.run].color});
  }
  // Pieces sit end to end: widths 30 and 20 give x 0 and 30 and a line width of 50.
  for (TextPiece& p : line.pieces) {
    p.x = line.width;
    p.width = measure(p.text);
    line.width += p.width;
  }
  if (line.width > out.width) out.width = line.width;
  out.lines.push_back(std::move(line));
  segs.clear();
}

}  // namespace

TextLayout LayoutText(const std::vector<TextRun>& runs, float maxWidth, float lineStep,
                      const std::function<float(const std::string&)>& measure) {
  TextLayout out;
  out.lineStep = lineStep;
  if (runs.empty()) return out;
  // Words, each ending after its spaces; a word may change colour inside. Newlines end lines.
  std::vector<Segment> line, word;
  float lineWidth = 0;
  // Gives the word's width with its trailing spaces and without those of its last segment.
  auto wordWidths = [&](float& full, float& trimmed) {
    full = trimmed = 0;
    for (size_t i = 0; i < word.size(); ++i) {
      float w = measure(word[i].text);
      full += w;
      if (i + 1 < word.size()) {
        trimmed += w;
      } else {
        std::string t = word[i].text;
        while (!t.empty() && t.back() == ' ') t.pop_back();
        trimmed += t.size() == word[i].text.size() ? w : measure(t);
      }
    }
  };
  auto endWord = [&] {
    if (word.empty()) return;
    if (maxWidth > 0) {
      float full, trimmed;
      wordWidths(full, trimmed);
      // Trailing spaces do not count for the fit: with a limit of 100 and 60 used, a word of 45
      // that trims to 38 stays, and the line grows to 105. An empty line accepts a word of any
      // width.
      if (!line.empty() && lineWidth + trimmed > maxWidth) {
        Emit(out, line, runs, true, measure);
        lineWidth = 0;
      }
      lineWidth += full;
    }
    for (Segment& s : word) {
      if (!line.empty() && line.back().run == s.run)
        line.back().text += s.text;
      else
        line.push_back(std::move(s));
    }
    word.clear();
  };
  for (size_t r = 0; r < runs.size(); ++r) {
    const std::string& t = runs[r].text;
    for (size_t i = 0; i < t.size(); ++i) {
      char c = t[i];
      if (c == '\n') {
        // The pending word goes first, as it may itself wrap. The line is emitted even when empty,
        // so "a\n\nb" gives three lines, and its trailing spaces are kept.
        endWord();
        Emit(out, line, runs, false, measure);
        lineWidth = 0;
        continue;
      }
      bool prevSpace = !word.empty() && !word.back().text.empty() && word.back().text.back() == ' ';
      if (c != ' ' && prevSpace) endWord();
      // A change of run starts a new segment but not a new word, so a colour change is no place to
      // wrap.
      if (word.empty() || word.back().run != r) word.push_back({r, ""});
      word.back().text += c;
    }
  }
  endWord();
  Emit(out, line, runs, false, measure);
  out.height = lineStep * static_cast<float>(out.lines.size());
  return out;
}

}  // namespace engine
