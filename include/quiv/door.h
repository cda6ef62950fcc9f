/// @file
/// quiv::Door: the door's session. It owns the door's state (the call, both screens, the
/// keys, the sysop's console) and is every call a door makes: what it writes, the keys it
/// reads, its menus, windows and fields, display files, the sysop, the log, shared files.
///
/// @code
/// #include <quiv/quiv.h>
///
/// int main(int argc, char** argv) {
///   return quiv::Door::Run(argc, argv, [](quiv::Door& door) {
///     door.Open();
///     door.WriteLineF("`F14:Hello, {}!`F7:", door.Caller().Name());
///   });  // returning ends the door: the caller's record is written back
/// }
/// @endcode
///
/// Writing. Write and WriteLine write text as it is: a backtick in it is a backtick. The
/// writes that carry out the kit's backtick codes (`` `F14: `` a colour, `` `C: `` centred,
/// the others) and the BBS's ^F/^K text macros say so in their name: WriteCodes and
/// WriteCodesLine, for the door's own texts. WriteF and WriteLineF take codes from their
/// format text only; their arguments (a caller's name, a line another node saved) are
/// written as they are, and widths count the characters the caller sees.
#pragma once

// Without C++20 the first error would be deep in a template; one line says why instead.
#if __cplusplus < 202002L
#error "<quiv/door.h> needs C++20 (-std=c++20)"
#else

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <quiv/caller.h>
#include <quiv/colour.h>
#include <quiv/format.h>
#include <quiv/shared_file.h>
#include <quiv/ui.h>

namespace quiv {

/// The local date and time of day.
struct LocalTime {
  int Year = 0;        ///< four digits
  int Month = 0;       ///< 1 to 12
  int Day = 0;         ///< 1 to 31
  int Hour = 0;        ///< 0 to 23
  int Minute = 0;      ///< 0 to 59
  int Second = 0;      ///< 0 to 59
  int Hundredths = 0;  ///< 0 to 99
};

/// How a display file ended.
enum class DisplayEnd : std::uint8_t {
  Shown,     ///< shown to its end
  NotFound,  ///< no such file (nothing was shown)
  Stopped,   ///< the caller answered the more prompt with Stop
  Aborted,   ///< one of the abort keys was pressed (Door::DisplayFile gives it)
};

/// How the caller answered Door::MorePrompt.
enum class MoreChoice : std::uint8_t {
  Continue,  ///< go on, with more prompts
  Stop,      ///< stop here
  NonStop,   ///< go on without more prompts
};

/// The result of Door::DisplayFile.
struct DisplayResult {
  DisplayEnd End = DisplayEnd::Shown;  ///< how it ended
  char Key = 0;                        ///< the abort key pressed, for Aborted
};

/// The door's session (above). A door gets it from Run and never makes one itself.
class Door {
 public:
  /// The door's body: what it does with the call.
  using Body = std::function<void(Door&)>;

  /// A door program's whole start and end: the command line (an optional drop file or node
  /// directory; --help and --version), the sysop's console, body, and on every way out
  /// (body returning, Exit, the sysop's keys, carrier lost, the time limit, a failure) the
  /// caller's record written back. Returns the program's exit code, for main() to return.
  static int Run(int argc, char** argv, Body body);

  /// Hands the caller's line to the door: finds the BBS's files or the host's drop file,
  /// reads the caller, opens the line, draws the status bar and clears both screens. Before
  /// it, writes reach the sysop's screen only. A call that cannot be opened ends the program
  /// with its message.
  void Open();
  /// Ends the door now with an exit code for the BBS (0 after a normal call); the caller's
  /// record is written back first. Returning from the body is the same as Exit(0).
  [[noreturn]] void Exit(int code = 0);

  /// @name Writing
  /// @{

  /// Writes text as it is, to the caller and the sysop's screen.
  void Write(std::string_view text);
  /// Writes text as it is, then a line end.
  void WriteLine(std::string_view text = {});
  /// Writes text carrying out its backtick codes and the BBS's text macros (the door's own
  /// texts; never a caller's).
  void WriteCodes(std::string_view text);
  /// WriteCodes, then a line end.
  void WriteCodesLine(std::string_view text = {});
  /// Writes format with args in its fields (format.h): codes act in format only, the
  /// arguments are written as they are. A format beginning `` `C: `` is centred on what
  /// the caller sees, arguments included.
  template <class... Args>
  void WriteF(FormatText<Args...> format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg("")};
    WritePieces(FormatPieces(format.Text(), std::span(list, sizeof...(Args))), false);
  }
  /// WriteF, then a line end.
  template <class... Args>
  void WriteLineF(FormatText<Args...> format, const Args&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg("")};
    WritePieces(FormatPieces(format.Text(), std::span(list, sizeof...(Args))), true);
  }
  /// Writes ch count times (one AVATAR code when the caller has AVATAR).
  void Repeat(char ch, int count);
  /// Clears both screens and puts the cursor home.
  void ClearScreen();
  /// Clears from the cursor to the end of its line.
  void ClearToEndOfLine();
  /// @}

  /// @name Colours and the cursor
  /// @{

  /// The foreground colour of what is written next (the background stays).
  void SetColour(Colour fore);
  /// The background colour of what is written next (Black to LightGrey).
  void SetBackground(Colour back);
  /// The whole attribute of what is written next.
  void SetAttr(Attr attr);
  /// The attribute text is written in now.
  Attr CurrentAttr() const;
  /// Moves both cursors to column (1-80), row (1-25). A plain caller's cursor moves only
  /// forward on its line and down.
  void MoveCursor(int column, int row);
  /// The cursor's column, 1-based.
  int CursorColumn() const;
  /// The cursor's row, 1-based.
  int CursorRow() const;
  /// @}

  /// @name Keys
  /// @{

  /// Waits for a key from the caller or the sysop and takes it. Waits idle: the call is
  /// looked after meanwhile (carrier, time limit, inactivity, the sysop's keys).
  Key GetKey();
  /// True when a key waits; never waits itself.
  bool KeyWaiting();
  /// Drops every key waiting on both keyboards.
  void FlushKeys();
  /// Waits for one key of keys (letters in either case) and returns it as keys spells it;
  /// Enter gives onEnter when that is one of them. Other keys are ignored.
  char GetAnswer(std::string_view keys, char onEnter = 0);
  /// An edit field at the cursor: the text at Enter, nullopt at Esc.
  std::optional<std::string> EditField(const FieldOptions& field);
  /// Reads a line (Enter ends it), echoed on both screens; at most 126 characters.
  std::string ReadLine();
  /// Writes question and "(Y/n)? " or "(y/N)? ", takes Y, N or Enter (the default).
  bool AskYesNo(std::string_view question, bool yesOnEnter = true);
  /// Waits about that long, the call looked after meanwhile; keys stay to be read.
  void Pause(int milliseconds);
  /// Writes prompt (as it is) and waits for Enter from either keyboard; other keys are ignored.
  void WaitForEnter(std::string_view prompt = "Press Enter to go on ");
  /// The more prompt of paged displays, in the caller's language ("Continue? [Yes/no/=]"),
  /// erased after: Continue (Yes or Enter), Stop (no) or NonStop (=, no more prompts wanted).
  MoreChoice MorePrompt();
  /// @}

  /// @name Display files and menus
  /// @{

  /// Shows display file name: a path, or a name whose variant for the caller's terminal
  /// (.ANS, .AVT, .ASC) is looked for beside the program and the BBS's text directories. A
  /// key of abortKeys stops it; paged, a more prompt follows each screen.
  DisplayResult DisplayFile(std::string_view name, std::string_view abortKeys = {}, bool paged = false);
  /// Shows display file name as a menu and returns the first key of keys pressed, in upper
  /// case, also while the file still goes out; 0 when there is no such file.
  char HotKeyMenu(std::string_view name, std::string_view keys);
  /// A pop-up menu of entries under title: the index taken (arrows and Enter, or an
  /// entry's hot key), -1 for Esc or no entries. A plain caller gets the entries as lines.
  int PopupMenu(const std::vector<MenuEntry>& entries, std::string_view title = {},
                const MenuOptions& options = {});
  /// Draws a box for good (absolute 1-based corner, frame included), title centred in its
  /// top line. A plain caller is sent nothing.
  void DrawBox(int left, int top, int width, int height, const BoxStyle& style = {},
               std::string_view title = {});
  /// A box drawn over the screen that puts back what it covered when it closes.
  Window OpenWindow(int left, int top, int width, int height, const BoxStyle& style = {},
                    std::string_view title = {});
  /// True when the caller's terminal can have text placed anywhere (ANSI or AVATAR).
  bool CanPaint() const;
  /// @}

  /// @name The sysop, the log
  /// @{

  /// Pages the sysop within the BBS's paging hours; true when the sysop answered (the chat
  /// has then taken place).
  bool PageSysop();
  /// Opens a chat between the caller and the sysop, until the sysop ends it.
  void Chat();
  /// Writes a line to the BBS's log (at most 255 characters of it; a line end inside it is
  /// written as \\r or \\n, so a caller's text never makes a log line of its own).
  void Log(std::string_view line);
  /// @}

  /// @name The caller, the call, the door's files
  /// @{

  /// The caller by name; changes made through it are written back at the end.
  quiv::Caller& Caller();
  /// The call by name.
  const quiv::Call& Call() const;
  /// The directory of the door's program, ending in '/': its display files are here.
  std::string HomeDir() const;
  /// The directory every node of the door shares for its data files, ending in '/': the
  /// directory QUIV_DATA names, or else HomeDir(). A node's own directory is not shared.
  /// When the door may not make files there (no such directory, no permission), the sysop
  /// reads one line saying so and naming QUIV_DATA, in the log and on standard error of a
  /// headless node, at the first call after Open() (once a call, with OpenShared's faults).
  std::string DataDir() const;
  /// The local date and time.
  LocalTime Now() const;
  /// Opens path for sharing with the other nodes (shared_file.h), waiting up to timeoutMs
  /// while another node holds it. The wait looks after the call, and after a second the
  /// caller reads notice (as written) once. A Write open makes a missing file, never
  /// truncating one. A file that cannot be opened is told to the sysop as DataDir() tells
  /// its faults, the path and why in one line; SharedFile::Error() is for the door, which
  /// shows its caller what it likes (a machine's path means nothing to a caller).
  SharedFile OpenShared(std::string_view path, ShareMode mode, int timeoutMs = 10000,
                        std::string_view notice = "Waiting for another node...");
  /// @}

  /// Made by Run.
  explicit Door(detail::DoorSession& session);
  /// Not copied: there is one door.
  Door(const Door&) = delete;
  /// Not copied: there is one door.
  Door& operator=(const Door&) = delete;

 private:
  void WritePieces(const std::vector<FormatPiece>& pieces, bool lineEnd);
  detail::DoorSession* s_;
  quiv::Caller caller_;
  quiv::Call call_;
};

}  // namespace quiv

#endif  // C++20
