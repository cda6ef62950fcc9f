/*
 * Shows files through a scripted host and checks which path is opened, what is written, which keys
 * are left and what result comes back. DisplayFileWith and the host share one KeySlice: the host
 * serves keys from its queues and, while writing, marks an abort in the same AbortKeys string that
 * the display reads. Keys, link states and nested displays are injected by write count or through
 * callbacks, so no test depends on real time. The tests cover the file search, the more prompt,
 * the row counter, abort keys, the wait for remote output, and displays started inside other
 * displays.
 */
#include "kit/bbsfiles/call_slices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>

#include "kit/bbsfiles/language_layout.h"
#include "kit/input/input_slices.h"
#include "kit/text/display_file.h"
#include "kit/text/page_counter.h"
#include "kit/text/text_slices.h"
#include "kit/util/strings.h"

namespace quiv {
namespace {

// What a display reads and changes.
struct DisplayParts {
  DisplaySlice Display;
  KeySlice Keys;
  CallMode Mode;
  CallPaths Paths;
  CallRecords Records;
  // Tests that leave this alone expect the more prompt to restore attribute 7.
  HeldByte Attr = 7;
};

// Files by exact path; keys come from the key queues, as the real key input serves them,
// and more arrive after a given number of writes.
class FakeHost final : public DisplayHost {
 public:
  // Keeps a reference to the parts' key slice, so the parts must outlive the host, and a key taken
  // on one side is gone for the other.
  explicit FakeHost(DisplayParts& s) : keys_(s.Keys) {}

  std::map<std::string, std::string> Files;
  // Each path asked for is recorded, found or not, which makes the search order checkable.
  std::vector<std::string> Tries;
  std::string Output;
  // Counts calls of Write, including calls whose text was dropped because of an abort.
  int Writes = 0;
  std::map<int, std::string> KeysAfterWrite;  // remote keys arriving after write n
  // Runs last in Write, after the count and the scripted keys are updated, so it may start a
  // nested display or test the count.
  std::function<void()> OnWrite;
  std::function<void()> OnIdle;
  std::vector<std::uint16_t> Statuses;  // FossilStatus answers in turn, then 0
  int Idles = 0;
  std::vector<int> IdleMs;  // how long each idle wait would have slept at most
  std::vector<std::string> Log;
  // The characters before the first space are the answer keys for continue, stop and non-stop; the
  // text shown begins after that space.
  std::map<std::uint16_t, std::string> Prompts{{68, "YN= Continue? [Yes/no/=]"}};

  // A null result tells the display to go on to the next candidate.
  std::unique_ptr<DisplaySource> Open(const std::string& path) override {
    Tries.push_back(path);
    const auto it = Files.find(path);
    if (it == Files.end()) return nullptr;
    return std::make_unique<MemoryDisplaySource>(it->second);
  }
  // Follows the output channel's side of the abort protocol: with abort keys set, a key
  // is looked at before each character; an abort key marks the set and is pushed back,
  // and once marked nothing more is written.
  void Write(std::string_view text) override {
    for (char c : text) {
      // A NUL in front means an abort is already marked. The remaining characters are skipped, but
      // the call still counts as a write and still runs OnWrite.
      if (!keys_.AbortKeys.empty() && keys_.AbortKeys[0] == '\0') continue;
      if (!keys_.AbortKeys.empty() && KeyAvailable()) {
        const std::uint8_t k = GetKey();
        // An extended key arrives as 0 and a second byte. The second byte is read and dropped
        // here, so that it cannot be mistaken for an abort key.
        if (k == 0) {
          GetKey();
        } else if (keys_.AbortKeys.find(static_cast<char>(k)) != std::string::npos) {
          keys_.AbortKeys.insert(keys_.AbortKeys.begin(), '\0');
          // The key goes back to the front of the queue it came from, so that the display's next
          // GetKey returns this key and not one typed later.
          std::string& queue = keys_.LastKeyLocal ? keys_.LocalKeys : keys_.RemoteKeys;
          queue.insert(queue.begin(), static_cast<char>(k));
        }
      }
      // Also reached by the character during which the abort key was seen; the dropping starts
      // with the character after it.
      Output += c;
    }
    ++Writes;
    if (const auto it = KeysAfterWrite.find(Writes); it != KeysAfterWrite.end()) keys_.RemoteKeys += it->second;
    if (OnWrite) OnWrite();
  }
  bool KeyAvailable() override { return !keys_.LocalKeys.empty() || !keys_.RemoteKeys.empty(); }
  // Serves local keys before remote ones and notes the source in LastKeyLocal, which Write needs
  // for pushing a key back.
  std::uint8_t GetKey() override {
    // Throwing turns a wait for an unscripted key into a failed test instead of an endless loop.
    if (!KeyAvailable()) throw std::runtime_error("the display waited for a key the script lacks");
    std::string& from = !keys_.LocalKeys.empty() ? keys_.LocalKeys : keys_.RemoteKeys;
    // Compares addresses and not contents, as both queues may hold the same text.
    keys_.LastKeyLocal = &from == &keys_.LocalKeys;
    const auto k = static_cast<std::uint8_t>(from[0]);
    from.erase(0, 1);
    return k;
  }
  void FlushKeys() override {
    keys_.LocalKeys.clear();
    keys_.RemoteKeys.clear();
    Log.push_back("flush");
  }
  // Once the scripted answers run out the status is 0, which reads as carrier lost, so a wait for
  // the output ends there.
  std::uint16_t FossilStatus() override {
    if (Statuses.empty()) return 0;
    const std::uint16_t v = Statuses.front();
    Statuses.erase(Statuses.begin());
    return v;
  }
  void WaitOutputDrained() override { Log.push_back("drain"); }
  void PurgeRemoteOutput() override { Log.push_back("purge"); }
  void Idle(int ms) override {
    ++Idles;
    IdleMs.push_back(ms);
    if (OnIdle) OnIdle();
  }
  // A number without an entry gives an empty prompt.
  std::string Prompt(std::uint16_t n) override { return Prompts[n]; }

 private:
  KeySlice& keys_;
};

// Leaves the type-ahead argument at its default; the menu test calls DisplayFileWith itself to
// pass TypeAhead::Keep.
std::uint8_t Show(DisplayParts& s, DisplayHost& host, std::string_view name, std::string_view abortKeys,
                  std::uint8_t paging) {
  return DisplayFileWith(s.Display, s.Keys, s.Mode, s.Paths, s.Records, s.Attr, host, name, abortKeys, paging);
}

// Sets three of the four searched directories; the current one needs no setting. The language path
// has blanks around it and no closing backslash, so the expected "L:\TXT\M.QVF" also checks the
// trimming and the added separator. HomeDir already ends in one and must not get a second.
void SetDirectories(DisplayParts& s) {
  SetPString(s.Records.LanguageRec.Span(), language::TextPath, " L:\\TXT ");
  s.Paths.HomeDir = "H:\\HOME\\";
  SetPString(s.Records.Config.Span(), config::TextPath, "C:\\RA\\TXT");
}

TEST(DisplayFile, VariantAndDirectory) {
  struct Case {
    std::string_view Name;
    std::vector<std::string> Present;
    bool Ansi, Avatar, Rip;
    std::string_view Arg;
    std::string_view Shown;  // the path whose file is shown; empty = not found
  };
  // A directory is settled before the next one is tried, so a QVF in directory 2 beats an ANS in
  // directory 4. Within a directory a RIP or plain caller gets the RIP or ASC file in place of the
  // QVF if it exists, and keeps the QVF if not. A RIP file counts in directory 1 only: the one in
  // H:\HOME is passed over for the ASC.
  const Case cases[] = {
      {"QVF wins in its directory",
       {"L:\\TXT\\M.QVF", "L:\\TXT\\M.AVT", "L:\\TXT\\M.ANS"},
       true,
       true,
       false,
       "M",
       "L:\\TXT\\M.QVF"},
      {"AVT before ANS", {"L:\\TXT\\M.AVT", "L:\\TXT\\M.ANS"}, true, true, false, "M", "L:\\TXT\\M.AVT"},
      {"ANS for an ANSI caller", {"H:\\HOME\\M.AVT", "H:\\HOME\\M.ANS"}, true, false, false, "M", "H:\\HOME\\M.ANS"},
      {"ASC for a plain caller", {"H:\\HOME\\M.ANS", "H:\\HOME\\M.ASC"}, false, false, false, "M", "H:\\HOME\\M.ASC"},
      {"directory 2 before directory 4",
       {"H:\\HOME\\M.QVF", "C:\\RA\\TXT\\M.ANS"},
       true,
       false,
       false,
       "M",
       "H:\\HOME\\M.QVF"},
      {"current directory third", {"M.ASC", "C:\\RA\\TXT\\M.QVF"}, true, false, false, "M", "M.ASC"},
      {"RA text directory last", {"C:\\RA\\TXT\\M.ANS"}, true, false, false, "M", "C:\\RA\\TXT\\M.ANS"},
      {"missing RIP keeps the QVF", {"L:\\TXT\\M.QVF"}, true, false, true, "M", "L:\\TXT\\M.QVF"},
      {"RIP replaces the QVF", {"L:\\TXT\\M.QVF", "L:\\TXT\\M.RIP"}, true, false, true, "M", "L:\\TXT\\M.RIP"},
      {"missing ASC keeps the QVF", {"L:\\TXT\\M.QVF"}, false, false, false, "M", "L:\\TXT\\M.QVF"},
      {"ASC replaces the QVF for a plain caller",
       {"L:\\TXT\\M.QVF", "L:\\TXT\\M.ASC"},
       false,
       false,
       false,
       "M",
       "L:\\TXT\\M.ASC"},
      {"ANSI caller keeps QVF over ASC",
       {"L:\\TXT\\M.QVF", "L:\\TXT\\M.ASC"},
       true,
       false,
       false,
       "M",
       "L:\\TXT\\M.QVF"},
      {"RIP only in directory 1", {"H:\\HOME\\M.RIP", "H:\\HOME\\M.ASC"}, false, false, true, "M", "H:\\HOME\\M.ASC"},
      {"bare name last", {"M"}, true, true, false, "M", "M"},
      {"name with a dot as it stands", {"M.TXT", "L:\\TXT\\M.TXT.QVF"}, true, false, false, "M.TXT", "M.TXT"},
      {"name with a slash as it stands", {"sub/M"}, true, false, false, "sub/M", "sub/M"},
      {"nothing found", {"H:\\HOME\\M.ANS"}, false, false, false, "M", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    DisplayParts s;
    s.Mode.LocalMode = true;
    SetDirectories(s);
    s.Mode.Terminal.Ansi = c.Ansi;
    s.Mode.Terminal.Avatar = c.Avatar;
    SetBool(s.Records.ExitInfo.Span(), exitinfo::RipMode, c.Rip);
    FakeHost host(s);
    // Each file holds its own path, so the output tells which one was opened.
    for (const std::string& p : c.Present) host.Files[p] = "<" + p + ">";
    const std::uint8_t result = Show(s, host, c.Arg, "", 0);
    if (c.Shown.empty()) {
      EXPECT_EQ(result, kDisplayNotFound);
      EXPECT_EQ(host.Output, "");
      EXPECT_EQ(host.Writes, 0);
    } else {
      EXPECT_EQ(result, kDisplayShown);
      EXPECT_EQ(host.Output, "<" + std::string(c.Shown) + ">");
    }
    // The flag must be down again whether or not a file was found.
    EXPECT_FALSE(s.Display.DisplayActive);
  }
}

// Four directories with three extensions each, then the bare name, make 13 tries. AVT and RIP are
// absent because the caller has neither AVATAR nor RIP.
TEST(DisplayFile, EveryTryInOrderForAnAnsiCaller) {
  DisplayParts s;
  SetDirectories(s);
  s.Mode.Terminal.Ansi = true;
  FakeHost host(s);
  EXPECT_EQ(Show(s, host, "M", "sS", 1), kDisplayNotFound);
  const std::vector<std::string> want{
      "L:\\TXT\\M.QVF",  "L:\\TXT\\M.ANS",  "L:\\TXT\\M.ASC",  "H:\\HOME\\M.QVF",    "H:\\HOME\\M.ANS",
      "H:\\HOME\\M.ASC", "M.QVF",           "M.ANS",           "M.ASC",              "C:\\RA\\TXT\\M.QVF",
      "C:\\RA\\TXT\\M.ANS", "C:\\RA\\TXT\\M.ASC", "M"};
  EXPECT_EQ(host.Tries, want);
  EXPECT_EQ(s.Keys.AbortKeys, "");  // nothing was set up
  EXPECT_TRUE(host.Log.empty());
}

// The more prompt as written for the built-in prompt 68, the attribute restored after it.
std::string Prompt(std::uint8_t attr) {
  std::string erase;
  // One backspace, blank, backspace for each of the 20 characters of "Continue? [Yes/no/=]". The
  // backtick codes around the text take up no columns and are not counted.
  for (int i = 0; i < 20; ++i) erase += "\b \b";
  return "`A7:Continue? [Yes/no/=]`A" + IntToStr(attr) + ":" + erase;
}

// The prompt itself takes a row, so a page length of 4 shows three rows and then asks. For seven
// rows that means prompts after c and f.
TEST(DisplayFile, Paging) {
  const std::string file = "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\n";
  const std::string p = Prompt(0x1E);
  struct Case {
    std::string_view Name;
    int PageLength;
    std::string Keys;
    std::string Out;
    std::uint8_t Result;
  };
  // The row with extended keys gives its length, 8, because the string contains NULs. Its first
  // prompt skips 0 48h, x and q and is answered by Enter; the second skips 0 50h and is answered
  // by Y. A file of seven rows at page length 8 is still followed by a prompt, as the page is full
  // when the file ends.
  const Case cases[] = {
      {"Enter continues", 4, "\r\r", "a\r\nb\r\nc\r\n" + p + "d\r\ne\r\nf\r\n" + p + "g\r\n", 0},
      {"Y in either case continues", 4, "yY", "a\r\nb\r\nc\r\n" + p + "d\r\ne\r\nf\r\n" + p + "g\r\n", 0},
      {"= shows the rest non-stop", 4, "=", "a\r\nb\r\nc\r\n" + p + "d\r\ne\r\nf\r\ng\r\n", 0},
      {"N stops", 4, "n", "a\r\nb\r\nc\r\n" + p, kDisplayStopped},
      {"extended and other keys are no answer", 4, std::string("\0\x48xq\r\0\x50Y", 8),
       "a\r\nb\r\nc\r\n" + p + "d\r\ne\r\nf\r\n" + p + "g\r\n", 0},
      {"page length 2 prompts every row", 2, "=", "a\r\n" + p + "b\r\nc\r\nd\r\ne\r\nf\r\ng\r\n", 0},
      {"page length 1 is not paged", 1, "", file, 0},
      {"page length 0 is not paged", 0, "", file, 0},
      {"a file exactly one page long", 8, "\r", file + p, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    DisplayParts s;
    s.Mode.LocalMode = true;
    s.Attr = 0x1E;
    SetWord(s.Records.ExitInfo.Span(), exitinfo::ScreenLength, static_cast<std::uint16_t>(c.PageLength));
    FakeHost host(s);
    host.Files["F.ASC"] = file;
    // All answers are queued before the display starts; the final check for an empty queue shows
    // that none is left over.
    s.Keys.RemoteKeys = c.Keys;
    EXPECT_EQ(Show(s, host, "F.ASC", "", 1), c.Result);
    EXPECT_EQ(host.Output, c.Out);
    EXPECT_EQ(s.Keys.RemoteKeys, "");
    EXPECT_FALSE(s.Display.DisplayActive);
    EXPECT_EQ(s.Keys.AbortKeys, "");
  }
}

TEST(DisplayFile, PagingOffIgnoresScreenLength) {
  DisplayParts s;
  s.Mode.LocalMode = true;
  SetWord(s.Records.ExitInfo.Span(), exitinfo::ScreenLength, 2);
  FakeHost host(s);
  // 300 characters and three line ends are 306 bytes, which go out as blocks of 128, 128 and 50.
  host.Files["F"] = std::string(300, 'x') + "\r\n\r\n\r\n";
  EXPECT_EQ(Show(s, host, "F", "", 0), kDisplayShown);
  EXPECT_EQ(host.Output, host.Files["F"]);
  EXPECT_EQ(host.Writes, 3);  // blocks of 128
}

TEST(DisplayFile, ShortMorePromptFallsBackToTheBuiltIn) {
  // None of these has any text after the three answer keys, so neither the keys nor the text can
  // be taken from it.
  for (const std::string& shortPrompt : {std::string(), std::string("YN="), std::string("Y")}) {
    SCOPED_TRACE(shortPrompt);
    DisplayParts s;
    s.Mode.LocalMode = true;
    SetWord(s.Records.ExitInfo.Span(), exitinfo::ScreenLength, 2);
    FakeHost host(s);
    host.Prompts[68] = shortPrompt;
    host.Files["F"] = "a\r\nb";
    s.Keys.RemoteKeys = "y";
    EXPECT_EQ(Show(s, host, "F", "", 1), kDisplayShown);
    EXPECT_EQ(host.Output, "a\r\n" + Prompt(7) + "b");
  }
}

TEST(DisplayFile, OwnMorePromptKeysAndLength) {
  DisplayParts s;
  s.Mode.LocalMode = true;
  SetWord(s.Records.ExitInfo.Span(), exitinfo::ScreenLength, 2);
  FakeHost host(s);
  // The limit of 80 covers the whole prompt, keys included: without "jn* " 76 characters remain,
  // "Weiter? " and 68 dots, and exactly 76 are erased.
  host.Prompts[68] = "jn* Weiter? " + std::string(100, '.');  // cut to 80
  host.Files["F"] = "a\r\nb\r\nc";
  // J answers the first prompt although the prompt lists j, so case does not matter for own keys
  // either; the star answers the second.
  s.Keys.RemoteKeys = "yJ*";  // y is no answer here
  EXPECT_EQ(Show(s, host, "F", "", 1), kDisplayShown);
  std::string erase;
  for (int i = 0; i < 76; ++i) erase += "\b \b";
  const std::string p = "`A7:Weiter? " + std::string(68, '.') + "`A7:" + erase;
  EXPECT_EQ(host.Output, "a\r\n" + p + "b\r\n" + p + "c");
}

// Count returns how many characters it took before the page was full and leaves the cursor
// position in Row and Column, both starting at 1.
TEST(PageCounter, Rows) {
  struct Case {
    std::string_view Name;
    std::string Text;
    int PageLength;
    std::size_t Counted;
    int Row;
    int Column;
  };
  // A line feed adds a row but keeps the column: after "a\nb\nc\n" row 4 is reached with column 4,
  // so Count stops at 6 and leaves the d. The form feed leaves row and column at 0, since three
  // line feeds and four letters after it end at row 3, column 4. A page length of 1 is full from
  // the start.
  const Case cases[] = {
      {"line feeds count rows", "a\nb\nc\nd", 4, 6, 4, 4},
      {"an 80-character line and CR LF is two rows", std::string(80, 'x') + "\r\n", 24, 82, 3, 1},
      // Column 80 is reached by the 79th character already, so the CR counts as the wrap.
      {"79 characters and CR LF is two rows too", std::string(79, 'x') + "\r\n", 24, 81, 3, 0},
      {"form feed starts a fresh page", "a\n\x0C" "b\nc\nd\ne", 4, 10, 3, 4},
      {"backspace stops at column 1", "\b\bab\b", 4, 5, 1, 2},
      {"bell takes no column", "\x07\x07", 4, 2, 1, 1},
      {"full page counts nothing", "abc", 1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PageCounter pc;
    EXPECT_EQ(pc.Count(c.Text, c.PageLength), c.Counted);
    EXPECT_EQ(pc.Row, c.Row);
    EXPECT_EQ(pc.Column, c.Column);
  }
}

// A fixture with a file of three blocks, each with its own letter, so the output shows after which
// block a display stopped. The caller is remote unless a test sets LocalMode.
class AbortKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    host.Files["F"] = std::string(128, 'a') + std::string(128, 'b') + std::string(128, 'c');
  }
  DisplayParts s;
  // Must stay declared after s, whose key slice its constructor binds to.
  FakeHost host{s};
};

TEST_F(AbortKeys, KeyStopsTheDisplayAndIsReturned) {
  host.KeysAfterWrite[2] = "s";
  EXPECT_EQ(Show(s, host, "F", "sS", 0), 's');
  // The display itself looks for keys between blocks. Had the host's Write noticed the key first,
  // one c would have come out as well.
  EXPECT_EQ(host.Output, std::string(128, 'a') + std::string(128, 'b'));
  EXPECT_EQ(s.Keys.RemoteKeys, "");  // taken, not read again
  EXPECT_EQ(s.Keys.AbortKeys, "");
  EXPECT_FALSE(s.Display.DisplayActive);
  // For a remote caller the pending output is dealt with before the keys are flushed; the local
  // test below expects the flush alone.
  EXPECT_EQ(host.Log, (std::vector<std::string>{"drain", "purge", "drain", "flush"}));
}

TEST_F(AbortKeys, LocalKeyGoesBackToTheLocalQueue) {
  s.Mode.LocalMode = true;
  s.Keys.LocalKeys = "S";
  EXPECT_EQ(Show(s, host, "F", "sS", 0), 'S');
  // The key is found before the first block is written, so a key waiting at the start shows
  // nothing of the file.
  EXPECT_EQ(host.Output, "");
  EXPECT_EQ(host.Log, (std::vector<std::string>{"flush"}));  // local: no drain, no purge
}

TEST_F(AbortKeys, OtherKeysAreDropped) {
  // The length is given because the text holds a NUL: x, an extended key of two bytes, and q.
  host.KeysAfterWrite[1] = std::string("x\0\x1Fq", 4);
  EXPECT_EQ(Show(s, host, "F", "sS", 0), kDisplayShown);
  EXPECT_EQ(host.Output.size(), 384u);
  EXPECT_EQ(s.Keys.RemoteKeys, "");
}

// The result is the key that caused the abort, even with another queued behind it; that other key
// is flushed with the rest.
TEST_F(AbortKeys, KeyTypedAfterTheAbortKeyIsNotTheResult) {
  host.KeysAfterWrite[1] = "sx";
  EXPECT_EQ(Show(s, host, "F", "sS", 0), 's');
  EXPECT_EQ(s.Keys.RemoteKeys, "");
}

TEST_F(AbortKeys, AbortKeyCodesOneAndTwoComeBackAsThemselves) {
  // The result is the key's own code even for such low values, which are not turned into anything
  // else.
  host.KeysAfterWrite[1] = "\x01";
  EXPECT_EQ(Show(s, host, "F", "\x01\x02", 0), 1);
}

TEST_F(AbortKeys, MarkByTheOutputChannelStopsAtOnce) {
  // The output channel marks the abort with a NUL and pushes the key back.
  host.OnWrite = [this] {
    if (host.Writes == 1) {
      s.Keys.AbortKeys.insert(s.Keys.AbortKeys.begin(), '\0');
      // The display has to take its result from the queue, as the mark alone does not tell which
      // key was pressed.
      s.Keys.RemoteKeys = "S";
    }
  };
  EXPECT_EQ(Show(s, host, "F", "sS", 0), 'S');
  EXPECT_EQ(host.Output, std::string(128, 'a'));
}

// Without abort keys a typed key neither stops the display nor survives it: all 384 characters go
// out and the s is gone.
TEST_F(AbortKeys, WithoutAbortKeysTypedKeysAreFlushed) {
  host.KeysAfterWrite[1] = "s";
  EXPECT_EQ(Show(s, host, "F", "", 0), kDisplayShown);
  EXPECT_EQ(host.Output.size(), 384u);
  EXPECT_EQ(s.Keys.RemoteKeys, "");
}

// A menu's keys typed while it goes out or drains may be the choice: none is dropped.
TEST_F(AbortKeys, MenuKeepsEveryTypedKey) {
  // The first status makes the display wait once, during which y arrives; the second ends the
  // wait. Both x and y remain, in the order typed.
  host.Statuses = {0x0080, 0x4080};
  host.KeysAfterWrite[1] = "x";
  host.OnIdle = [this] { s.Keys.RemoteKeys += "y"; };
  EXPECT_EQ(DisplayFileWith(s.Display, s.Keys, s.Mode, s.Paths, s.Records, s.Attr, host, "F", "", 0, TypeAhead::Keep),
            kDisplayShown);
  EXPECT_EQ(s.Keys.RemoteKeys, "xy");
  EXPECT_EQ(std::count(host.Log.begin(), host.Log.end(), "flush"), 0);
}

// A key that comes in while the text is still going out is type-ahead; one that comes with
// the look finding it gone is the caller's answer (its stack acknowledges with the key).
TEST_F(AbortKeys, WithoutAbortKeysAKeyComingWithTheEndOfTheOutputStays) {
  struct Row {
    const char* Name;
    std::vector<std::uint16_t> Statuses;
    std::string Left;
  };
  // In both rows x is typed during the first write and Enter during the first wait. If the next
  // look finds the output gone, only x is dropped; if it finds output still going, the Enter
  // counts as typed too early and is dropped as well.
  const std::vector<Row> rows = {
      {"the next look finds it gone", {0x0080, 0x4080}, "\r"},
      {"the next look finds it still going", {0x0080, 0x0080, 0x4080}, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    host.Statuses = r.Statuses;
    // The rows share one host, and its scripted events fire on write 1 and idle 1, so both counts
    // must start again.
    host.Idles = host.Writes = 0;
    s.Keys.RemoteKeys = "";
    host.KeysAfterWrite[1] = "x";  // typed while the display ran
    host.OnIdle = [this] {
      if (host.Idles == 1) s.Keys.RemoteKeys += "\r";
    };
    EXPECT_EQ(Show(s, host, "F", "", 0), kDisplayShown);
    EXPECT_EQ(s.Keys.RemoteKeys, r.Left);
  }
}

// The end of a display waits only while the link still holds output and carrier lasts;
// an output already gone costs no wait at all, and a wait is a whole tick that the link or
// a key ends, not a short timer.
TEST_F(AbortKeys, WaitsForTheOutputToDrainWhileCarrierHolds) {
  struct Row {
    const char* Name;
    std::vector<std::uint16_t> Statuses;
    int Idles;
  };
  // Idles is one less than the number of looks: each look that finds output pending with carrier
  // present leads to one wait. In the last row the second look finds carrier gone and ends the
  // waiting.
  const Row rows[] = {
      {"gone by the first look", {0x4080}, 0},
      {"gone after three waits", {0x0080, 0x0080, 0x2080, 0x4080}, 3},
      {"carrier lost while it drains", {0x0080, 0x0000}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    host.Statuses = row.Statuses;
    host.Idles = 0;
    host.IdleMs.clear();
    EXPECT_EQ(Show(s, host, "F", "sS", 0), kDisplayShown);
    EXPECT_EQ(host.Idles, row.Idles);
    for (int ms : host.IdleMs) EXPECT_EQ(ms, 55);
  }
}

TEST_F(AbortKeys, KeyDuringTheDrainIsTheResult) {
  // Ten looks would all find output pending, so a single idle shows that the key ended the wait
  // and not the link.
  host.Statuses = std::vector<std::uint16_t>(10, 0x0080);
  host.OnIdle = [this] { s.Keys.RemoteKeys = "S"; };
  EXPECT_EQ(Show(s, host, "F", "sS", 0), 'S');
  EXPECT_EQ(host.Idles, 1);
  EXPECT_EQ(host.Output.size(), 384u);
}

TEST_F(AbortKeys, NestedDisplayKeepsTheOuterSet) {
  host.Files["INNER"] = "inner";
  bool nested = false;
  // A value that neither display returns here, so a nested display that did not run would be
  // noticed.
  std::uint8_t innerResult = 99;
  host.OnWrite = [&] {
    // The nested display writes too and comes back into this callback; without the flag it would
    // start itself again.
    if (nested) return;
    nested = true;
    innerResult = Show(s, host, "INNER", "", 0);
    // The inner display was given no abort keys, yet must neither replace nor clear those of the
    // outer one.
    EXPECT_EQ(s.Keys.AbortKeys, "sS");
    EXPECT_TRUE(s.Display.DisplayActive);
  };
  EXPECT_EQ(Show(s, host, "F", "sS", 0), kDisplayShown);
  EXPECT_EQ(innerResult, kDisplayShown);
  EXPECT_EQ(host.Output, std::string(128, 'a') + "inner" + std::string(128, 'b') + std::string(128, 'c'));
  EXPECT_FALSE(s.Display.DisplayActive);
}

TEST_F(AbortKeys, AbortInsideANestedDisplayStopsBoth) {
  host.Files["INNER"] = "inner";
  host.OnWrite = [&] {
    // The inner display's own write is number 2 and must not start another one.
    if (host.Writes != 1) return;
    s.Keys.RemoteKeys = "s";
    // The inner display leaves the mark and the key in place, and the outer one then takes the key
    // as its result.
    EXPECT_EQ(Show(s, host, "INNER", "", 0), kDisplayShown);  // a nested one returns 0
  };
  EXPECT_EQ(Show(s, host, "F", "sS", 0), 's');
  // The character in hand when the key is seen still goes out; nothing after it.
  EXPECT_EQ(host.Output, std::string(128, 'a') + "i");
}

TEST(DisplayFile, SelfShowingFileIsBounded) {
  DisplayParts s;
  s.Mode.LocalMode = true;
  FakeHost host(s);
  host.Files["LOOP"] = "x";
  // Each write shows the same file again. The depth limit ends this after kMaxDisplayDepth writes
  // of one x each, and the depth must be back at 0 once all levels have returned.
  host.OnWrite = [&] { Show(s, host, "LOOP", "", 0); };
  EXPECT_EQ(Show(s, host, "LOOP", "", 0), kDisplayShown);
  EXPECT_EQ(host.Output, std::string(kMaxDisplayDepth, 'x'));
  EXPECT_EQ(s.Display.DisplayDepth, 0);
  EXPECT_FALSE(s.Display.DisplayActive);
}

TEST(DisplayFile, NotFoundInsideADisplayLeavesItActive) {
  DisplayParts s;
  // Set by hand to act as the outer display; a failed search inside it must not end it.
  s.Display.DisplayActive = true;
  FakeHost host(s);
  EXPECT_EQ(Show(s, host, "NONE", "", 0), kDisplayNotFound);
  EXPECT_TRUE(s.Display.DisplayActive);
}

}  // namespace
}  // namespace quiv
