/*
 * Shows the message file waiting for a node on a local door, and checks what becomes of the file
 * and the screen. The tests set the records, put a file in the scratch directory and call
 * ShowNodeMessages, which takes its keys from the scripted console. A message that was shown is
 * deleted; with nothing to show, the screen stays as it was. Keys have to be queued before the
 * call, since a ^A in the text waits for Enter.
 */
#include "kit/sysop/node_messages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kit/core/door_state.h"
#include "kit/util/program_end.h"
#include "sysop/sysop_fixture.h"

namespace quiv {
namespace {

using sysoptest::WriteFile;

class NodeMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sysoptest::MakeCaller(s.Paths, s.Mode, s.Records, dir.Dir());
    s.Mode.LocalMode = true;
    s.Edges.Console = &console;
    SetByte(s.Records.Config.Bytes, config::MultiLine, 1);
    s.Edges.Screen.Window(1, 1, 80, 23);
  }
  std::string Message() const { return dir / "NODE2.RA"; }

  sysoptest::ScratchDir dir;
  sysoptest::ScriptedConsole console;
  // Declared last so that it is destroyed first, while the console it points to still exists.
  DoorState s;
};

TEST_F(NodeMessagesTest, ShowsLinesWaitsAtCtrlAThenDeletesAndClears) {
  WriteFile(Message(), "Hello from node 1\x01\r\nSecond line\r\n");
  std::string firstRow, secondRow;
  console.Type("x\r");  // a key that is not Enter does not end the wait
  // The rows are copied during the first key read, while the message is waiting at the ^A; after
  // the call the screen is already cleared. The first row is 17 characters of text and 63 blanks.
  console.OnRead = [&] {
    if (console.Reads == 1) {
      firstRow = s.Edges.Screen.Row(1);
      secondRow = s.Edges.Screen.Row(2);
    }
  };
  ShowNodeMessages(s.OwnKeys, s.Paths, s.Term, s.Channels);
  EXPECT_EQ(firstRow, "Hello from node 1" + std::string(63, ' '));
  EXPECT_EQ(secondRow, std::string(80, ' ')) << "the second line waits for Enter";
  EXPECT_EQ(console.Left(), 0u);
  EXPECT_FALSE(std::filesystem::exists(Message()));
  EXPECT_EQ(s.Edges.Screen.Row(1), std::string(80, ' ')) << "the screen is cleared at the end";
}

TEST_F(NodeMessagesTest, WithoutTheMultiNodeFlagTheFileIsNotLookedAt) {
  SetByte(s.Records.Config.Bytes, config::MultiLine, 0);
  WriteFile(Message(), "for you\r\n");
  ShowNodeMessages(s.OwnKeys, s.Paths, s.Term, s.Channels);
  EXPECT_TRUE(std::filesystem::exists(Message()));
  EXPECT_EQ(s.Edges.Screen.Row(1), std::string(80, ' '));
}

TEST_F(NodeMessagesTest, NoFileIsTheUsualCase) {
  s.Edges.Screen.Write("kept");
  ShowNodeMessages(s.OwnKeys, s.Paths, s.Term, s.Channels);
  EXPECT_EQ(s.Edges.Screen.Row(1).substr(0, 4), "kept");
}

TEST_F(NodeMessagesTest, TheSemaphoreDirectoryWhenConfigured) {
  std::filesystem::create_directory(dir / "sem");
  SetPString(s.Records.Config.Bytes, config::SemPath, dir / "sem");
  s.Mode.NodeNumber = 17;
  EXPECT_EQ(NodeMessagePath(s.Paths, s.Mode, s.Records), dir / "sem" + "/NODE17.RA");
  WriteFile(dir / "sem/NODE17.RA", "hi\r\n");
  WriteFile(Message(), "not this one\r\n");
  ShowNodeMessages(s.OwnKeys, s.Paths, s.Term, s.Channels);
  EXPECT_FALSE(std::filesystem::exists(dir / "sem/NODE17.RA"));
  EXPECT_TRUE(std::filesystem::exists(Message()));
}

TEST_F(NodeMessagesTest, OddFilesAreShownWithoutHarm) {
  // The first string begins with a zero byte, so without its length of 32 it would be empty. The
  // last is split in two because the a of "after" would otherwise be read as part of the hex
  // escape.
  const std::string rows[] = {
      std::string("\x00\xFF\x80 bytes\n\nlast line without end", 32),
      std::string(5000, 'L'),  // one line longer than a string holds, shown whole
      "",
      "\x01\x01\x01",  // three waits, the script holds three Enters
      "text\x1A" "after the end of file",
  };
  for (const std::string& bytes : rows) {
    SCOPED_TRACE(bytes.substr(0, 20));
    // Three Enters cover the row with the most waits; what a row leaves over is read off at the
    // end of the round, so the next starts with an empty script.
    console.Type("\r\r\r");
    WriteFile(Message(), bytes);
    ShowNodeMessages(s.OwnKeys, s.Paths, s.Term, s.Channels);
    EXPECT_FALSE(std::filesystem::exists(Message()));
    while (console.Left() > 0) console.ReadKey();
  }
}

TEST_F(NodeMessagesTest, ADirectoryOfThatNameIsNoMessage) {
  std::filesystem::create_directory(Message());
  ShowNodeMessages(s.OwnKeys, s.Paths, s.Term, s.Channels);
  EXPECT_TRUE(std::filesystem::is_directory(Message()));
}

TEST_F(NodeMessagesTest, AMessageThatCannotBeDeletedIsARunTimeError) {
  if (::geteuid() == 0) GTEST_SKIP() << "root deletes from a read-only directory";
  WriteFile(Message(), "stuck\r\n");
  // Deleting a file needs write permission on its directory, not on the file, so the message must
  // be written before this. The permission is given back afterwards so that the scratch directory
  // can be emptied.
  std::filesystem::permissions(dir.Dir(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  EXPECT_THROW(ShowNodeMessages(s.OwnKeys, s.Paths, s.Term, s.Channels), RunTimeFailure);
  std::filesystem::permissions(dir.Dir(), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

}  // namespace
}  // namespace quiv
