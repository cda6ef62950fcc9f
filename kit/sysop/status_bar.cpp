/*
 * Draws the sysop's bar in full or in part and keeps the door's text window in step with it. A
 * full draw gets two finished texts from BuildStatusLines, pads them over the whole rows, resizes
 * the window and records the page with SetStatusPage. That stored page links the parts: a full
 * draw compares against it to skip needless work, and DrawLiveFields reads it to know which fields
 * are on screen. DrawLiveFields writes at fixed columns, which must match the layout of the page
 * texts.
 */
#include "kit/sysop/status_bar.h"

#include <algorithm>

#include "kit/bbsfiles/call_slices.h"
#include "kit/input/watchdog.h"
#include "kit/res/res_slices.h"
#include "kit/sysop/status_pages.h"
#include "kit/sysop/status_slice.h"
#include "kit/util/door_edges.h"
#include "kit/util/screen_helpers.h"
#include "kit/util/strings.h"

namespace quiv {

namespace {
constexpr int kBarOff = 10;
constexpr int kTextRows = 23;

bool WantChat(const CallRecords& records) { return GetByte(records.ExitInfo.Bytes, exitinfo::WantChat) != 0; }

// Puts CurrentAttr back however the draw ends.
class AttrKeeper {
 public:
  explicit AttrKeeper(DoorEdges& edges) : edges_(edges), attr_(edges.CurrentAttr) {}
  ~AttrKeeper() { edges_.CurrentAttr = attr_; }
  AttrKeeper(const AttrKeeper&) = delete;
  AttrKeeper& operator=(const AttrKeeper&) = delete;

 private:
  DoorEdges& edges_;
  std::uint8_t attr_;
};

// Columns and rows below are 1-based, as on the status bar; WriteAt counts from 0.
void DrawAt(DoorEdges& edges, int column, int row, std::string_view text) {
  WriteAt(edges, column - 1, row - 1, text);
}
}  // namespace

// Text attribute byte: foreground in the low four bits, background above it. Foreground 14 on
// background 1 gives 14 + 16 = 30, or 0x1E.
std::uint8_t StatusColour(const CallRecords& records) {
  return static_cast<std::uint8_t>(GetByte(records.Config.Bytes, config::StatusFore) +
                                   16 * GetByte(records.Config.Bytes, config::StatusBack));
}

std::uint8_t ChatColour(const CallRecords& records) {
  return static_cast<std::uint8_t>((GetByte(records.Config.Bytes, config::ChatFore) +
                                    16 * GetByte(records.Config.Bytes, config::ChatBack)) |
                                   0x80);
}

void ShowStatusPage(DoorEdges& edges, const CallPaths& paths, const CallMode& mode, CallRecords& records,
                    const LanguageSlice& language, std::uint8_t page) {
  ShowStatusPageAt(edges, paths, mode, records, language, page, edges.Clock->Now());
}

// The sum is capped before the cast to a byte: page 251 would otherwise become 261, wrap to 5 and
// draw page 5. Capped at 255 it comes out as 245 and is refused.
void RedrawStatusPage(DoorEdges& edges, const CallPaths& paths, const CallMode& mode, CallRecords& records,
                      const LanguageSlice& language, int page) {
  ShowStatusPage(edges, paths, mode, records, language, static_cast<std::uint8_t>(std::min(page + 10, 255)));
}

void ShowStatusPageAt(DoorEdges& edges, const CallPaths& paths, const CallMode& mode, CallRecords& records,
                      const LanguageSlice& language, std::uint8_t page, const platform::DateTime& now) {
  // Compared before the 10 is taken off, so 13 does not match a stored 3 and page 3 is drawn
  // again.
  if (page == StatusPage(records)) return;
  int p = page;
  if (p > 10) p -= 10;
  if (p == 0 || p > 10) return;

  const StatusLines lines = BuildStatusLines(paths, mode, records, language, p, now);
  const std::uint8_t savedAttr = edges.CurrentAttr;
  edges.CurrentAttr = p == kBarOff ? 0x07 : StatusColour(records);
  // With the bar already off, rows 24 and 25 belong to the door's text, so a forced page 10 must
  // not blank them. When the bar is being switched off, the empty lines padded to 80 erase it.
  if (!(p == kBarOff && StatusPage(records) == kBarOff)) {
    WriteAt(edges, 0, 23, PadRightSpaces(lines.Line1, 80));
    WriteAt(edges, 0, 24, PadRightSpaces(lines.Line2, 80));
  }
  // Goes on after the second row, which would otherwise overwrite it. Column 56 counted from 0 is
  // the column 57 that DrawLiveFields uses.
  if (p == 1 && GetBool(records.ExitInfo.Bytes, exitinfo::WantChat)) {
    edges.CurrentAttr = ChatColour(records);
    WriteAt(edges, 56, 24, "[WANTS CHAT]");
  }
  edges.CurrentAttr = savedAttr;

  // The door's text keeps out of the bar's rows: shrink the window while the bar is on.
  CellScreen& screen = edges.Screen;
  const int x = screen.CursorX();
  int y = screen.CursorY();
  if (p == kBarOff) {
    screen.Window(1, 1, CellScreen::kColumns, CellScreen::kRows);
  } else {
    // A cursor in row 24 or 25 would lie outside the smaller window, so it moves up to row 23.
    if (y > kTextRows) y = kTextRows;
    screen.Window(1, 1, CellScreen::kColumns, kTextRows);
  }
  screen.GotoXY(x, y);
  SetStatusPage(records, static_cast<std::uint8_t>(p));
}

std::uint8_t CallerAge(platform::Clock& clock, const CallRecords& records) {
  return CallerAgeOn(GetPString(records.ExitInfo.Bytes, exitinfo::BirthDate), clock.Now());
}

std::uint8_t CallerAgeOn(std::string_view birthDate, const platform::DateTime& today) {
  // Reads two characters as a number; text too short gives 0, because substr throws when it starts
  // past the end.
  auto field = [&](std::size_t pos) -> std::int32_t {
    if (pos >= birthDate.size()) return 0;
    return StrToInt(birthDate.substr(pos, 2));
  };
  const std::int32_t month = field(0), day = field(3), year = field(6);
  if (year < 0 || year > 99 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
  // Two-digit years are read as the latest such year whose birthday is not in the future,
  // so a caller born in 1970 is not shown as 0 years old after 1999.
  const bool birthdayReached = today.Month > month || (today.Month == month && today.Day >= day);
  // On 10 March 2024, birth year 70 first becomes 2070, then 1970; with a birthday in May the age
  // is 2024 - 1970 - 1 = 53.
  int birthYear = today.Year - today.Year % 100 + year;
  if (birthYear > today.Year || (birthYear == today.Year && !birthdayReached)) birthYear -= 100;
  const int age = today.Year - birthYear - (birthdayReached ? 0 : 1);
  return static_cast<std::uint8_t>(age < 0 ? 0 : (age > 255 ? 255 : age));
}

void DrawLiveFields(DoorEdges& edges, const CallRecords& records, StatusSlice& status, std::uint32_t now) {
  const std::uint8_t page = StatusPage(records);
  const std::uint16_t timeLimit = GetWord(records.ExitInfo.Bytes, exitinfo::TimeLimit);
  const bool wantChat = WantChat(records);
  if (page == 1 && (timeLimit != status.ShownTimeLeft || wantChat != status.ShownWantChat)) {
    AttrKeeper keep(edges);
    edges.CurrentAttr = StatusColour(records);
    // Column 23 follows the 22 characters that Page1 puts before the minutes. The padding wipes
    // the leftover character when 100 becomes 99.
    DrawAt(edges, 23, 25, PadRightSpaces(IntToStr(timeLimit) + " mins ", 10));
    edges.CurrentAttr = ChatColour(records);
    if (wantChat) {
      DrawAt(edges, 57, 25, "[WANTS CHAT]");
    } else {
      edges.CurrentAttr = StatusColour(records);
      DrawAt(edges, 57, 25, std::string(12, ' '));
    }
    status.ShownTimeLeft = timeLimit;
    status.ShownWantChat = wantChat;
  } else if (page == 4) {
    const auto shownAt = static_cast<std::int64_t>(status.ClockShownAt);
    const auto t = static_cast<std::int64_t>(now);
    // BIOS ticks start again at midnight, so a count below the last one also triggers a draw. The
    // 64-bit values keep the addition from overflowing.
    if (t < shownAt || t > shownAt + TicksPerMinute) {
      AttrKeeper keep(edges);
      edges.CurrentAttr = StatusColour(records);
      status.ClockShownAt = static_cast<std::int32_t>(now);
      DrawAt(edges, 68, 24, "[Time:" + TimeString(edges, false, false) + "]");
    }
  }
}

}  // namespace quiv
