// The hot-key menu over a real display file on the local screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "kit/term/door_output.h"
#include "kit/ui/menus.h"
#include "support/fake_clock.h"

namespace quiv {
namespace {

namespace fs = std::filesystem;

class HotKeyMenuFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test programs running at the same time out of each other's
    // directory.
    dir = fs::temp_directory_path() / ("quiv_hot_key_menu_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The stream is a temporary, so the file is closed and complete when this statement ends.
    std::ofstream(dir / "MAIN.ASC", std::ios::binary) << "[P]lay  [S]cores  [Q]uit\r\n";
    s.LocalMode = true;
    s.DoorOpen = true;  // keys are serviced from the type-ahead buffers
    s.UseClock(still);
    s.HomeDir = dir.string() + "/";
    InstallDoorOutput(s);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  // Declared before s, so it is destroyed after the state that was given it.
  testing::FakeClock still;  // no watchdog minute passes
  DoorState s;
};

TEST_F(HotKeyMenuFile, AKeyOfTheSetInEitherCaseIsTakenOthersAreNot) {
  // The x is not in the set and is dropped; s matches S and comes back as the capital. Both have
  // left the buffer afterwards.
  s.LocalKeys = "xs";
  EXPECT_EQ(HotKeyMenu(s, "MAIN", "PSQ"), 'S');
  EXPECT_EQ(s.LocalKeys, "");
  EXPECT_EQ(s.AbortKeys, "");
  EXPECT_FALSE(s.DisplayActive);
}

TEST_F(HotKeyMenuFile, AKeyTypedAheadStopsTheFileBeforeItIsShown) {
  s.LocalKeys = "Q";
  EXPECT_EQ(HotKeyMenu(s, "MAIN", "PSQ"), 'Q');
  EXPECT_EQ(s.Screen.Row(1), std::string(80, ' '));
}

// No key is queued, so the zeros come from the missing file and the empty key set.
TEST_F(HotKeyMenuFile, NoSuchFileWaitsForNothing) {
  EXPECT_EQ(HotKeyMenu(s, "NONE", "PSQ"), 0);
  EXPECT_EQ(HotKeyMenu(s, "MAIN", ""), 0);
}

}  // namespace
}  // namespace quiv
