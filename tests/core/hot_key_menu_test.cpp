// The hot-key menu over a real display file on the local screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "kit/core/door_state.h"
#include "kit/term/door_output.h"
#include "platform/fossil_driver.h"
#include "kit/ui/menus.h"
#include "support/fake_clock.h"

namespace quiv {
namespace {

namespace fs = std::filesystem;

class HotKeyMenuFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("quiv_hot_key_menu_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "MAIN.ASC", std::ios::binary) << "[P]lay  [S]cores  [Q]uit\r\n";
    s.Mode.LocalMode = true;
    s.Mode.DoorOpen = true;  // keys are serviced from the type-ahead buffers
    s.Edges.UseClock(still);
    s.Paths.HomeDir = dir.string() + "/";
    InstallDoorOutput(s.Channels);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  testing::FakeClock still;  // no watchdog minute passes
  DoorState s;
};

TEST_F(HotKeyMenuFile, AKeyOfTheSetInEitherCaseIsTakenOthersAreNot) {
  s.Keys.LocalKeys = "xs";
  EXPECT_EQ(HotKeyMenu(s.OwnKeys, s.Display, s.Paths, "MAIN", "PSQ"), 'S');
  EXPECT_EQ(s.Keys.LocalKeys, "");
  EXPECT_EQ(s.Keys.AbortKeys, "");
  EXPECT_FALSE(s.Display.DisplayActive);
}

TEST_F(HotKeyMenuFile, AKeyTypedAheadStopsTheFileBeforeItIsShown) {
  s.Keys.LocalKeys = "Q";
  EXPECT_EQ(HotKeyMenu(s.OwnKeys, s.Display, s.Paths, "MAIN", "PSQ"), 'Q');
  EXPECT_EQ(s.Edges.Screen.Row(1), std::string(80, ' '));
}

TEST_F(HotKeyMenuFile, NoSuchFileWaitsForNothing) {
  EXPECT_EQ(HotKeyMenu(s.OwnKeys, s.Display, s.Paths, "NONE", "PSQ"), 0);
  EXPECT_EQ(HotKeyMenu(s.OwnKeys, s.Display, s.Paths, "MAIN", ""), 0);
}

// A caller who answers the moment the menu has reached the terminal: the key comes while the
// door waits for its output to drain, after the last look for one during the display.
class AnswersOnceShown final : public platform::FossilDriver {
 public:
  explicit AnswersOnceShown(char key) : key_(key) {}
  std::uint16_t Init() override { return platform::kFossilSignature; }
  void Deinit() override {}
  std::uint16_t Status() override {
    return platform::kStatusCarrier | platform::kStatusOutputRoom | platform::kStatusOutputEmpty |
           (incoming_.empty() ? 0 : platform::kStatusInputReady);
  }
  void Transmit(std::uint8_t ch) override { sent_.push_back(static_cast<char>(ch)); }
  std::uint8_t Receive() override {
    if (incoming_.empty()) return 0;
    const auto ch = static_cast<std::uint8_t>(incoming_[0]);
    incoming_.erase(0, 1);
    return ch;
  }
  void SetDtr(bool) override {}
  void PurgeOutput() override {}
  void Break(bool) override {}
  void WaitOutputDrained() override {
    if (key_ != 0 && sent_.find("[Q]uit") != std::string::npos) {
      incoming_ += key_;
      key_ = 0;
    }
  }

 private:
  char key_;
  std::string sent_, incoming_;
};

TEST_F(HotKeyMenuFile, AKeyThatComesAsTheMenuHasJustGoneOutIsTaken) {
  s.Mode.LocalMode = false;
  s.Link.Port = 0;
  s.Link.Fossil = std::make_unique<AnswersOnceShown>('p');
  EXPECT_EQ(HotKeyMenu(s.OwnKeys, s.Display, s.Paths, "MAIN", "PSQ"), 'P');
}

}  // namespace
}  // namespace quiv
