/*
 * Checks the layer that lets DOS-style names and share modes work on a case-sensitive host file
 * system. MapDosPath turns a DOS name into a host path, and the tests reach the same files through
 * DosFile, the refusal checks and the whole-file helpers under names in another case. Files are
 * prepared and inspected with plain C++ streams, so the results do not depend on the code under
 * test. Drive mappings, the current directory and file modes outlast a single check, so tests that
 * change them put them back.
 */
#include "platform/dos_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quiv::platform {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh directory under /tmp, removed with its contents afterwards. The Q drive
// mapping is dropped there too, so that it cannot leak into the next test even after a failed
// assertion.
class DosFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quiv_dosfile_XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the template has to be a writable array and
    // not a pointer to a literal.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    ::unsetenv("QUIV_DRIVE_Q");
    fs::remove_all(dir_);
  }
  // Makes missing parent directories and returns the host path. The stream is a temporary that
  // closes at the end of its statement, so the bytes are in the file before the caller goes on.
  std::string Put(const std::string& rel, const std::string& bytes) {
    const std::string p = dir_ + "/" + rel;
    fs::create_directories(fs::path(p).parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  // A file that cannot be opened reads as an empty string, the same as an empty file.
  static std::string Slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string dir_;
};

TEST_F(DosFileTest, MapsSeparatorsDrivesAndCase) {
  Put("Bbs/Sub/ExitInfo.Bbs", "x");
  ::setenv("QUIV_DRIVE_Q", dir_.c_str(), 1);
  struct Row {
    const char* Name;
    std::string In;
    std::string Want;
  };
  // Components that exist take their on-disk spelling, and from the first missing one on the name
  // stays as typed: BBS becomes Bbs, while NewFile.TXT is kept. The drive letter's case does not
  // matter, and "Q:bbs" without a separator starts at the mapped root.
  const Row rows[] = {
      {"backslashes and wrong case", dir_ + "\\BBS\\SUB\\EXITINFO.BBS", dir_ + "/Bbs/Sub/ExitInfo.Bbs"},
      {"mixed separators", dir_ + "/bbs\\sub/exitinfo.bbs", dir_ + "/Bbs/Sub/ExitInfo.Bbs"},
      {"exact spelling", dir_ + "/Bbs/Sub/ExitInfo.Bbs", dir_ + "/Bbs/Sub/ExitInfo.Bbs"},
      {"mapped drive", "Q:\\BBS\\sub\\exitinfo.bbs", dir_ + "/Bbs/Sub/ExitInfo.Bbs"},
      {"lower-case drive letter", "q:\\bbs", dir_ + "/Bbs"},
      {"drive-relative name", "Q:bbs", dir_ + "/Bbs"},
      {"new file keeps its spelling", dir_ + "\\BBS\\NewFile.TXT", dir_ + "/Bbs/NewFile.TXT"},
      {"missing directory kept as given", dir_ + "\\NoDir\\Sub\\X", dir_ + "/NoDir/Sub/X"},
      {"trailing separator", dir_ + "\\BBS\\", dir_ + "/Bbs/"},
      {"unmapped drive is the root", "P:\\TMP", "/tmp"},
      // ".." stops at the drive's root, as on DOS: a mapped drive is never left.
      {"dot-dot above the drive's root", "Q:\\..\\outside\\", dir_ + "/outside/"},
      {"dot-dot far above it", "Q:\\..\\..\\..\\..\\tmp\\esc\\x.log", dir_ + "/tmp/esc/x.log"},
      {"dot-dot inside the drive", "Q:\\BBS\\SUB\\..\\.\\sub\\exitinfo.bbs", dir_ + "/Bbs/Sub/ExitInfo.Bbs"},
      {"dot-dot back to the root", "Q:\\BBS\\..", dir_ + "/"},
      {"drive-relative dot-dot", "Q:..\\x", dir_ + "/x"},
      {"unmapped drive stays at /", "P:\\..\\tmp", "/tmp"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(MapDosPath(row.In), std::optional<std::string>(row.Want));
  }
}

// Messages name a file as the sysop finds it: on-disk spelling, never the upper-cased DOS name.
TEST_F(DosFileTest, ShownPathsAreAbsoluteAndSpelledAsOnDisk) {
  Put("Bbs/system/RA.LOG", "");
  EXPECT_EQ(ShownPath(dir_ + "\\BBS\\SYSTEM\\RA.LOG"), dir_ + "/Bbs/system/RA.LOG");
  EXPECT_EQ(ShownPath(dir_ + "/BBS/NEW/X.LOG"), dir_ + "/Bbs/NEW/X.LOG");  // what is missing, as given
  const std::string here = CurrentDirectory();
  // A relative name is resolved against the current directory, so the test has to move there first
  // and go back before the directory is deleted.
  ASSERT_TRUE(ChangeDirectory(dir_ + "/Bbs"));
  EXPECT_EQ(ShownPath("SYSTEM\\ra.log"), dir_ + "/Bbs/system/RA.LOG");
  ASSERT_TRUE(ChangeDirectory(here));
}

TEST_F(DosFileTest, WriteRefusalSaysWhyBeforeAnythingIsWritten) {
  const std::string file = Put("node/EXITINFO.BBS", "record");
  struct Row {
    const char* Name;
    std::string Path;
    bool Create;
    std::string Want;
  };
  // An empty answer means that writing would work; anything else is the reason in words.
  const Row rows[] = {
      {"an existing file, any case", dir_ + "/NODE/exitinfo.bbs", false, ""},
      {"a new file in a directory", dir_ + "/node/RA.LOG", true, ""},
      {"a missing file that is not made", dir_ + "/node/RA.LOG", false, "no such file or directory"},
      {"a new file in no directory", dir_ + "/gone/RA.LOG", true, "no such directory"},
      {"a directory", dir_ + "/node", true, "a directory"},
      {"/dev/null", "/dev/null", false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(WriteRefusal(row.Path, row.Create), row.Want);
  }
  // Asking must have no side effects: the old record keeps its bytes, and the allowed new file has
  // not been created.
  EXPECT_EQ(Slurp(file), "record");
  EXPECT_FALSE(fs::exists(dir_ + "/node/RA.LOG"));
  if (::geteuid() != 0) {  // root writes anywhere
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(WriteRefusal(file, false), "permission denied");
    // Creating a file needs write permission on its directory, whatever the file's own mode would
    // be.
    ASSERT_EQ(::chmod((dir_ + "/node").c_str(), 0555), 0);
    EXPECT_EQ(WriteRefusal(dir_ + "/node/RA.LOG", true), "permission denied");
    // Without write permission on the directory, TearDown could not remove the file inside it.
    ASSERT_EQ(::chmod((dir_ + "/node").c_str(), 0755), 0);
  }
}

TEST_F(DosFileTest, DirectoryWriteRefusalSaysWhyNothingCanBeMadeThere) {
  const std::string file = Put("data/ONELINER.DAT", "wall");
  struct Row {
    const char* Name;
    std::string Dir;
    std::string Want;
  };
  const Row rows[] = {
      {"a directory, with a separator at the end", dir_ + "/data/", ""},
      {"in another case", dir_ + "/DATA", ""},
      {"none there", dir_ + "/gone/", "no such directory"},
      {"a file, not a directory", file, "no such directory"},
      {"too long for a path", "/" + std::string(300, 'd'), "file name too long"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(DirectoryWriteRefusal(row.Dir), row.Want);
  }
  EXPECT_EQ(fs::directory_iterator(dir_ + "/data")->path().filename(), "ONELINER.DAT");
  if (::geteuid() != 0) {  // root writes anywhere
    ASSERT_EQ(::chmod((dir_ + "/data").c_str(), 0555), 0);
    EXPECT_EQ(DirectoryWriteRefusal(dir_ + "/data/"), "permission denied");
    ASSERT_EQ(::chmod((dir_ + "/data").c_str(), 0755), 0);
  }
}

TEST_F(DosFileTest, OverlongPathsFailInsteadOfBeingCut) {
  // The limit is 255 characters including the leading slash: 1 + 254 passes, 1 + 255 does not.
  // Open reports the refused name as path not found.
  const std::string p255 = "/" + std::string(254, 'a');
  EXPECT_EQ(MapDosPath(p255), std::optional<std::string>(p255));
  const std::string p256 = "/" + std::string(255, 'a');
  EXPECT_EQ(MapDosPath(p256), std::nullopt);
  DosFile f = DosFile::Open(p256, Access::Read, Share::DenyNone);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(f.Error(), kDosPathNotFound);
}

TEST_F(DosFileTest, ErrorNumbersOfFailedOpens) {
  fs::create_directories(dir_ + "/Dir");
  struct Row {
    const char* Name;
    std::string Path;
    int Want;
  };
  // A missing last component and a missing directory before it give different DOS error numbers.
  const Row rows[] = {
      {"missing file", dir_ + "\\NOFILE.BBS", kDosFileNotFound},
      {"missing directory", dir_ + "\\NODIR\\FILE.BBS", kDosPathNotFound},
      {"a directory", dir_ + "\\DIR", kDosAccessDenied},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    DosFile f = DosFile::Open(row.Path, Access::Read, Share::DenyNone);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.Error(), row.Want);
  }
}

TEST_F(DosFileTest, RecordWritesGoInPlace) {
  const std::string host = Put("Rec.Dat", std::string("0123456789"));
  DosFile f = DosFile::Open(dir_ + "\\REC.DAT", Access::ReadWrite, Share::DenyNone);
  ASSERT_TRUE(f.IsOpen());
  EXPECT_EQ(f.Size(), 10);
  ASSERT_TRUE(f.Seek(4));
  const std::uint8_t patch[] = {'a', 'b'};
  // Writing two bytes at offset 4 replaces "45" and leaves the position at 6. Reading from 2 then
  // gives the eight bytes "23ab6789", and a further read at the end returns 0.
  EXPECT_EQ(f.Write(patch), 2);
  EXPECT_EQ(f.Position(), 6);
  std::uint8_t back[8] = {};
  ASSERT_TRUE(f.Seek(2));
  EXPECT_EQ(f.Read(back), 8);  // to the end
  EXPECT_EQ(std::string(back, back + 8), "23ab6789");
  EXPECT_EQ(f.Read(back), 0);
  f.Close();
  EXPECT_EQ(Slurp(host), "0123ab6789");
}

TEST_F(DosFileTest, SharingModesConflictLikeDos) {
  Put("Share.Bbs", "data");
  const std::string path = dir_ + "\\SHARE.BBS";
  struct Mode {
    Access A;
    Share S;
  };
  struct Row {
    const char* Name;
    Mode First;
    Mode Second;
    bool SecondOpens;
  };
  // Deny-write openings coexist with each other, and deny-all conflicts with both deny-write and
  // deny-all, in either order and even for reading. Deny-none and compat openings get through
  // regardless of what the first one holds.
  const Row rows[] = {
      {"deny-write readers share", {Access::Read, Share::DenyWrite}, {Access::Read, Share::DenyWrite}, true},
      {"deny-all excludes deny-write", {Access::ReadWrite, Share::DenyAll}, {Access::Read, Share::DenyWrite}, false},
      {"deny-write excludes deny-all", {Access::Read, Share::DenyWrite}, {Access::ReadWrite, Share::DenyAll}, false},
      {"deny-all read-only excludes deny-all", {Access::Read, Share::DenyAll}, {Access::Read, Share::DenyAll}, false},
      {"deny-none ignores deny-all", {Access::ReadWrite, Share::DenyAll}, {Access::Read, Share::DenyNone}, true},
      {"compat ignores deny-write", {Access::Read, Share::DenyWrite}, {Access::ReadWrite, Share::Compat}, true},
      {"write-only deny-write excludes deny-all",
       {Access::Write, Share::DenyWrite},
       {Access::ReadWrite, Share::DenyAll},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    DosFile a = DosFile::Open(path, row.First.A, row.First.S);
    ASSERT_TRUE(a.IsOpen()) << a.Error();
    // Both openings come from this one process, so the conflict has to be between descriptors.
    // Classic fcntl record locks belong to the process and would not clash here.
    DosFile b = DosFile::Open(path, row.Second.A, row.Second.S);
    EXPECT_EQ(b.IsOpen(), row.SecondOpens);
    if (!row.SecondOpens) {
      EXPECT_EQ(b.Error(), kDosSharingViolation);
    }
    a.Close();
    // The lock goes with the first descriptor.
    DosFile c = DosFile::Open(path, row.Second.A, row.Second.S);
    // Where b opened, it is still open at this point, so c must also get along with a second
    // opening in its own mode.
    EXPECT_TRUE(c.IsOpen());
  }
}

TEST_F(DosFileTest, RefusedCreateLeavesTheFileAlone) {
  const std::string host = Put("Locked.Bbs", "keep me");
  DosFile holder = DosFile::Open(dir_ + "/Locked.Bbs", Access::Read, Share::DenyWrite);
  ASSERT_TRUE(holder.IsOpen());
  // The last argument asks for creation, which empties an existing file. That may happen only once
  // the share lock is won; truncating at open would destroy the holder's data even though the call
  // fails.
  DosFile again = DosFile::Open(dir_ + "/LOCKED.BBS", Access::Write, Share::DenyAll, true);
  EXPECT_FALSE(again.IsOpen());
  EXPECT_EQ(again.Error(), kDosSharingViolation);
  EXPECT_EQ(Slurp(host), "keep me");
  holder.Close();
  DosFile created = DosFile::Open(dir_ + "/LOCKED.BBS", Access::Write, Share::DenyAll, true);
  ASSERT_TRUE(created.IsOpen());
  EXPECT_EQ(created.Size(), 0);
}

TEST_F(DosFileTest, AppendCreatesAndAppends) {
  // The file is opened anew for each line, so the second opening has to continue after the first
  // five bytes instead of starting over.
  for (const char* line : {"one\r\n", "two\r\n"}) {
    DosFile f = DosFile::OpenAppend(dir_ + "\\Quiv.Log");
    ASSERT_TRUE(f.IsOpen());
    const std::string s = line;
    f.Write({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
  }
  EXPECT_EQ(ReadWholeFile(dir_ + "\\QUIV.LOG"), std::optional<std::string>("one\r\ntwo\r\n"));
  EXPECT_TRUE(FileExists(dir_ + "\\quiv.log"));
  EXPECT_TRUE(DeleteFile(dir_ + "\\QUIV.LOG"));
  EXPECT_FALSE(FileExists(dir_ + "\\quiv.log"));
  EXPECT_EQ(ReadWholeFile(dir_ + "\\QUIV.LOG"), std::nullopt);
}

TEST_F(DosFileTest, CurrentDirectoryIsNeverCut) {
  const std::string before = CurrentDirectory();
  std::string deep = dir_;
  while (deep.size() < 300) deep += "/" + std::string(40, 'd');
  // Each step adds 41 characters to a 24-character base, so the loop stops at 311. That is beyond
  // the 255 MapDosPath accepts, and the move below therefore calls chdir directly.
  fs::create_directories(deep);
  ASSERT_EQ(::chdir(deep.c_str()), 0);
  EXPECT_EQ(CurrentDirectory(), deep);
  // The current directory belongs to the whole process; left here, later tests would run in a
  // directory that TearDown has deleted.
  EXPECT_TRUE(ChangeDirectory(before));
  EXPECT_EQ(CurrentDirectory(), before);
  EXPECT_TRUE(DirectoryExists(dir_ + "\\"));
}

}  // namespace
}  // namespace quiv::platform
