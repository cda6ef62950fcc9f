// The sysop chat's screen as pure cores: the keys of each side in, screen edits out.
// SplitChat is the ANSI and AVATAR callers' screen: the caller's half on top, a divider with
// both names, the sysop's half below, each half with its own colour and word wrap, a full
// half starting again from its top. LineChat is the plain caller's: one stream of lines
// shared by both sides, a new line whenever the other side starts typing. Carrying the
// edits to both screens (cursor and colour codes, the output channel) is the chat edge's job
// (sysop_chat.h); so is telling which side a key came from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quiv {

enum class ChatSide : std::uint8_t { Caller, Sysop };

struct ChatEdit {
  enum class Kind : std::uint8_t {
    ClearScreen,  // the whole text area blank, the cursor at 1,1
    MoveTo,       // Column, Row (1-based)
    Colour,       // Attr for what follows
    Text,         // Text at the cursor; in a line chat it may hold CR, LF and BS
    ClearEol,     // from the cursor to the end of its row, in the current colour
  };
  Kind What = Kind::Text;
  int Column = 0;
  int Row = 0;
  std::uint8_t Attr = 0;
  std::string Text;
};

struct ChatLine {
  ChatSide Side;
  std::string Text;
  bool operator==(const ChatLine&) const = default;
};

struct ChatColours {
  std::uint8_t Caller = 0x0A;   // light green
  std::uint8_t Sysop = 0x0E;    // yellow
  std::uint8_t Divider = 0x03;  // cyan
};

// What a key does in a chat: a character is written (20h-FFh, all but 7Fh), Backspace (08h)
// takes one back within the line, Enter (0Dh) ends the line; every other key does nothing.
bool ChatCharacter(std::uint8_t key);

// Lines are at most this wide: column 80 is never written, so no screen wraps or scrolls.
inline constexpr int kChatWidth = 79;

// One line being typed with word wrap: the text of the current line and the word that a
// wrap would carry to the next. Shared by both layouts.
struct ChatLineState {
  std::string Text;
  // Index of the first character of the last word (after the last space), or npos.
  std::size_t WrapFrom() const;
};

class SplitChat {
 public:
  // rows: the text area's height (23 beside the status bar); each half gets (rows - 1) / 2.
  SplitChat(std::string_view callerName, std::string_view sysopName, int rows = 23,
            ChatColours colours = {});
  // The opening screen: cleared, the divider drawn, the cursor at the start of the caller's half.
  std::vector<ChatEdit> Open();
  std::vector<ChatEdit> Feed(ChatSide side, std::uint8_t key);
  // Lines finished (Enter or a wrap) since the last call, for the log; empty lines left out.
  std::vector<ChatLine> TakeFinishedLines();
  // At the chat's end: the finished lines not yet taken and then each side's line in progress.
  std::vector<ChatLine> Close();

  int DividerRow() const { return dividerRow_; }

 private:
  struct Half {
    int Top;
    int Bottom;
    std::uint8_t Attr;
    int Row;
    ChatLineState Line;
  };
  Half& HalfOf(ChatSide side) { return side == ChatSide::Caller ? caller_ : sysop_; }
  void NewLine(ChatSide side, Half& h, std::vector<ChatEdit>& out);
  void DrawDivider(std::vector<ChatEdit>& out) const;

  std::string callerName_;
  std::string sysopName_;
  ChatColours colours_;
  int dividerRow_;
  Half caller_;
  Half sysop_;
  bool writerKnown_ = false;  // the cursor and colour are where the last writer left them
  ChatSide writer_ = ChatSide::Caller;
  std::vector<ChatLine> finished_;
};

class LineChat {
 public:
  explicit LineChat(ChatColours colours = {}) : colours_(colours) {}
  std::vector<ChatEdit> Feed(ChatSide side, std::uint8_t key);
  std::vector<ChatLine> TakeFinishedLines();
  std::vector<ChatLine> Close();

 private:
  void Finish(std::vector<ChatEdit>& out);

  ChatColours colours_;
  bool writerKnown_ = false;
  ChatSide writer_ = ChatSide::Caller;
  ChatLineState line_;
  std::vector<ChatLine> finished_;
};

// The divider's text for the given names, kChatWidth characters of CP437 line: segments in
// order, each with the side whose colour it takes (none: the divider's own).
struct DividerPart {
  enum class Colour : std::uint8_t { Divider, Caller, Sysop };
  Colour Of;
  std::string Text;
  bool operator==(const DividerPart&) const = default;
};
std::vector<DividerPart> ChatDivider(std::string_view callerName, std::string_view sysopName);

}  // namespace quiv
