// quiv::Door over the kit: each call hands the door's state to the kit's own routine. Only
// the writes with arguments (WritePieces) and the waits of shared files do more.
#include <quiv/door.h>

#include <algorithm>
#include <climits>

#include "base/key_codes.h"
#include "kit/core/door_main.h"
#include "kit/core/open_door.h"
#include "kit/input/key_input.h"
#include "kit/public/data_trouble.h"
#include "kit/public/door_session.h"
#include "kit/res/door_log.h"
#include "kit/sysop/sysop_chat.h"
#include "kit/term/door_output.h"
#include "kit/term/formatted_output.h"
#include "kit/term/remote_encoder.h"
#include "kit/text/display_file.h"
#include "kit/ui/field_input.h"
#include "kit/ui/menus.h"
#include "kit/ui/paint.h"
#include "kit/util/program_end.h"
#include "kit/util/screen_helpers.h"

namespace quiv {
namespace {

// DoorMain takes a plain function; the body it runs is the one Run was given.
const Door::Body* runBody = nullptr;

// The session and the door are locals of this call, so the body must not keep pointers or
// references to them after it returns.
void RunBody(DoorState& s) {
  detail::DoorSession session{s};
  Door door(session);
  (*runBody)(door);
}

// Clamps before narrowing: 300 gives 255, where a bare cast would give 44, and -1 gives 0.
std::uint8_t ByteOf(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

BoxLines LinesOf(Lines l) { return l == Lines::Double ? BoxLines::Double : BoxLines::Single; }

// A door author's key names are the kit's scan codes, which GetKey passes on as they come.
static_assert(Key::Up == kScanUp && Key::Down == kScanDown && Key::Left == kScanLeft && Key::Right == kScanRight &&
              Key::Home == kScanHome && Key::End == kScanEnd && Key::PageUp == kScanPgUp &&
              Key::PageDown == kScanPgDn && Key::Insert == kScanIns && Key::Delete == kScanDel && Key::F1 == kScanF1);

BoxLook LookOf(const BoxStyle& style) {
  return {LinesOf(style.Frame), style.FrameColour.Byte(), style.TitleColour.Byte(), style.FillColour.Byte()};
}

// Only a centring code at the very start counts. The size is tested first so that the three
// indexes are valid.
bool StartsCentred(std::string_view text) {
  return text.size() >= 3 && text[0] == '`' && (text[1] == 'C' || text[1] == 'c') && text[2] == ':';
}

}  // namespace

// Keeps the kit's ScreenWindow behind a pointer. It must be defined above the destructor and moves
// below, because unique_ptr needs the whole type to delete it.
struct Window::Impl {
  Impl(detail::DoorSession& session, int left, int top, int width, int height, const BoxLook& look,
       std::string_view title)
      : Box(session.State.Mode, session.State.Records, session.State.Link, session.State.Term, session.State.Channels,
            session.State.Edges, session.State.Filter, left, top, width, height, look, title) {}
  ScreenWindow Box;
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;
Window::Window(Window&&) noexcept = default;
// Closes this window's own box before taking over the other's. Without the self test, assigning a
// window to itself would close the box it is meant to keep. The other window is left empty.
Window& Window::operator=(Window&& other) noexcept {
  if (this != &other) {
    Close();
    impl_ = std::move(other.impl_);
  }
  return *this;
}
// The box object stays after closing, so InsideLeft and InsideTop still ask it. A window that was
// moved from has none, and closing it does nothing.
void Window::Close() {
  if (impl_) impl_->Box.Close();
}
// A window that was moved from answers 1, the first column, instead of following a null pointer.
int Window::InsideLeft() const { return impl_ ? impl_->Box.InsideLeft() : 1; }
int Window::InsideTop() const { return impl_ ? impl_->Box.InsideTop() : 1; }

// The body reaches RunBody through one pointer shared by the whole process, so only one Run may be
// active at a time.
int Door::Run(int argc, char** argv, Body body) {
  runBody = &body;
  const int code = DoorMain(RunBody, argc, argv);
  // body is a parameter and dies with this call; the pointer must not outlast it.
  runBody = nullptr;
  return code;
}

// The caller and call objects get the same session as the door, so all three work on one state.
Door::Door(detail::DoorSession& session) : s_(&session), caller_(session), call_(session) {}

void Door::Open() {
  OpenDoor(s_->State);
  // Must follow OpenDoor: a data directory check put off earlier needs the open door, or it would
  // only be put off again.
  detail::NoteDoorOpened(*s_);
}
void Door::Exit(int code) { EndProgram(code); }

void Door::Write(std::string_view text) { WriteLiteral(s_->State.Channels, text); }
// The line end is joined on first, so text and line end go out as one write.
void Door::WriteLine(std::string_view text) { WriteLiteral(s_->State.Channels, std::string(text) + "\r\n"); }
void Door::WriteCodes(std::string_view text) { quiv::Write(s_->State.Channels, text); }
void Door::WriteCodesLine(std::string_view text) { quiv::WriteLn(s_->State.Channels, text); }

// Each run goes out as one write: the format's own through the filter, an argument's
// with it switched off. A centred format is measured whole first, each argument counted
// by its characters (stand-ins that hold no code), and its centring code then left out,
// which does nothing else.
void Door::WritePieces(const std::vector<FormatPiece>& pieces, bool lineEnd) {
  DoorState& s = s_->State;
  std::string firstText = pieces.empty() ? std::string() : pieces[0].Text;
  // A single piece needs no measuring: it keeps its centring code and goes through the filter
  // whole. With more pieces the filter would see only the first and centre by that alone.
  if (!pieces.empty() && pieces[0].Codes && StartsCentred(firstText) && pieces.size() > 1) {
    std::string measure;
    for (const FormatPiece& p : pieces) {
      if (p.Codes) {
        measure += p.Text;
        continue;
      }
      for (char c : p.Text) measure += c == '\r' || c == '\n' ? c : 'x';
    }
    CentrePiece(s.Channels, measure);
    // Takes off the three characters of the code, since CentrePiece has done the centring; left
    // in, they would centre the first piece a second time.
    firstText.erase(0, 3);
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    std::string text = i == 0 ? firstText : pieces[i].Text;
    // The line end joins the last piece, whichever kind it is, and so needs no write of its own.
    if (lineEnd && i + 1 == pieces.size()) text += "\r\n";
    if (pieces[i].Codes)
      quiv::Write(s.Channels, text);
    else
      WriteLiteral(s.Channels, text);
  }
  // With no pieces the loop never runs, so an empty line has to be written here.
  if (lineEnd && pieces.empty()) quiv::WriteLn(s.Channels);
}

void Door::Repeat(char ch, int count) {
  // RepeatChar takes its count as a byte, so long runs are split: 600 goes out as 255, 255 and 90.
  // A negative count writes nothing.
  for (int left = std::max(count, 0); left > 0; left -= 255)
    RepeatChar(s_->State.Mode, s_->State.Channels, static_cast<std::uint8_t>(ch), ByteOf(std::min(left, 255)));
}
void Door::ClearScreen() {
  quiv::ClearScreen(s_->State.Mode, s_->State.Link, s_->State.Term, s_->State.Channels, s_->State.Edges);
}
void Door::ClearToEndOfLine() {
  ClearEol(s_->State.Mode, s_->State.Link, s_->State.Term, s_->State.Channels, s_->State.Edges);
}

void Door::SetColour(Colour fore) {
  DoorState& s = s_->State;
  SetTextColour(s.Mode, s.Link, s.Term, s.Edges, static_cast<std::uint8_t>(fore));
}
void Door::SetBackground(Colour back) {
  DoorState& s = s_->State;
  SetTextBackground(s.Mode, s.Link, s.Term, s.Edges, static_cast<std::uint8_t>(back));
}
void Door::SetAttr(Attr attr) {
  SetTextAttr(s_->State.Mode, s_->State.Link, s_->State.Term, s_->State.Edges, attr.Byte());
}
Attr Door::CurrentAttr() const { return Attr::FromByte(s_->State.Edges.CurrentAttr); }
// Both coordinates are held to 0-255 before they are narrowed, so a large value cannot wrap round
// to a place near the left or top edge.
void Door::MoveCursor(int column, int row) {
  DoorState& s = s_->State;
  quiv::MoveCursor(s.Mode, s.Records, s.Link, s.Term, s.Channels, s.Edges, ByteOf(column), ByteOf(row));
}
int Door::CursorColumn() const { return quiv::CursorColumn(s_->State.Edges); }
int Door::CursorRow() const { return quiv::CursorRow(s_->State.Edges); }

Key Door::GetKey() {
  DoorState& s = s_->State;
  Key key;
  key.Char = quiv::GetKey(s.OwnKeys);
  // An extended key is two bytes in the stream. Were the scan code left unread, the next call
  // would take it for a typed character.
  if (key.Char == 0) key.Scan = quiv::GetKey(s.OwnKeys);
  return key;
}
// More than a look: it runs a full poll with its watchdog pass, so it can end the call. A loop
// that tests it keeps the link and the clock serviced.
bool Door::KeyWaiting() {
  DoorState& s = s_->State;
  return KeyAvailable(s.OwnKeys);
}
void Door::FlushKeys() {
  DoorState& s = s_->State;
  quiv::FlushKeys(s.OwnKeys);
}
char Door::GetAnswer(std::string_view keys, char onEnter) {
  DoorState& s = s_->State;
  return quiv::GetAnswer(s.OwnKeys, keys, onEnter);
}

// Copies the options one by one, so a member added to FieldOptions has no effect until it is
// copied here too.
std::optional<std::string> Door::EditField(const FieldOptions& field) {
  FieldSpec spec;
  spec.MaxLength = field.MaxLength;
  spec.Allowed = field.Allowed;
  spec.Mask = field.Mask;
  spec.Default = field.Default;
  spec.UpperCase = field.UpperCase;
  spec.MustFill = field.MustFill;
  spec.Fill = field.Fill;
  spec.Attr = field.FieldColour.Byte();
  DoorState& s = s_->State;
  return quiv::EditField(s.OwnKeys, s.Term, s.Channels, spec);
}

std::string Door::ReadLine() { return ReadLn(s_->State.Channels); }
bool Door::AskYesNo(std::string_view question, bool yesOnEnter) {
  DoorState& s = s_->State;
  return quiv::AskYesNo(s.OwnKeys, s.Channels, s.Language, question, yesOnEnter);
}
void Door::Pause(int milliseconds) {
  DoorState& s = s_->State;
  // Held to a word: 70000 waits as 65535, about 65 seconds, and a negative time counts as 0. A
  // bare cast would cut 70000 to 4464.
  quiv::Pause(s.OwnKeys, static_cast<std::uint16_t>(std::clamp(milliseconds, 0, 65535)));
}
void Door::WaitForEnter(std::string_view prompt) {
  // This is the door's own Write, so codes in the prompt are shown and not obeyed.
  Write(prompt);
  DoorState& s = s_->State;
  quiv::GetAnswer(s.OwnKeys, "\r");
}

MoreChoice Door::MorePrompt() {
  // Continue leaves the switch by break and shares the last return, which also catches any value
  // not listed.
  switch (AskMore(s_->State.Display, s_->State.Edges.CurrentAttr)) {
    case MoreAnswer::Stop:
      return MoreChoice::Stop;
    case MoreAnswer::NonStop:
      return MoreChoice::NonStop;
    case MoreAnswer::Continue:
      break;
  }
  return MoreChoice::Continue;
}

// The kit's result is one byte holding either a status or the key that stopped the display. The
// tests below sort it out, and what matches none of them counts as shown.
DisplayResult Door::DisplayFile(std::string_view name, std::string_view abortKeys, bool paged) {
  const std::uint8_t r =
      quiv::DisplayFile(s_->State.Display, s_->State.Keys, s_->State.Mode, s_->State.Paths, s_->State.Records,
                        s_->State.Edges.CurrentAttr, name, abortKeys, paged ? 1 : 0);
  // Tested before the statuses: the byte is a key only if it lies above kDisplayStopped and is in
  // abortKeys. The match is exact, so 'q' does not stand for 'Q'.
  if (!abortKeys.empty() && r > kDisplayStopped && abortKeys.find(static_cast<char>(r)) != std::string_view::npos)
    return {DisplayEnd::Aborted, static_cast<char>(r)};
  if (r == kDisplayNotFound) return {DisplayEnd::NotFound, 0};
  if (r == kDisplayStopped) return {DisplayEnd::Stopped, 0};
  return {DisplayEnd::Shown, 0};
}

char Door::HotKeyMenu(std::string_view name, std::string_view keys) {
  DoorState& s = s_->State;
  return static_cast<char>(quiv::HotKeyMenu(s.OwnKeys, s.Display, s.Paths, name, keys));
}

int Door::PopupMenu(const std::vector<MenuEntry>& entries, std::string_view title, const MenuOptions& options) {
  std::vector<MenuItem> items;
  items.reserve(entries.size());
  for (const MenuEntry& e : entries) items.push_back({e.Text, e.Hot});
  PopupOptions popup;
  popup.Column = options.Column;
  popup.Row = options.Row;
  popup.Selected = options.Selected;
  // Filled by position, so the order here must stay that of the look's members.
  popup.Look = {LinesOf(options.Frame),      options.FrameColour.Byte(), options.TitleColour.Byte(),
                options.TextColour.Byte(),   options.HotColour.Byte(),   options.LitColour.Byte(),
                options.LitHotColour.Byte()};
  DoorState& s = s_->State;
  return quiv::PopupMenu(s.OwnKeys, s.Term, s.Channels, s.Filter, items, title, popup);
}

void Door::DrawBox(int left, int top, int width, int height, const BoxStyle& style, std::string_view title) {
  quiv::DrawBox(s_->State.Mode, s_->State.Records, s_->State.Link, s_->State.Term, s_->State.Channels, s_->State.Edges,
                s_->State.Filter, left, top, width, height, LookOf(style), title);
}

Window Door::OpenWindow(int left, int top, int width, int height, const BoxStyle& style, std::string_view title) {
  // The box lives on the heap, so the returned Window can be moved while the box itself stays
  // where it is.
  return Window(std::make_unique<Window::Impl>(*s_, left, top, width, height, LookOf(style), title));
}

bool Door::CanPaint() const { return quiv::CanPaint(s_->State.Mode); }

bool Door::PageSysop() {
  DoorState& s = s_->State;
  return quiv::PageSysop(s.OwnKeys, s.Term, s.Channels, s.Filter, s.Paths, s.Log, s.HostMode, s.Language);
}
void Door::Chat() {
  DoorState& s = s_->State;
  SysopChat(s.OwnKeys, s.Term, s.Channels, s.Filter, s.Paths, s.Log, s.HostMode, s.Language);
}
void Door::Log(std::string_view line) {
  DoorState& s = s_->State;
  WriteLog(s.Log, s.Edges, s.Mode, s.Records, s.HostMode, s.Language, line);
}

// A reference to the door's own member, valid only as long as the door.
quiv::Caller& Door::Caller() { return caller_; }
const quiv::Call& Door::Call() const { return call_; }

std::string Door::HomeDir() const { return s_->State.Paths.HomeDir; }

// The first call on an open door also tests the directory and may log a line. The path is returned
// even if that test fails, so getting one does not prove it can be written.
std::string Door::DataDir() const {
  detail::CheckDataDir(*s_);
  return detail::DataDirOf(*s_);
}

LocalTime Door::Now() const {
  // The door's own clock, the same one that gives the watchdog its ticks.
  const platform::DateTime t = s_->State.Edges.Clock->Now();
  return {t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, t.Hundredths};
}

}  // namespace quiv
