/*
 * Sends the two-character ^F and ^K macros and the single control characters through the filter
 * and compares the text, the sink's logged actions and the state left behind. A filled caller
 * record, a language record and the sink's own tables supply the values, so each expected text can
 * be traced to one of them. Macros that only give a value must log nothing, while those that act
 * may collect digits, a file name or a command first and run when that is complete. State stays in
 * the filter between writes, which is why many tests also check that buffers and pending flags are
 * empty again.
 */
#include "kit/text/macro_expander.h"

#include <gtest/gtest.h>

#include "kit/bbsfiles/language_layout.h"
#include "kit/bbsfiles/sample_caller.h"
#include "kit/text/macro_stage.h"
#include "recording_sink.h"

namespace quiv {
namespace {

using testing::Filter;
using testing::FilterParts;
using testing::RecordingSink;

// A caller whose record exercises every kind of field.
void FillCaller(FilterParts& s) {
  auto img = s.Records.ExitInfo.Span();
  // The pattern makes unset fields hold non-zero bytes, so a macro that reads the wrong field
  // gives a visibly wrong value.
  for (std::size_t i = 0; i < img.size(); ++i) img[i] = static_cast<std::uint8_t>(i * 7 + 3);
  // Several values are chosen for their edge. 0x48 sets bits 3 and 6 of Attribute, so neighbouring
  // flags differ. The flag bytes 01 and 80 show which end is printed first. The negative Credit,
  // UploadsK and Elapsed must come out as 0.
  static const FieldText kCaller[] = {
      {"BaudRate", "38400"},
      {"TotalCalls", "123456"},
      {"LastCaller", "Jane Doe"},
      {"UserName", "John Smith"},
      {"Location", "Springfield"},
      {"Address1", "1 Main St"},
      {"Address2", "Apt 2"},
      {"Address3", ""},
      {"Handle", "Johnny"},
      {"Comment", "Nice `F3: guy"},
      {"DataPhone", "555-1234"},
      {"VoicePhone", "555-9876"},
      {"LastTime", "12:34"},
      {"LastDate", "01-02-26"},
      {"Attribute", "0x48"},  // ANSI, bit 6
      {"Attribute2", "2"},    // AVATAR
      {"Flags", "01 80 FF 00"},
      {"Credit", "-5"},
      {"MsgsPosted", "65535"},
      {"Security", "100"},
      {"LastRead", "77"},
      {"NoCalls", "12"},
      {"Uploads", "4"},
      {"Downloads", "10"},
      {"UploadsK", "-1"},
      {"DownloadsK", "300"},
      {"Elapsed", "-3"},
      {"ScreenLength", "24"},
      {"FirstDate", "03-04-25"},
      {"BirthDate", "05-06-70"},
      {"SubDate", "07-08-27"},
      {"DateFormat", "4"},
      {"ForwardTo", ""},
      {"MsgArea", "7"},
      {"FileArea", "9"},
      {"DefaultProtocol", "90"},  // 'Z'
      {"FileGroup", "2"},
      {"Sex", "1"},
      {"MsgGroup", "3"},
      {"EventTime", "04:00"},
      {"TimeLimit", "60"},
      {"NumberPages", "2"},
      {"DownloadLimit", "5000"},
  };
  ApplyExitInfoFields(img, kCaller);
  SetPString(s.Records.LanguageRec.Span(), language::Name, "English");
  // A single digit, so that the node macro has to add its leading zero.
  s.Mode.NodeNumber = 3;
}

// One input and the text it must give; the rows serve for macros that log no action.
struct Row {
  std::string_view Name;
  std::string_view In;
  std::string_view Out;
};

// Control byte and letter are separate literals because a hex escape takes in all hex digits that
// follow: "\x06A" would be the one character 6Ah. A result such as date(01-02-26,0) shows the date
// text and number handed over, not a formatted date. Ratios drop the fraction: 10 downloads for 4
// uploads give 2. A character that is no macro is swallowed with its control byte, so only the x
// after it comes out.
const Row kCallerRows[] = {
    {"A user name", "\x06" "A", "John Smith"},
    {"a lower case", "\x06" "a", "John Smith"},
    {"B location", "\x06" "B", "Springfield"},
    {"C unknown", "\x06" "C", "Unknown"},
    {"D data phone", "\x06" "D", "555-1234"},
    {"E voice phone", "\x06" "E", "555-9876"},
    {"F last date", "\x06" "F", "date(01-02-26,0)"},
    {"G last time", "\x06" "G", "12:34"},
    {"H flags A", "\x06" "H", "X-------"},
    {"I flags B", "\x06" "I", "-------X"},
    {"J flags C", "\x06" "J", "XXXXXXXX"},
    {"K flags D", "\x06" "K", "--------"},
    {"L negative credit is 0", "\x06" "L", "0"},
    {"M messages posted", "\x06" "M", "65535"},
    {"N last read", "\x06" "N", "77"},
    {"O security", "\x06" "O", "100"},
    {"P calls", "\x06" "P", "12"},
    {"Q uploads", "\x06" "Q", "4"},
    {"R uploads K, negative", "\x06" "R", "0"},
    {"S downloads", "\x06" "S", "10"},
    {"T downloads K", "\x06" "T", "300"},
    {"U elapsed, negative", "\x06" "U", "0"},
    {"V screen length", "\x06" "V", "24"},
    {"W first name", "\x06" "W", "John"},
    {"X ANSI on, trailing space", "\x06" "X", "ON "},
    {"Y bit 2 off", "\x06" "Y", "OFF"},
    {"Z bit 1 off", "\x06" "Z", "OFF"},
    {"0 bit 6 on", "\x06" "0", "ON "},
    {"1 bit 7 off", "\x06" "1", "OFF"},
    {"2 attribute2 bit 0 off", "\x06" "2", "OFF"},
    {"8 AVATAR on", "\x06" "8", "ON "},
    {"; attribute2 bit 2", "\x06" ";", "OFF"},
    {"( attribute2 bit 7", "\x06" "(", "OFF"},
    {"3 handle", "\x06" "3", "Johnny"},
    {"4 first date", "\x06" "4", "date(03-04-25,0)"},
    {"5 birth date", "\x06" "5", "date(05-06-70,0)"},
    {"6 subscription date", "\x06" "6", "date(07-08-27,0)"},
    {"< date layout name", "\x06" "<", "DD-Mmm-YY"},
    {"= forwarding off", "\x06" "=", "OFF"},
    {"> nobody", "\x06" ">", "Nobody"},
    {"? downloads per upload", "\x06" "?", "2"},
    {"@ upload count -1 does not divide by zero", "\x06" "@", "300"},
    {"[ download limit", "\x06" "[", "5000"},
    {"\\ language", "\x06" "\\", "English"},
    {"] comment is not filtered again", "\x06" "]", "Nice `F3: guy"},
    {"$ address 1", "\x06" "$", "1 Main St"},
    {"% address 2", "\x06" "%", "Apt 2"},
    {"& address 3 empty", "\x06" "&", ""},
    {"' sex", "\x06" "'", "Male"},
    {"! protocol", "\x06" "!", "Z"},
    {"# file group name", "\x06" "#", "Uploads"},
    {") message group name", "\x06" ")", "Local"},
    {"* file group", "\x06" "*", "2"},
    {"+ message group", "\x06" "+", "3"},
    {"7 is no macro", "\x06" "7" "x", "x"},
    {"9 is no macro", "\x06" "9" "x", "x"},
    {"colon is no macro", "\x06" ":" "x", "x"},
    {"text around", "Hi \x06" "W!", "Hi John!"},
};

// C, D and E come from the totals {1, 60, 42}, in which the count stands last: C is 42, D is 1 and
// E is 60. The lower-case b in one row checks that case does not matter here either. S is the
// weekday cut to three characters.
const Row kSystemRows[] = {
    {"1 message area", "\x0B" "1", "7"},
    {"2 file area", "\x0B" "2", "9"},
    {"A total calls", "\x0B" "A", "123456"},
    {"B last caller", "\x0B" "b", "Jane Doe"},
    {"C message count", "\x0B" "C", "42"},
    {"D lowest message", "\x0B" "D", "1"},
    {"E highest message", "\x0B" "E", "60"},
    {"F pages", "\x0B" "F", "2"},
    {"G weekday", "\x0B" "G", "Wednesday"},
    {"H users", "\x0B" "H", "17"},
    {"I time", "\x0B" "I", "13:45"},
    {"J date", "\x0B" "J", "date(12-23-26,0)"},
    {"M elapsed", "\x0B" "M", "0"},
    {"N", "\x0B" "N", "00"},
    {"O time limit", "\x0B" "O", "60"},
    {"P", "\x0B" "P", "00"},
    {"R baud", "\x0B" "R", "38400"},
    {"S short weekday", "\x0B" "S", "Wed"},
    {"V event time", "\x0B" "V", "04:00"},
    {"W node with leading zero", "\x0B" "W", "03"},
    {"Q is no macro", "\x0B" "Q" "x", "x"},
};

// Supplies a filled caller and a sink with totals, a user count and names for just the two groups
// the caller is in, file group 2 and message group 3.
class MacroStageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillCaller(s);
    sink.Totals = MsgInfoTotals{1, 60, 42};
    sink.Users = 17;
    sink.FileGroups[2] = "Uploads";
    sink.MsgGroups[3] = "Local";
  }
  // Runs all rows on one shared state, so a macro that left something behind would also spoil the
  // row after it.
  void Check(std::span<const Row> rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.Name);
      sink.Log.clear();
      EXPECT_EQ(Filter(s, sink, row.In), row.Out);
      EXPECT_TRUE(sink.Log.empty());
      // A pending flag left set would make the next character count as a macro letter.
      EXPECT_FALSE(s.Filter.CtrlFPending);
      EXPECT_FALSE(s.Filter.CtrlKPending);
    }
  }
  FilterParts s;
  RecordingSink sink;
};

TEST_F(MacroStageTest, CallerMacros) { Check(kCallerRows); }
TEST_F(MacroStageTest, SystemMacros) { Check(kSystemRows); }

TEST_F(MacroStageTest, ValuesThatDependOnTheCaller) {
  struct Case {
    std::string_view Name;
    // A plain function pointer is enough because the lambdas capture nothing; what they change is
    // passed in.
    void (*Setup)(FilterParts&, RecordingSink&);
    std::string_view In;
    std::string_view Out;
  };
  // Each case changes one thing about the standard caller or sink. Missing totals give a 0 for
  // each of the three macros, hence "000", and a missing group record gives an empty name between
  // the brackets.
  const Case cases[] = {
      {"node 12", [](FilterParts& st, RecordingSink&) { st.Mode.NodeNumber = 12; }, "\x0BW", "12"},
      {"single name is the first name",
       [](FilterParts& st, RecordingSink&) { SetPString(st.Records.ExitInfo.Span(), exitinfo::UserName, "John"); },
       "\x06W", "John"},
      {"no uploads: downloads",
       [](FilterParts& st, RecordingSink&) { SetLongInt(st.Records.ExitInfo.Span(), exitinfo::Uploads, 0); },
       "\x06?", "10"},
      {"forwarded",
       [](FilterParts& st, RecordingSink&) { SetPString(st.Records.ExitInfo.Span(), exitinfo::ForwardTo, "Sysop"); },
       "\x06=\x06>", "ON Sysop"},
      {"no MSGINFO.BBS", [](FilterParts&, RecordingSink& k) { k.Totals.reset(); }, "\x0B" "C\x0B" "D\x0B" "E", "000"},
      {"no USERS.BBS", [](FilterParts&, RecordingSink& k) { k.Users.reset(); }, "\x0BH", "0"},
      {"no group record", [](FilterParts&, RecordingSink& k) { k.FileGroups.clear(); }, "<\x06#>", "<>"},
      {"Sunday", [](FilterParts&, RecordingSink& k) { k.Weekday = 0; }, "\x0BS", "Sun"},
      {"most downloads with upload count max",
       [](FilterParts& st, RecordingSink&) {
         SetLongInt(st.Records.ExitInfo.Span(), exitinfo::Uploads, 2147483647);
         // Spells the smallest 32-bit value as a sum, since 2147483648 itself does not fit an int.
         // Together with the largest upload count it takes the ratio to the ends of its range,
         // where the answer must be 0.
         SetLongInt(st.Records.ExitInfo.Span(), exitinfo::Downloads, -2147483647 - 1);
       },
       "\x06?", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh caller and sink for each case keep one case's change from reaching the next.
    FilterParts st;
    FillCaller(st);
    RecordingSink k;
    k.Totals = sink.Totals;
    k.Users = sink.Users;
    k.FileGroups = sink.FileGroups;
    c.Setup(st, k);
    EXPECT_EQ(Filter(st, k, c.In), c.Out);
  }
}

TEST_F(MacroStageTest, ControlCharactersAct) {
  struct Case {
    std::string_view Name;
    std::string_view In;
    std::string_view Out;
    std::vector<std::string> Log;
  };
  // The collecting macros end in different ways: ^K[ after two digits, ^K] after three, ^K! at the
  // bar. What follows is text again, as the x shows. Outside a display ^K! uses the abort keys sS
  // and paging 1.
  const Case cases[] = {
      {"^A waits for Enter", "a\x01" "b", "ab", {"wait-enter"}},
      {"^G rings the caller", "\x07", "", {"bell"}},
      {"^W pauses", "\x17", "", {"pause"}},
      {"^Z is dropped", "a\x1A" "b", "ab", {}},
      {"^K\\ clears to end of line", "\x0B\\", "", {"eol"}},
      {"^KX hangs up", "\x0BX", "", {"hangup"}},
      {"^K[ sets the colour", "\x0B[1Ex", "x", {"send-attr"}},
      {"^K] writes a prompt", "\x0B]068", "Continue?", {}},
      {"^K! shows a file", "\x0B!MENU1|x", "x", {"show MENU1 keys=sS paging=1"}},
      {"other control characters pass", "\x02\x1B[0m", "\x02\x1B[0m", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    sink.Log.clear();
    sink.Prompts[68] = "Continue?";
    EXPECT_EQ(Filter(s, sink, c.In), c.Out);
    EXPECT_EQ(sink.Log, c.Log);
  }
}

// The output channel skips the stage for runs without an acting control; the list it goes
// by must be exactly the bytes the stage does not hand back as themselves.
TEST_F(MacroStageTest, ActingControlListMatchesTheStage) {
  for (int ch = 0; ch < 256; ++ch) {
    SCOPED_TRACE(ch);
    // Needs a new state for every byte, because one that opens a macro would change how the next
    // byte is read.
    FilterParts st;
    st.Filter.TextMacrosOn = true;
    RecordingSink k;
    const std::string out =
        MacroStage(st.Filter, st.Display, st.Mode, st.Records, st.Attr, st.Mirror, static_cast<std::uint8_t>(ch), k);
    // All three conditions are needed. ^Z gives no text, ^G logs an action, and ^F only leaves the
    // stage waiting for its letter; each of them has to be on the list.
    const bool passed = out == std::string(1, static_cast<char>(ch)) && k.Log.empty() &&
                        MacroStageIdle(st.Filter);
    EXPECT_EQ(IsMacroControl(static_cast<std::uint8_t>(ch)), !passed);
  }
}

TEST_F(MacroStageTest, ColourBufferTakesHexDigits) {
  // A character that is no hex digit counts as 0: "zz" gives 00h and "g7" gives 07h.
  const struct {
    std::string_view In;
    std::uint8_t Attr;
  } cases[] = {{"\x0B[1E", 0x1E}, {"\x0B[1e", 0x1E}, {"\x0B[zz", 0x00}, {"\x0B[g7", 0x07}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.In);
    // Starts from a value that no case expects, so that the result 00h shows the attribute was
    // really set.
    s.Attr = 0x55;
    EXPECT_EQ(Filter(s, sink, c.In), "");
    EXPECT_EQ(s.Attr, c.Attr);
    EXPECT_EQ(s.Filter.ColourBuffer, "");
  }
}

// The digits 068 select prompt 68. Its `A14: is carried out and removed, which leaves the
// attribute at 14 and only the readable text in the output.
TEST_F(MacroStageTest, PromptWithColourCodeIsCarriedOut) {
  s.Mode.Terminal.Ansi = true;
  sink.Prompts[68] = "YN= `A14:Continue? [Yes/no/=]";
  EXPECT_EQ(Filter(s, sink, "\x0B]068"), "YN= Continue? [Yes/no/=]");
  EXPECT_EQ(s.Attr, 14);
  EXPECT_EQ(sink.Log, std::vector<std::string>{"send-attr"});
}

// Prompts used as values may carry a colour code as well. The code has to be taken out before the
// weekday is shortened: the first three characters of the raw prompt are "`A1", not "Wed".
TEST_F(MacroStageTest, ColouredPromptsAsValuesCarryTheirCodeOut) {
  s.Mode.Terminal.Ansi = true;
  sink.Prompts[254] = "`A14:Wednesday";
  sink.Prompts[117] = "`A10:ON ";
  const struct {
    std::string_view In;
    std::string_view Out;
  } cases[] = {{"\x0BG", "Wednesday"}, {"\x0BS", "Wed"}, {"\x06X", "ON "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Out);
    s.Attr = 7;
    sink.Log.clear();
    EXPECT_EQ(Filter(s, sink, c.In), c.Out);
    EXPECT_NE(s.Attr, 7);
    EXPECT_EQ(sink.Log, std::vector<std::string>{"send-attr"});
  }
}

// Asks for the text of a macro pair without sending it through the stage. Value macros give their
// text, and pairs that act or start collecting give an empty one.
TEST_F(MacroStageTest, PairTextMeasuresWithoutActing) {
  const struct {
    std::string_view Name;
    char Control, Next;
    std::string_view Out;
  } cases[] = {
      {"caller name", '\x06', 'a', "John Smith"},  {"node", '\x0B', 'W', "03"},
      {"hang-up", '\x0B', 'x', ""},               {"colour", '\x0B', '[', ""},
      {"clear to end of line", '\x0B', '\\', ""}, {"prompt", '\x0B', ']', ""},
      {"display", '\x0B', '!', ""},               {"not a pair", 'A', 'A', ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MacroPairTextWith(s.Filter, s.Display, s.Mode, s.Records, s.Attr, s.Mirror,
                                static_cast<std::uint8_t>(c.Control), static_cast<std::uint8_t>(c.Next), sink),
              c.Out);
    EXPECT_TRUE(sink.Log.empty());
    // The pairs for colour, prompt and display would open one of these buffers in the stage; here
    // none may be left open, or the next real character would be collected.
    EXPECT_TRUE(s.Filter.ColourBuffer.empty() && s.Filter.PromptBuffer.empty() && s.Filter.FileNameBuffer.empty());
    EXPECT_FALSE(s.Filter.CtrlFPending || s.Filter.CtrlKPending);
  }
}

// "1x2" as a whole is no number and counts as 0, not as 1. "-01" is -1, which as an unsigned
// 16-bit prompt number is 65535.
TEST_F(MacroStageTest, PromptNumberNotANumberIsPromptZero) {
  sink.Prompts[0] = "zero";  // the real prompt 0 is always empty
  sink.Prompts[65535] = "minus one";
  EXPECT_EQ(Filter(s, sink, "\x0B]1x2"), "zero");
  EXPECT_EQ(Filter(s, sink, "\x0B]-01"), "minus one");
}

// With a display active the macro passes on that display's paging, 0 here, and no abort keys of
// its own, unlike the sS and 1 used outside one.
TEST_F(MacroStageTest, DisplayInsideADisplayInheritsPaging) {
  s.Display.DisplayActive = true;
  s.Display.DisplayPaging = 0;
  EXPECT_EQ(Filter(s, sink, "\x0B!MENU1|"), "");
  EXPECT_EQ(sink.Log, std::vector<std::string>{"show MENU1 keys= paging=0"});
  EXPECT_EQ(s.Filter.FileNameBuffer, "");
}

TEST_F(MacroStageTest, BuffersCollectControlCharactersAndSplitWrites) {
  EXPECT_EQ(Filter(s, sink, "\x0B!A\x06"), "");
  // The leading x keeps the buffer non-empty while it is open and is not part of the name, as the
  // logged "A\x06B" shows. The ^F is collected like any other character and starts no macro.
  EXPECT_EQ(s.Filter.FileNameBuffer, "xA\x06");
  EXPECT_EQ(Filter(s, sink, "B|"), "");
  EXPECT_EQ(sink.Log, std::vector<std::string>{"show A\x06" "B keys=sS paging=1"});
}

// 80 characters of the name are kept and the other 20 are dropped without coming out as text. The
// bar still ends the name when the buffer is full.
TEST_F(MacroStageTest, FullFileNameBufferLosesTheRest) {
  const std::string name(100, 'N');
  EXPECT_EQ(Filter(s, sink, "\x0B!" + name + "|"), "");
  ASSERT_EQ(sink.Log.size(), 1u);
  EXPECT_EQ(sink.Log[0], "show " + std::string(80, 'N') + " keys=sS paging=1");
}

// When not allowed, the ^X itself is swallowed and the command text, bar included, comes out as
// ordinary text. When allowed, the text up to the bar goes to the sink and only "ok" comes out.
TEST_F(MacroStageTest, CtrlXRunsACommandOnlyWhenAllowed) {
  SetByte(s.Records.Config.Span(), config::AllowCtrlX, 0);
  EXPECT_EQ(Filter(s, sink, "\x18" "dir|"), "dir|");
  EXPECT_TRUE(sink.Log.empty());
  SetByte(s.Records.Config.Span(), config::AllowCtrlX, 1);
  EXPECT_EQ(Filter(s, sink, "\x18" "dir /w|ok"), "ok");
  EXPECT_EQ(sink.Log, std::vector<std::string>{"command dir /w"});
  EXPECT_EQ(s.Filter.CommandBuffer, "");
}

// The pair is still taken out of the text for a local caller; only the action is left out.
TEST_F(MacroStageTest, HangUpIsIgnoredLocally) {
  s.Mode.LocalMode = true;
  EXPECT_EQ(Filter(s, sink, "\x0BX"), "");
  EXPECT_TRUE(sink.Log.empty());
}

// With the switch off even the single controls pass: ^G comes out as a byte and rings nothing.
TEST_F(MacroStageTest, SwitchedOffMacrosAreText) {
  s.Filter.TextMacrosOn = false;
  EXPECT_EQ(Filter(s, sink, "\x06" "A\x0B" "A\x07"), "\x06" "A\x0B" "A\x07");
  EXPECT_TRUE(sink.Log.empty());
}

}  // namespace
}  // namespace quiv
