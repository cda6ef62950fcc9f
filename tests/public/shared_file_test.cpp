// Shared files through quiv::Door: made without truncating, torn records written over, whole
// replacements that leave no part and no temporary file, a lock another node holds.
#include <quiv/door.h>
#include <quiv/record.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "kit/core/door_state.h"
#include "kit/public/door_session.h"

namespace quiv {
namespace {

namespace fs = std::filesystem;

// Eight bytes in the file: a length byte and five text bytes for Name, then two for Count with the
// low byte first.
struct Rec {
  PString<5> Name;
  Word Count;
};
// The struct is read and written as its bytes, so padding would shift the fields and each record
// after the first.
static_assert(sizeof(Rec) == 8);

class SharedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's files.
    dir_ = fs::temp_directory_path() / ("quiv_shared_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  // A file that cannot be opened also gives an empty string, so an empty result does not prove
  // that the file exists.
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void Put(const std::string& path, const std::string& bytes) {
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before the test opens it again.
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // The order of the members matters: session_ is built from state_ and door_ from session_, and
  // they are destroyed the other way round.
  fs::path dir_;
  DoorState state_;
  detail::DoorSession session_{state_};
  Door door_{session_};
};

TEST_F(SharedFileTest, AWriteOpenMakesAMissingFileAndKeepsAnExistingOne) {
  SharedFile made = door_.OpenShared(Path("NEW.DAT"), ShareMode::Write);
  ASSERT_TRUE(made.IsOpen()) << made.Error();
  EXPECT_EQ(made.Size(), 0);
  made.Close();
  Put(Path("OLD.DAT"), "kept");
  SharedFile old = door_.OpenShared(Path("OLD.DAT"), ShareMode::Write);
  ASSERT_TRUE(old.IsOpen());
  EXPECT_EQ(old.ReadAll(), "kept");
}

TEST_F(SharedFileTest, AReadOpenOfAMissingFileIsAnEmptyFileAndWritesNothing) {
  SharedFile f = door_.OpenShared(Path("NONE.DAT"), ShareMode::Read);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_TRUE(f.Missing());
  EXPECT_EQ(f.Error(), "");
  // A missing file counts as zero records, so a loop up to Count needs no check of Missing first.
  EXPECT_EQ(RecordFile<Rec>(f).Count(), 0);
  EXPECT_FALSE(fs::exists(Path("NONE.DAT")));
}

// The file text needs its explicit length of 19 (8 + 8 + 3), since a string made from the bare
// literal would end at its first zero byte.
TEST_F(SharedFileTest, RecordsAreTheirBytesAndATornRecordIsWrittenOver) {
  // Two records and three bytes of a third a crash left behind.
  Put(Path("R.DAT"), std::string("\x03" "abc\0\0\x01\x00" "\x02" "de\0\0\0\x02\x00" "\x05zz", 19));
  SharedFile f = door_.OpenShared(Path("R.DAT"), ShareMode::Write);
  RecordFile<Rec> records(f);
  // 19 / 8 gives two whole records. The three bytes left over are not counted.
  ASSERT_EQ(records.Count(), 2);
  std::optional<Rec> second = records.Read(1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Name.Get(), "de");
  EXPECT_EQ(second->Count.Get(), 2u);
  // Records are numbered from zero, so 2 is the torn one and reads as nothing.
  EXPECT_FALSE(records.Read(2));
  // The braces start the record at zero. Set("xyz") leaves the two bytes after the text alone, and
  // the comparison at the end wants them to be zero.
  Rec third{};
  third.Name.Set("xyz");
  third.Count.Set(0x0102);
  // The new record gets number 2 and starts at byte 16, on top of the torn bytes, so the file ends
  // at 24 and not at 27.
  EXPECT_EQ(records.Append(third), 2);
  second->Count.Set(7);
  EXPECT_TRUE(records.Update(1, *second));
  // With three records the next free number is 3, so writing number 4 would leave a hole.
  EXPECT_FALSE(records.Update(4, *second));  // no gaps
  f.Close();
  EXPECT_EQ(Bytes(Path("R.DAT")),
            std::string("\x03" "abc\0\0\x01\x00" "\x02" "de\0\0\0\x07\x00" "\x03xyz\0\0\x02\x01", 24));
}

TEST_F(SharedFileTest, ReplaceAllPutsTheNewFileInPlaceWithItsModeAndNothingBeside) {
  Put(Path("HALL.SCO"), "90\tOld\n80\tOlder\n70\tOldest\n");
  ::chmod(Path("HALL.SCO").c_str(), 0640);
  SharedFile f = door_.OpenShared(Path("HALL.SCO"), ShareMode::Write);
  ASSERT_TRUE(f.IsOpen());
  // The new text has 7 bytes and the old one 26, so anything left of the old file would show in
  // the comparison.
  EXPECT_TRUE(f.ReplaceAll("95\tNew\n"));
  EXPECT_FALSE(f.IsOpen());  // the lock went with the old file
  EXPECT_EQ(Bytes(Path("HALL.SCO")), "95\tNew\n");
  EXPECT_EQ(fs::status(Path("HALL.SCO")).permissions(), fs::perms(0640));
  // One entry in the directory means that no temporary file was left beside the new one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(SharedFileTest, AReaderCannotWriteAndAHeldFileTimesOutWithItsReason) {
  Put(Path("W.DAT"), "x");
  {
    // The inner block ends the reader's life before the write lock is asked for below, since a
    // read lock still held would refuse it.
    SharedFile reader = door_.OpenShared(Path("W.DAT"), ShareMode::Read);
    ASSERT_TRUE(reader.IsOpen());
    const std::uint8_t b = 'y';
    EXPECT_FALSE(reader.WriteAt(0, {&b, 1}));
    EXPECT_NE(reader.Error().find("opened for reading"), std::string::npos);
    EXPECT_FALSE(reader.ReplaceAll("y"));
  }
  // Another node's write lock (an OFD lock, as the kit's own opens take).
  const int fd = ::open(Path("W.DAT").c_str(), O_RDWR);
  // The braces also set l_start and l_len to zero, which with SEEK_SET covers the whole file, and
  // l_pid, which must be zero for an OFD lock.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // An OFD lock belongs to the open file and not to the process, so it stands in the way of an
  // open made by this same process and can play the other node.
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  SharedFile held = door_.OpenShared(Path("W.DAT"), ShareMode::Read, 0);
  EXPECT_FALSE(held.IsOpen());
  // A file in use must not look like a missing one, or a caller would take it for empty.
  EXPECT_FALSE(held.Missing());
  EXPECT_EQ(held.Error(), Path("W.DAT") + ": in use by another node for too long");
  ::close(fd);
  // Closing the only descriptor gave up the lock, so the same call now succeeds.
  EXPECT_TRUE(door_.OpenShared(Path("W.DAT"), ShareMode::Read, 0).IsOpen());
}

}  // namespace
}  // namespace quiv
