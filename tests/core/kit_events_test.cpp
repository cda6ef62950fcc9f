// The door's events act on the door that holds them: what a lower part tells one door's
// events reaches that door's screen, log and failure lines, and no other door's.
#include "kit/core/kit_events.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/core/door_state.h"
#include "kit/util/strings.h"
#include "res/res_fixture.h"

namespace quiv {
namespace {

TEST(KitEvents, EachDoorsEventsActOnThatDoorAlone) {
  restest::ScratchDir dir;
  DoorState a;
  DoorState b;
  a.Log.LogOverride = dir / "a.log";
  b.Log.LogOverride = dir / "b.log";

  NoticeLine(*a.Edges.Events, "first line");
  NoticeText(*a.Edges.Events, "then text");
  a.Edges.Events->LogLine("a line for the log");
  a.Edges.Events->Failure("what went wrong");

  EXPECT_EQ(TrimRight(a.Edges.Screen.Row(1)), "first line");
  EXPECT_EQ(TrimRight(a.Edges.Screen.Row(2)), "then text");
  EXPECT_EQ(TrimRight(b.Edges.Screen.Row(1)), "");
  const std::string log = restest::ReadFile(dir / "a.log");
  EXPECT_NE(log.find(" a line for the log\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" what went wrong\r\n"), std::string::npos) << log;
  EXPECT_EQ(a.Edges.End.FailureLines, std::vector<std::string>{"what went wrong"});
  EXPECT_TRUE(b.Edges.End.FailureLines.empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "b.log"));
}

}  // namespace
}  // namespace quiv
