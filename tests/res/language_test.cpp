/*
 * Checks how a caller's language is found and loaded, and what stands in when that fails.
 * FindLanguage reads a numbered record of LANGUAGE.RA and tells whether its .RAL file is there.
 * LoadLanguage tries the caller's number, then language 1, then the default file, and is left with
 * the built-in texts if none opens. GetPrompt then serves texts from whatever was loaded. Each
 * test writes its own files, calls LoadLanguage or FindLanguage, and compares the records, the
 * prompts, the notices told to the door and the number of pauses.
 */
#include "kit/bbsfiles/call_slices.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kit/bbsfiles/language_layout.h"
#include "kit/hostmode/host_slice.h"
#include "kit/res/language.h"
#include "kit/res/ral_file.h"
#include "kit/res/res_slices.h"
#include "kit/util/door_edges.h"
#include "kit/util/program_end.h"
#include "kit/util/strings.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/fossil_driver.h"
#include "res_fixture.h"
#include "support/recording_events.h"

namespace quiv {
namespace {

using restest::ScratchDir;
using restest::WriteFile;

int gDelays = 0;
// Stands in for the real pause, so the tests do not wait. It checks the length of each pause and
// counts it in gDelays, which the fixture sets back to zero.
void CountDelay(int ms) {
  EXPECT_EQ(ms, 1000);
  ++gDelays;
}

// Fills the record with a pattern before the two names go in, so that comparing whole records
// notices a byte that was lost or moved. The seed makes two records differ beyond their names.
LanguageRecImage MakeRecord(const std::string& name, const std::string& ral, std::uint8_t seed) {
  LanguageRecImage rec;
  for (std::size_t i = 0; i < rec.Bytes.size(); ++i) rec.Bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
  SetPString(rec.Bytes, language::Name, name);
  SetPString(rec.Bytes, language::RalFileName, ral);
  return rec;
}

struct LanguageFixture : ::testing::Test {
  // Two directories, because LANGUAGE.RA is looked for in the drop directory first and then in the
  // system directory.
  ScratchDir drop, sys;
  LanguageSlice language;
  DoorEdges edges;
  CallPaths paths;
  CallRecords call;
  HostSlice host;
  // What the language told the door: its notices (on both screens) and its log line.
  testing::RecordingEvents events;
  std::vector<LanguageRecImage> records;

  LanguageFixture() {
    paths.DropDir = drop.Dir();
    paths.SystemDir = sys.Dir();
    // The edges hold a bare pointer to events, which lives in the same fixture and so is there for
    // each call of a test.
    edges.Events = &events;
    gDelays = 0;
  }
  // A fresh caller in the same node: the language and the call's records as at door open.
  void NewCall() {
    // This also clears DefaultRalFile and the warnings switch, so a test sets them after NewCall
    // and not before. gDelays is not touched.
    language = LanguageSlice{};
    call = CallRecords{};
    events.Told.clear();
  }

  // The directory must end in a separator, since the file name is added to it directly.
  void WriteLanguageRa(const std::string& dir) {
    std::string bytes;
    for (const auto& r : records) bytes.append(r.Bytes.begin(), r.Bytes.end());
    WriteFile(dir + "LANGUAGE.RA", bytes);  // as the BBS spells it; we ask for Language.Ra
  }
  // Returns the path, so that a test can write the file and name it in a record in one go.
  std::string WriteRal(const std::string& path, std::vector<RalEntry> prompts) {
    WriteFile(path, EncodeRalFile(prompts).value());
    return path;
  }
  std::uint8_t Language() const { return GetByte(call.ExitInfo.Bytes, exitinfo::Language); }
  void SetLanguage(std::uint8_t k) { SetByte(call.ExitInfo.Bytes, exitinfo::Language, k); }
  std::string RecordRal() const { return GetPString(call.LanguageRec.Bytes, language::RalFileName); }
};

TEST_F(LanguageFixture, FindLanguageReadsTheWholeRecordDropDirFirst) {
  const std::string ral = WriteRal(sys / "ENGLISH.RAL", {{0, "Y Yes"}});
  // The second record names a file that is not on the disk, so reading a record and finding its
  // file can be told apart.
  records = {MakeRecord("English", ral, 3), MakeRecord("Missing", sys / "NONE.RAL", 5)};
  WriteLanguageRa(drop.Dir());
  EXPECT_TRUE(FindLanguage(paths, call, 1));
  EXPECT_EQ(call.LanguageRec, records[0]);  // every byte as read
  EXPECT_FALSE(FindLanguage(paths, call, 2));
  EXPECT_EQ(call.LanguageRec, records[1]);  // kept even though its file is missing
  // A number outside the file leaves the record in memory alone. Here 3 is past the two records
  // and 0 is below the first.
  const auto before = call.LanguageRec;
  EXPECT_FALSE(FindLanguage(paths, call, 3));  // beyond the last record
  EXPECT_FALSE(FindLanguage(paths, call, 0));
  EXPECT_EQ(call.LanguageRec, before);
}

TEST_F(LanguageFixture, FindLanguageFallsBackToSystemDirAndIgnoresAShortRecord) {
  const std::string ral = WriteRal(sys / "ENGLISH.RAL", {{0, "x"}});
  records = {MakeRecord("English", ral, 1)};
  WriteLanguageRa(sys.Dir());
  EXPECT_TRUE(FindLanguage(paths, call, 1));
  std::string cut(records[0].Bytes.begin(), records[0].Bytes.end());
  // 400 bytes are less than one record. The names at its start do not help: a record that is not
  // whole counts as absent.
  cut.resize(400);
  WriteFile(sys / "LANGUAGE.RA", cut);
  EXPECT_FALSE(FindLanguage(paths, call, 1));
  std::filesystem::remove(sys / "LANGUAGE.RA");
  EXPECT_FALSE(FindLanguage(paths, call, 1));
}

TEST_F(LanguageFixture, CallersLanguageOpensAndServesPrompts) {
  const std::string ral1 = WriteRal(sys / "ENGLISH.RAL", {{0, "Y Yes"}});
  const std::string ral2 = WriteRal(sys / "DUTCH.RAL", {{0, "J Ja"}, {14, "N Nee"}});
  records = {MakeRecord("English", ral1, 1), MakeRecord("Dutch", ral2, 2)};
  WriteLanguageRa(drop.Dir());
  SetLanguage(2);
  LoadLanguage(language, edges, paths, call, host, CountDelay);
  EXPECT_EQ(Language(), 2);
  // The number counts from 1, so language 2 is records[1].
  EXPECT_EQ(call.LanguageRec, records[1]);
  EXPECT_EQ(language.PromptCount, 2);
  EXPECT_EQ(GetPrompt(language, 1), "J Ja");
  EXPECT_EQ(GetPrompt(language, 2), "`A14:N Nee");
  // The file has two prompts, so numbers from 3 on come from the built-in texts: 3 has none, and
  // 384 is the month name.
  EXPECT_EQ(GetPrompt(language, 3), "");
  EXPECT_EQ(GetPrompt(language, 384), "Jan");
  EXPECT_EQ(gDelays, 0);
  EXPECT_EQ(events.Told, std::vector<std::string>{});
  CloseLanguage(language);
  EXPECT_EQ(language.PromptCount, 0);
  EXPECT_EQ(language.RalFile, nullptr);
  // After closing, the count is 0 and prompt 1 comes from the built-in texts again, no longer "J
  // Ja".
  EXPECT_EQ(GetPrompt(language, 1), "Y Yes");
}

TEST_F(LanguageFixture, LanguageZeroIsLanguageOne) {
  const std::string ral = WriteRal(sys / "ENGLISH.RAL", {{0, "one"}});
  records = {MakeRecord("English", ral, 1)};
  WriteLanguageRa(sys.Dir());
  SetLanguage(0);
  LoadLanguage(language, edges, paths, call, host, CountDelay);
  // The 0 is replaced in ExitInfo itself, so later readers of that field see 1.
  EXPECT_EQ(Language(), 1);
  EXPECT_EQ(GetPrompt(language, 1), "one");
}

TEST_F(LanguageFixture, MissingRalFallsBackToLanguageOneKeepingTheNumber) {
  const std::string ral = WriteRal(sys / "ENGLISH.RAL", {{0, "one"}});
  records = {MakeRecord("English", ral, 1), MakeRecord("Lost", sys / "LOST.RAL", 2)};
  WriteLanguageRa(drop.Dir());
  SetLanguage(2);
  LoadLanguage(language, edges, paths, call, host, CountDelay);
  // The caller's number stays 2 while the record and the prompts are those of language 1, so the
  // number alone does not tell which file is open.
  EXPECT_EQ(Language(), 2);
  EXPECT_EQ(call.LanguageRec, records[0]);
  EXPECT_EQ(GetPrompt(language, 1), "one");
  EXPECT_EQ(gDelays, 1);
  EXPECT_EQ(events.Told, std::vector<std::string>{"line Unable to use requested .RAL file. Trying language 1."});
}

TEST_F(LanguageFixture, NoWorkingRecordUsesTheDefaultFile) {
  // The working directory belongs to the whole process. The checks below are EXPECTs, which carry
  // on after a failure, so a failed one still reaches the line that sets it back.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(sys.Dir());  // the default name is relative, as the BBS gives it
  WriteRal(sys / "ENGLISH.RAL", {{0, "default one"}});
  records = {MakeRecord("Lost", sys / "LOST.RAL", 1)};
  WriteLanguageRa(drop.Dir());
  // There is one record, so number 3 finds nothing. Language 1 then fails for its missing file,
  // and only the default file is left.
  SetLanguage(3);
  LoadLanguage(language, edges, paths, call, host, CountDelay);
  // Number 0 marks the default file, and the record is filled in to match it.
  EXPECT_EQ(Language(), 0);
  EXPECT_EQ(GetPString(call.LanguageRec.Bytes, language::Name), "Default");
  EXPECT_EQ(RecordRal(), "ENGLISH.RAL");
  EXPECT_EQ(GetPrompt(language, 1), "default one");
  // The two notices share one pause. The count reaches 2 when the final warning has to be shown as
  // well.
  EXPECT_EQ(gDelays, 1);
  // Nothing for the log: the default file was there.
  EXPECT_EQ(events.Told, (std::vector<std::string>{"line Unable to use requested .RAL file. Trying language 1.",
                                                   "line Unable to use language 1. Trying ENGLISH.RAL"}));
  CloseLanguage(language);
  std::filesystem::current_path(cwd);
}

TEST_F(LanguageFixture, DefaultNameLongerThanTheRecordFieldStillOpensThatFile) {
  // The 60 letters alone fill the record's field, so the whole path cannot fit into it.
  const std::string longDir = sys.Dir() + std::string(60, 'L') + "/";
  std::filesystem::create_directory(longDir);
  // The spaces at both ends have to be trimmed before the file is opened.
  language.DefaultRalFile = "  " + WriteRal(longDir + "ENGLISH.RAL", {{0, "far away"}}) + " ";
  LoadLanguage(language, edges, paths, call, host, CountDelay);  // no LANGUAGE.RA at all
  EXPECT_EQ(GetPrompt(language, 1), "far away");
  // The record shows just the first 60 characters, so the file must have been opened by the full
  // name and not by the record's copy.
  EXPECT_EQ(RecordRal(), Trim(language.DefaultRalFile).substr(0, 60));
  CloseLanguage(language);
}

TEST_F(LanguageFixture, NothingOpensWarnsLogsAndUsesBuiltInTexts) {
  // An empty name, blanks alone and a file that is not there must all end in the same way.
  for (const std::string defaultRal : {"", "   ", "NOPE.RAL"}) {
    SCOPED_TRACE("default '" + defaultRal + "'");
    NewCall();
    language.DefaultRalFile = defaultRal;
    // NewCall leaves the count alone. Without this line the second round would end at 4 pauses
    // instead of 2.
    gDelays = 0;
    LoadLanguage(language, edges, paths, call, host, CountDelay);
    EXPECT_EQ(language.PromptCount, 0);
    EXPECT_EQ(GetPrompt(language, 68), "YN= Continue? [Yes/no/=]");
    EXPECT_EQ(GetPrompt(language, 72), "");
    EXPECT_EQ(gDelays, 2);
    // The warning once on the screens and once for the log, after the pause.
    const std::string warning = "WARNING: Unable to open any .RAL file. Some text may be suppressed!";
    // The second notice carries the default name as it was given, so for the name of three blanks
    // it ends in those blanks.
    EXPECT_EQ(events.Told, (std::vector<std::string>{"line Unable to use requested .RAL file. Trying language 1.",
                                                     "line Unable to use language 1. Trying " + defaultRal,
                                                     "line " + warning, "log " + warning}));
  }
}

TEST_F(LanguageFixture, WarningsOffIsSilent) {
  // The switch covers the notices, the pauses and the log line together. The prompts still come
  // from the built-in texts.
  language.LanguageWarnings = false;
  language.DefaultRalFile = "";
  LoadLanguage(language, edges, paths, call, host, CountDelay);
  EXPECT_EQ(gDelays, 0);
  EXPECT_EQ(events.Told, std::vector<std::string>{});  // no notice, no log line
  EXPECT_EQ(GetPrompt(language, 1), "Y Yes");
}

// Under a host the built-in texts are the normal case: no words, no pauses, no log, until the
// sysop puts a LANGUAGE.RA there whose .RAL file is missing.
TEST_F(LanguageFixture, HostModeIsSilentWithoutALanguageFile) {
  // An empty HostSetup is enough, because its presence is what turns host mode on.
  host.Host = HostSetup{};
  language.DefaultRalFile = "NOPE.RAL";
  LoadLanguage(language, edges, paths, call, host, CountDelay);
  EXPECT_EQ(gDelays, 0);
  EXPECT_EQ(events.Told, std::vector<std::string>{});  // no notice, no log line
  EXPECT_EQ(GetPrompt(language, 68), "YN= Continue? [Yes/no/=]");

  // With a LANGUAGE.RA in place the host gets the same four messages and two pauses as a door
  // without a host.
  records = {MakeRecord("Lost", sys / "LOST.RAL", 1)};
  WriteLanguageRa(drop.Dir());
  NewCall();
  language.DefaultRalFile = "NOPE.RAL";
  LoadLanguage(language, edges, paths, call, host, CountDelay);
  EXPECT_EQ(gDelays, 2);
  // This has to be an ASSERT, since the lines below index into the list and would read past its
  // end if it were shorter.
  ASSERT_EQ(events.Told.size(), 4u);
  EXPECT_EQ(events.Told[0], "line Unable to use requested .RAL file. Trying language 1.");
  // rfind with position 0 looks only at the start of the text, so a result of 0 means that the
  // message begins with these words.
  EXPECT_EQ(events.Told[3].rfind("log WARNING: Unable to open any .RAL file.", 0), 0u) << events.Told[3];
}

TEST_F(LanguageFixture, RalFileThatCannotBeReadIsFatal) {
  // Opens (FindLanguage is satisfied) but holds no count.
  WriteFile(sys / "BROKEN.RAL", std::string("\x01", 1));
  // One byte cannot hold the 16-bit prompt count. The file exists, so the search for another
  // language does not begin, and the failed read ends the load with an exception.
  records = {MakeRecord("Broken", sys / "BROKEN.RAL", 1)};
  WriteLanguageRa(sys.Dir());
  try {
    LoadLanguage(language, edges, paths, call, host, CountDelay);
    // Reached only if LoadLanguage returns, which would mean that the broken file was accepted.
    FAIL() << "no run-time error";
  } catch (const RunTimeFailure& f) {
    EXPECT_EQ(f.ErrorNumber, 100);
  }
  // The count must still be 0 after the failure, so that no prompt is looked for in the broken
  // file.
  EXPECT_EQ(language.PromptCount, 0);
}

TEST_F(LanguageFixture, ReadErrorAfterLoadingGivesAnEmptyPrompt) {
  const std::string ral = WriteRal(sys / "ENGLISH.RAL", {{0, "first"}, {0, "second"}, {0, "third"}});
  records = {MakeRecord("English", ral, 1)};
  WriteLanguageRa(sys.Dir());
  LoadLanguage(language, edges, paths, call, host, CountDelay);
  ASSERT_EQ(language.PromptCount, 3);
  EXPECT_EQ(GetPrompt(language, 3), "third");  // the last runs to the end of the file
  // The file stays open and the count stays 3 while the bytes go away. Prompts 1 to 3 are
  // therefore still looked for in the file, and a failed read gives an empty text and not the
  // built-in one.
  std::filesystem::resize_file(ral, 10);  // cut under our feet, inside the table
  EXPECT_EQ(GetPrompt(language, 1), "");
  EXPECT_EQ(GetPrompt(language, 2), "");
  EXPECT_EQ(GetPrompt(language, 3), "");
  EXPECT_EQ(GetPrompt(language, 4), "");  // beyond the count: built-in, which has none
  // Number 37 is past the count, so the damaged file is not asked and the built-in text still
  // arrives.
  EXPECT_EQ(GetPrompt(language, 37).substr(0, 5), "Sorry");
  CloseLanguage(language);
}

}  // namespace
}  // namespace quiv
