#include "kit/core/door_state.h"
#include "kit/res/language.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kit/bbsfiles/language_layout.h"
#include "kit/res/ral_file.h"
#include "kit/util/program_end.h"
#include "kit/util/strings.h"
#include "res_fixture.h"

namespace quiv {
namespace {

using restest::ReadFile;
using restest::ScratchDir;
using restest::WriteFile;

int gDelays = 0;
void CountDelay(int ms) {
  EXPECT_EQ(ms, 1000);
  ++gDelays;
}

LanguageRecImage MakeRecord(const std::string& name, const std::string& ral, std::uint8_t seed) {
  LanguageRecImage rec;
  for (std::size_t i = 0; i < rec.Bytes.size(); ++i) rec.Bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
  SetPString(rec.Bytes, language::Name, name);
  SetPString(rec.Bytes, language::RalFileName, ral);
  return rec;
}

std::string Screen(const DoorState& s, int rows) {
  std::string out;
  for (int r = 1; r <= rows; ++r) out += TrimRight(s.Screen.Row(r)) + "\n";
  return out;
}

struct LanguageFixture : ::testing::Test {
  ScratchDir drop, sys;
  DoorState s;
  std::vector<LanguageRecImage> records;

  LanguageFixture() {
    s.DropDir = drop.Dir();
    s.SystemDir = sys.Dir();
    gDelays = 0;
    // The log of the last fall-back goes beside the system files.
    SetPString(s.Config.Bytes, config::LogFileName, "Q:\\QUIV.LOG");
    ::setenv("QUIV_DRIVE_Q", sys.Dir().c_str(), 1);
  }
  ~LanguageFixture() override { ::unsetenv("QUIV_DRIVE_Q"); }

  void WriteLanguageRa(const std::string& dir) {
    std::string bytes;
    for (const auto& r : records) bytes.append(r.Bytes.begin(), r.Bytes.end());
    WriteFile(dir + "LANGUAGE.RA", bytes);  // as the BBS spells it; we ask for Language.Ra
  }
  std::string WriteRal(const std::string& path, std::vector<RalEntry> prompts) {
    WriteFile(path, EncodeRalFile(prompts).value());
    return path;
  }
  std::uint8_t Language() const { return GetByte(s.ExitInfo.Bytes, exitinfo::Language); }
  void SetLanguage(std::uint8_t k) { SetByte(s.ExitInfo.Bytes, exitinfo::Language, k); }
  std::string RecordRal() const { return GetPString(s.LanguageRec.Bytes, language::RalFileName); }
};

TEST_F(LanguageFixture, FindLanguageReadsTheWholeRecordDropDirFirst) {
  const std::string ral = WriteRal(sys / "ENGLISH.RAL", {{0, "Y Yes"}});
  records = {MakeRecord("English", ral, 3), MakeRecord("Missing", sys / "NONE.RAL", 5)};
  WriteLanguageRa(drop.Dir());
  EXPECT_TRUE(FindLanguage(s, s, 1));
  EXPECT_EQ(s.LanguageRec, records[0]);  // every byte as read
  EXPECT_FALSE(FindLanguage(s, s, 2));
  EXPECT_EQ(s.LanguageRec, records[1]);  // kept even though its file is missing
  const auto before = s.LanguageRec;
  EXPECT_FALSE(FindLanguage(s, s, 3));  // beyond the last record
  EXPECT_FALSE(FindLanguage(s, s, 0));
  EXPECT_EQ(s.LanguageRec, before);
}

TEST_F(LanguageFixture, FindLanguageFallsBackToSystemDirAndIgnoresAShortRecord) {
  const std::string ral = WriteRal(sys / "ENGLISH.RAL", {{0, "x"}});
  records = {MakeRecord("English", ral, 1)};
  WriteLanguageRa(sys.Dir());
  EXPECT_TRUE(FindLanguage(s, s, 1));
  std::string cut(records[0].Bytes.begin(), records[0].Bytes.end());
  cut.resize(400);
  WriteFile(sys / "LANGUAGE.RA", cut);
  EXPECT_FALSE(FindLanguage(s, s, 1));
  std::filesystem::remove(sys / "LANGUAGE.RA");
  EXPECT_FALSE(FindLanguage(s, s, 1));
}

TEST_F(LanguageFixture, CallersLanguageOpensAndServesPrompts) {
  const std::string ral1 = WriteRal(sys / "ENGLISH.RAL", {{0, "Y Yes"}});
  const std::string ral2 = WriteRal(sys / "DUTCH.RAL", {{0, "J Ja"}, {14, "N Nee"}});
  records = {MakeRecord("English", ral1, 1), MakeRecord("Dutch", ral2, 2)};
  WriteLanguageRa(drop.Dir());
  SetLanguage(2);
  LoadLanguage(s, s, s, s, s, CountDelay);
  EXPECT_EQ(Language(), 2);
  EXPECT_EQ(s.LanguageRec, records[1]);
  EXPECT_EQ(s.PromptCount, 2);
  EXPECT_EQ(GetPrompt(s, 1), "J Ja");
  EXPECT_EQ(GetPrompt(s, 2), "`A14:N Nee");
  EXPECT_EQ(GetPrompt(s, 3), "");
  EXPECT_EQ(GetPrompt(s, 384), "Jan");
  EXPECT_EQ(gDelays, 0);
  EXPECT_EQ(Screen(s, 1), "\n");
  CloseLanguage(s);
  EXPECT_EQ(s.PromptCount, 0);
  EXPECT_EQ(s.RalFile, nullptr);
  EXPECT_EQ(GetPrompt(s, 1), "Y Yes");
}

TEST_F(LanguageFixture, LanguageZeroIsLanguageOne) {
  const std::string ral = WriteRal(sys / "ENGLISH.RAL", {{0, "one"}});
  records = {MakeRecord("English", ral, 1)};
  WriteLanguageRa(sys.Dir());
  SetLanguage(0);
  LoadLanguage(s, s, s, s, s, CountDelay);
  EXPECT_EQ(Language(), 1);
  EXPECT_EQ(GetPrompt(s, 1), "one");
}

TEST_F(LanguageFixture, MissingRalFallsBackToLanguageOneKeepingTheNumber) {
  const std::string ral = WriteRal(sys / "ENGLISH.RAL", {{0, "one"}});
  records = {MakeRecord("English", ral, 1), MakeRecord("Lost", sys / "LOST.RAL", 2)};
  WriteLanguageRa(drop.Dir());
  SetLanguage(2);
  LoadLanguage(s, s, s, s, s, CountDelay);
  EXPECT_EQ(Language(), 2);
  EXPECT_EQ(s.LanguageRec, records[0]);
  EXPECT_EQ(GetPrompt(s, 1), "one");
  EXPECT_EQ(gDelays, 1);
  EXPECT_EQ(Screen(s, 2), "Unable to use requested .RAL file. Trying language 1.\n\n");
}

TEST_F(LanguageFixture, NoWorkingRecordUsesTheDefaultFile) {
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(sys.Dir());  // the default name is relative, as the BBS gives it
  WriteRal(sys / "ENGLISH.RAL", {{0, "default one"}});
  records = {MakeRecord("Lost", sys / "LOST.RAL", 1)};
  WriteLanguageRa(drop.Dir());
  SetLanguage(3);
  LoadLanguage(s, s, s, s, s, CountDelay);
  EXPECT_EQ(Language(), 0);
  EXPECT_EQ(GetPString(s.LanguageRec.Bytes, language::Name), "Default");
  EXPECT_EQ(RecordRal(), "ENGLISH.RAL");
  EXPECT_EQ(GetPrompt(s, 1), "default one");
  EXPECT_EQ(gDelays, 1);
  EXPECT_EQ(Screen(s, 3),
            "Unable to use requested .RAL file. Trying language 1.\n"
            "Unable to use language 1. Trying ENGLISH.RAL\n\n");
  EXPECT_FALSE(std::filesystem::exists(sys / "QUIV.LOG"));
  CloseLanguage(s);
  std::filesystem::current_path(cwd);
}

TEST_F(LanguageFixture, DefaultNameLongerThanTheRecordFieldStillOpensThatFile) {
  const std::string longDir = sys.Dir() + std::string(60, 'L') + "/";
  std::filesystem::create_directory(longDir);
  s.DefaultRalFile = "  " + WriteRal(longDir + "ENGLISH.RAL", {{0, "far away"}}) + " ";
  LoadLanguage(s, s, s, s, s, CountDelay);  // no LANGUAGE.RA at all
  EXPECT_EQ(GetPrompt(s, 1), "far away");
  EXPECT_EQ(RecordRal(), Trim(s.DefaultRalFile).substr(0, 60));
  CloseLanguage(s);
}

TEST_F(LanguageFixture, NothingOpensWarnsLogsAndUsesBuiltInTexts) {
  for (const std::string defaultRal : {"", "   ", "NOPE.RAL"}) {
    SCOPED_TRACE("default '" + defaultRal + "'");
    DoorState t;
    t.DropDir = s.DropDir;
    t.SystemDir = s.SystemDir;
    t.Config = s.Config;
    t.DefaultRalFile = defaultRal;
    std::filesystem::remove(sys / "QUIV.LOG");
    gDelays = 0;
    LoadLanguage(t, t, t, t, t, CountDelay);
    EXPECT_EQ(t.PromptCount, 0);
    EXPECT_EQ(GetPrompt(t, 68), "YN= Continue? [Yes/no/=]");
    EXPECT_EQ(GetPrompt(t, 72), "");
    EXPECT_EQ(gDelays, 2);
    EXPECT_EQ(Screen(t, 4),
              "Unable to use requested .RAL file. Trying language 1.\n" +
                  TrimRight("Unable to use language 1. Trying " + defaultRal) +
                  "\n"
                  "WARNING: Unable to open any .RAL file. Some text may be suppressed!\n\n");
    const std::string log = ReadFile(sys / "QUIV.LOG");
    EXPECT_TRUE(log.ends_with(" RA01 WARNING: Unable to open any .RAL file. Some text may be suppressed!\r\n"))
        << log;
    EXPECT_EQ(log.find('\n'), log.size() - 1);
  }
}

TEST_F(LanguageFixture, WarningsOffIsSilent) {
  s.LanguageWarnings = false;
  s.DefaultRalFile = "";
  LoadLanguage(s, s, s, s, s, CountDelay);
  EXPECT_EQ(gDelays, 0);
  EXPECT_EQ(Screen(s, 2), "\n\n");
  EXPECT_FALSE(std::filesystem::exists(sys / "QUIV.LOG"));
  EXPECT_EQ(GetPrompt(s, 1), "Y Yes");
}

// Under a host the built-in texts are the normal case: no words, no pauses, no log, until the
// sysop puts a LANGUAGE.RA there whose .RAL file is missing.
TEST_F(LanguageFixture, HostModeIsSilentWithoutALanguageFile) {
  s.Host = HostSetup{};
  s.DefaultRalFile = "NOPE.RAL";
  LoadLanguage(s, s, s, s, s, CountDelay);
  EXPECT_EQ(gDelays, 0);
  EXPECT_EQ(Screen(s, 2), "\n\n");
  EXPECT_FALSE(std::filesystem::exists(sys / "QUIV.LOG"));
  EXPECT_EQ(GetPrompt(s, 68), "YN= Continue? [Yes/no/=]");

  records = {MakeRecord("Lost", sys / "LOST.RAL", 1)};
  WriteLanguageRa(drop.Dir());
  DoorState t;
  t.Host = HostSetup{};
  t.DropDir = s.DropDir;
  t.SystemDir = s.SystemDir;
  t.Config = s.Config;
  t.DefaultRalFile = "NOPE.RAL";
  LoadLanguage(t, t, t, t, t, CountDelay);
  EXPECT_EQ(gDelays, 2);
  EXPECT_EQ(Screen(t, 1), "Unable to use requested .RAL file. Trying language 1.\n");
  EXPECT_TRUE(std::filesystem::exists(sys / "QUIV.LOG"));
}

TEST_F(LanguageFixture, RalFileThatCannotBeReadIsFatal) {
  // Opens (FindLanguage is satisfied) but holds no count.
  WriteFile(sys / "BROKEN.RAL", std::string("\x01", 1));
  records = {MakeRecord("Broken", sys / "BROKEN.RAL", 1)};
  WriteLanguageRa(sys.Dir());
  try {
    LoadLanguage(s, s, s, s, s, CountDelay);
    FAIL() << "no run-time error";
  } catch (const RunTimeFailure& f) {
    EXPECT_EQ(f.ErrorNumber, 100);
  }
  EXPECT_EQ(s.PromptCount, 0);
}

TEST_F(LanguageFixture, ReadErrorAfterLoadingGivesAnEmptyPrompt) {
  const std::string ral = WriteRal(sys / "ENGLISH.RAL", {{0, "first"}, {0, "second"}, {0, "third"}});
  records = {MakeRecord("English", ral, 1)};
  WriteLanguageRa(sys.Dir());
  LoadLanguage(s, s, s, s, s, CountDelay);
  ASSERT_EQ(s.PromptCount, 3);
  EXPECT_EQ(GetPrompt(s, 3), "third");  // the last runs to the end of the file
  std::filesystem::resize_file(ral, 10);  // cut under our feet, inside the table
  EXPECT_EQ(GetPrompt(s, 1), "");
  EXPECT_EQ(GetPrompt(s, 2), "");
  EXPECT_EQ(GetPrompt(s, 3), "");
  EXPECT_EQ(GetPrompt(s, 4), "");  // beyond the count: built-in, which has none
  EXPECT_EQ(GetPrompt(s, 37).substr(0, 5), "Sorry");
  CloseLanguage(s);
}

}  // namespace
}  // namespace quiv
