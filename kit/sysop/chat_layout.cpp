/*
 * Turns chat keys into lists of screen edits without touching a screen itself. Each Feed drops
 * keys that do nothing, switches position or colour when the writer changes, then applies the key
 * to the current line's text and returns the matching edits. Those edits start from where the
 * previous ones left the cursor, so they must be carried out in order and without gaps. Ended
 * lines gather in finished_ until TakeFinishedLines or Close hands them over. A split screen needs
 * the edits of Open drawn first; a line chat has no opening step.
 */
#include "kit/sysop/chat_layout.h"

#include <algorithm>

#include "base/key_codes.h"

namespace quiv {
namespace {

constexpr char kLine = '\xC4';  // CP437 single horizontal line
constexpr std::size_t kNameWidth = 30;

ChatEdit MoveTo(int column, int row) {
  ChatEdit e;
  e.What = ChatEdit::Kind::MoveTo;
  e.Column = column;
  e.Row = row;
  return e;
}

ChatEdit Colour(std::uint8_t attr) {
  ChatEdit e;
  e.What = ChatEdit::Kind::Colour;
  e.Attr = attr;
  return e;
}

ChatEdit Plain(ChatEdit::Kind kind) {
  ChatEdit e;
  e.What = kind;
  return e;
}

// Text joins the text just before it: fewer write statements, the same screen.
void PutText(std::vector<ChatEdit>& out, std::string_view text) {
  if (!out.empty() && out.back().What == ChatEdit::Kind::Text) {
    out.back().Text += text;
    return;
  }
  ChatEdit e;
  e.What = ChatEdit::Kind::Text;
  e.Text = std::string(text);
  out.push_back(std::move(e));
}

void PutChar(std::vector<ChatEdit>& out, std::uint8_t ch) {
  const char c = static_cast<char>(ch);
  PutText(out, std::string_view(&c, 1));
}

std::string WithoutTrailingSpaces(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A name as the divider shows it: what a chat line could show, at most kNameWidth of it.
std::string DividerName(std::string_view name) {
  // Dropped characters do not count towards the width. ChatDivider relies on the limit to keep its
  // fill from going below zero.
  std::string out;
  for (char c : name)
    if (ChatCharacter(static_cast<std::uint8_t>(c)) && out.size() < kNameWidth) out += c;
  return out;
}

bool Handled(std::uint8_t key) { return ChatCharacter(key) || key == kBackspace || key == kEnter; }

}  // namespace

bool ChatCharacter(std::uint8_t key) { return key >= 0x20 && key != 0x7F; }

std::size_t ChatLineState::WrapFrom() const {
  // "go home" gives 3 and "home" gives npos. "go " also gives 3, which is the text's size: there
  // is no word to carry.
  const std::size_t space = Text.rfind(' ');
  return space == std::string::npos ? std::string::npos : space + 1;
}

std::vector<DividerPart> ChatDivider(std::string_view callerName, std::string_view sysopName) {
  const std::string caller = DividerName(callerName);
  const std::string sysop = DividerName(sysopName);
  const std::string head = std::string(3, kLine) + " ";
  const std::string tail = " " + std::string(3, kLine);
  // The 2 is for the spaces around the fill, and the tail is as long as the head. Two names of 30
  // leave 79 - 8 - 60 - 2 = 9 line characters; two empty ones leave 69.
  const std::size_t fill = kChatWidth - 2 * head.size() - caller.size() - sysop.size() - 2;
  using C = DividerPart::Colour;
  return {{C::Divider, head},
          {C::Caller, caller},
          {C::Divider, " " + std::string(fill, kLine) + " "},
          {C::Sysop, sysop},
          {C::Divider, tail}};
}

SplitChat::SplitChat(std::string_view callerName, std::string_view sysopName, int rows,
                     ChatColours colours)
    : callerName_(callerName), sysopName_(sysopName), colours_(colours) {
  // With 23 rows each half gets 11: the caller has rows 1 to 11, the divider is row 12 and the
  // sysop has 13 to 23. An even height leaves its last row unused.
  const int half = std::max(1, (rows - 1) / 2);
  dividerRow_ = half + 1;
  caller_ = Half{1, half, colours.Caller, 1, {}};
  sysop_ = Half{half + 2, 2 * half + 1, colours.Sysop, half + 2, {}};
}

void SplitChat::DrawDivider(std::vector<ChatEdit>& out) const {
  out.push_back(MoveTo(1, dividerRow_));
  for (const DividerPart& part : ChatDivider(callerName_, sysopName_)) {
    using C = DividerPart::Colour;
    out.push_back(Colour(part.Of == C::Caller ? colours_.Caller
                         : part.Of == C::Sysop ? colours_.Sysop
                                               : colours_.Divider));
    PutText(out, part.Text);
  }
}

std::vector<ChatEdit> SplitChat::Open() {
  std::vector<ChatEdit> out;
  out.push_back(Plain(ChatEdit::Kind::ClearScreen));
  DrawDivider(out);
  out.push_back(MoveTo(1, caller_.Row));
  out.push_back(Colour(caller_.Attr));
  // The cursor and colour now stand ready for the caller, so a first key from that side needs no
  // move; one from the sysop does.
  writerKnown_ = true;
  writer_ = ChatSide::Caller;
  return out;
}

// Expects the writer's colour to be set already, as Feed does, because ClearEol blanks in the
// current colour. An empty line still moves down a row but is not recorded.
void SplitChat::NewLine(ChatSide side, Half& h, std::vector<ChatEdit>& out) {
  if (std::string done = WithoutTrailingSpaces(h.Line.Text); !done.empty())
    finished_.push_back({side, std::move(done)});
  h.Line.Text.clear();
  if (++h.Row > h.Bottom) {
    // A full half starts again from its top: no scrolling region needed on either screen.
    for (int r = h.Top; r <= h.Bottom; ++r) {
      out.push_back(MoveTo(1, r));
      out.push_back(Plain(ChatEdit::Kind::ClearEol));
    }
    h.Row = h.Top;
  }
  out.push_back(MoveTo(1, h.Row));
}

std::vector<ChatEdit> SplitChat::Feed(ChatSide side, std::uint8_t key) {
  std::vector<ChatEdit> out;
  // Must come before the writer switch, or a key that does nothing would still move the cursor and
  // change the colour.
  if (!Handled(key)) return out;
  Half& h = HalfOf(side);
  if (!writerKnown_ || writer_ != side) {
    // Each half keeps its own row and text, so a side resumes right behind its last character.
    out.push_back(MoveTo(static_cast<int>(h.Line.Text.size()) + 1, h.Row));
    out.push_back(Colour(h.Attr));
    writerKnown_ = true;
    writer_ = side;
  }
  if (key == kEnter) {
    NewLine(side, h, out);
  } else if (key == kBackspace) {
    if (!h.Line.Text.empty()) {
      h.Line.Text.pop_back();
      PutText(out, "\x08 \x08");
    }
  } else if (h.Line.Text.size() < static_cast<std::size_t>(kChatWidth)) {
    h.Line.Text += static_cast<char>(key);
    PutChar(out, key);
  } else if (key == ' ') {
    NewLine(side, h, out);  // a space at the end of a full line only ends it
  } else {
    // A carried word starts at index 1 or later, so it has at most 78 characters and still fits
    // the next line with the new key.
    const std::size_t from = h.Line.WrapFrom();
    if (from == std::string::npos || from == h.Line.Text.size()) {
      NewLine(side, h, out);  // no word to carry (one word fills the line): a hard break
      h.Line.Text += static_cast<char>(key);
      PutChar(out, key);
    } else {
      // The last word moves down whole: taken off this line, written on the next.
      const std::string word = h.Line.Text.substr(from);
      // With the last space at index 74, from is 75: the word's 4 characters are cleared from
      // column 76 on.
      out.push_back(MoveTo(static_cast<int>(from) + 1, h.Row));
      out.push_back(Plain(ChatEdit::Kind::ClearEol));
      // The word has to go before NewLine records the line, or the log would show it twice.
      h.Line.Text.erase(from);
      NewLine(side, h, out);
      h.Line.Text = word + static_cast<char>(key);
      PutText(out, h.Line.Text);
    }
  }
  return out;
}

std::vector<ChatLine> SplitChat::TakeFinishedLines() { return std::exchange(finished_, {}); }

std::vector<ChatLine> SplitChat::Close() {
  // The caller's unfinished line comes first, whichever side typed last.
  for (ChatSide side : {ChatSide::Caller, ChatSide::Sysop}) {
    Half& h = HalfOf(side);
    if (std::string rest = WithoutTrailingSpaces(h.Line.Text); !rest.empty())
      finished_.push_back({side, std::move(rest)});
    h.Line.Text.clear();
  }
  return TakeFinishedLines();
}

// Records the line under writer_, so Feed calls this before it sets the new writer.
void LineChat::Finish(std::vector<ChatEdit>& out) {
  PutText(out, "\r\n");
  if (std::string done = WithoutTrailingSpaces(line_.Text); !done.empty())
    finished_.push_back({writer_, std::move(done)});
  line_.Text.clear();
}

std::vector<ChatEdit> LineChat::Feed(ChatSide side, std::uint8_t key) {
  std::vector<ChatEdit> out;
  if (!Handled(key)) return out;
  if (!writerKnown_ || writer_ != side) {
    // The other side's words start on a line of their own.
    if (!line_.Text.empty()) Finish(out);
    // Sent after the line end, so the old line is finished in its own colour. On the very first
    // key the line is empty and no line end goes out.
    out.push_back(Colour(side == ChatSide::Caller ? colours_.Caller : colours_.Sysop));
    writerKnown_ = true;
    writer_ = side;
  }
  if (key == kEnter) {
    Finish(out);
  } else if (key == kBackspace) {
    if (!line_.Text.empty()) {
      line_.Text.pop_back();
      PutText(out, "\x08 \x08");
    }
  } else if (line_.Text.size() < static_cast<std::size_t>(kChatWidth)) {
    line_.Text += static_cast<char>(key);
    PutChar(out, key);
  } else if (key == ' ') {
    Finish(out);
  } else {
    const std::size_t from = line_.WrapFrom();
    if (from == std::string::npos || from == line_.Text.size()) {
      Finish(out);
      line_.Text += static_cast<char>(key);
      PutChar(out, key);
    } else {
      // A plain terminal has no cursor codes: back over the word, blank it, and go on.
      const std::string word = line_.Text.substr(from);
      // The spaces bring the cursor back to the line's end, from where Finish sends CR LF.
      PutText(out, std::string(word.size(), '\x08') + std::string(word.size(), ' '));
      line_.Text.erase(from);
      Finish(out);
      line_.Text = word + static_cast<char>(key);
      PutText(out, line_.Text);
    }
  }
  return out;
}

std::vector<ChatLine> LineChat::TakeFinishedLines() { return std::exchange(finished_, {}); }

std::vector<ChatLine> LineChat::Close() {
  if (std::string rest = WithoutTrailingSpaces(line_.Text); !rest.empty())
    finished_.push_back({writer_, std::move(rest)});
  line_.Text.clear();
  return TakeFinishedLines();
}

}  // namespace quiv
