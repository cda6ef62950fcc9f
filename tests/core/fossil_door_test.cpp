// The port's open and close as the assembled door runs them: a failed open's notice on the
// sysop's screen, the exit handler's drain and release.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "comm/recording_driver.h"
#include "kit/comm/fossil.h"
#include "kit/core/door_state.h"
#include "kit/core/kit_init.h"
#include "kit/util/program_end.h"

namespace quiv {
namespace {

using testing::Log;
using testing::RecordingDriver;

TEST(FossilDoor, FailedInitShowsTheMessageOnTheScreenAndEndsWithCodeZero) {
  Log log;
  DoorState t;
  t.Edges.FossilFactory = [&](std::uint16_t) {
    auto d = std::make_unique<RecordingDriver>(log);
    d->InitAnswer = 0;
    return d;
  };
  SetFossilPort(t.Link, 0);
  int code = -1;
  try {
    InitFossil(t.Link, t.Mode, t.Edges);
  } catch (const ProgramEnd& e) {
    code = e.Code;
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(t.Edges.Screen.Row(1).substr(0, 36), "Unable to initialize fossil driver!!");
  EXPECT_EQ(t.Edges.Screen.CursorY(), 2);  // the line break, then the bells on the next line
  EXPECT_EQ(t.Edges.Screen.Bells(), 3u);
}

TEST(FossilDoor, TheExitPathDrainsThenReleases) {
  struct Row {
    const char* Name;
    bool Open;
    bool Local;
    std::uint16_t Word;
    Log Want;
  };
  const Row rows[] = {
      {"remote with carrier", true, false, 0x0080, {"status", "drain", "deinit"}},
      {"remote, carrier gone", true, false, 0x0000, {"status", "deinit"}},
      {"door never opened", false, false, 0x0080, {}},
  };
  Log log;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    DoorState t;
    t.Edges.FossilFactory = [&](std::uint16_t) { return std::make_unique<RecordingDriver>(log); };
    SetFossilPort(t.Link, 0);
    InitFossil(t.Link, t.Mode, t.Edges);
    log.clear();
    static_cast<RecordingDriver&>(*t.Link.Fossil).StatusWord = row.Word;
    t.Mode.DoorOpen = row.Open;
    t.Mode.LocalMode = row.Local;
    try {
      ExitHandler(t);
    } catch (const ProgramEnd&) {
      // No EXITINFO.BBS was loaded to write back; the port steps came before that.
    }
    EXPECT_EQ(log, row.Want);
  }
}

}  // namespace
}  // namespace quiv
