// The caller's side of the key stream on the assembled door: the default hooks' notices go
// out through the door's output and the log lines into its log file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/clock_fixture.h"
#include "input/fake_link.h"
#include "kit/input/key_input.h"
#include "kit/input/watchdog.h"

namespace quiv {
namespace {

using namespace std::string_literals;

// A remote call, its log file in a directory of its own.
class RemoteDoorTest : public testing::ClockTest {
 protected:
  void SetUp() override {
    ClockTest::SetUp();
    s.Mode.LocalMode = false;
    auto link = std::make_unique<testing::FakeLink>();
    link_ = link.get();
    s.Link.Fossil = std::move(link);
    s.Link.Port = 0;
    s.Link.FossilPort = 0;
    char dir[] = "/tmp/quiv-input-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    log_ = dir_ + "/door.log";
    std::ofstream(log_).flush();
    SetPString(s.Records.Config.Bytes, config::LogFileName, log_);
  }
  void TearDown() override {
    unlink(log_.c_str());
    rmdir(dir_.c_str());
    ClockTest::TearDown();
  }
  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

  testing::FakeLink* link_ = nullptr;
  std::string dir_;
  std::string log_;
};

TEST_F(RemoteDoorTest, InactivityDisconnectLogsDropsDtrAndDrains) {
  s.Keys.InactivityHook = DefaultInactivityHook();
  KeyAvailable(s.OwnKeys);
  bool ended = false;
  for (int i = 0; i < 4 && !ended; ++i) {
    ticks += 1093;
    ended = Ends([&] { KeyAvailable(s.OwnKeys); });
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(link_->DtrDrops, 1);
  EXPECT_EQ(link_->Drains, 1);
  EXPECT_NE(Log().find("Keyboard inactivity timeout. User disconnected."), std::string::npos) << Log();
}

TEST_F(RemoteDoorTest, TimeUpNoticeIsDrainedBeforeTheEnd) {
  s.Keys.TimeWarningHook = DefaultTimeWarningHook();
  SetWordField(exitinfo::TimeLimit, 1);
  Watchdog(s.OwnKeys);
  ticks += TicksPerMinute;
  EXPECT_TRUE(Ends([&] { Watchdog(s.OwnKeys); }));
  EXPECT_EQ(link_->Drains, 1);
}

}  // namespace
}  // namespace quiv
