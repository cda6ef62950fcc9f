/*
 * Presses sysop hot keys by scan code, each on a newly built remote call, and checks the caller
 * record, the port calls and the files left behind. PressOnAFreshCall assembles the call, runs the
 * handler and returns a KeyPress; the test walks a table of expected effects, then the scan codes
 * the table did not name. The calls share one scratch directory and the COMSPEC variable, so
 * leftover files are removed before each table row and the variable is put back at the end.
 */
#include "kit/core/sysop_keys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/comm/fossil.h"
#include "kit/core/door_state.h"
#include "kit/term/door_output.h"
#include "kit/util/program_end.h"
#include "sysop/port_log.h"
#include "sysop/sysop_fixture.h"

namespace quiv {
namespace {

using sysoptest::PortLog;
using sysoptest::ReadFile;
using sysoptest::WriteFile;

// What one key did on a fresh remote call: how the call ended (-1: it goes on, -2: no
// handler), the record, the port's calls and the bytes sent.
struct KeyPress {
  // State holds pointers to Console, PortCalls and Sent. They are declared before it so that they
  // outlive it, as members are destroyed in reverse order.
  sysoptest::ScriptedConsole Console;
  std::string PortCalls;
  int Sent = 0;
  DoorState State;
  int End = -1;
};

// The result lives on the heap because the console pointer and the port factory hold addresses
// inside it, which a move would leave dangling.
std::unique_ptr<KeyPress> PressOnAFreshCall(const sysoptest::ScratchDir& dir, int scan, std::string_view keys) {
  auto k = std::make_unique<KeyPress>();
  DoorState& st = k->State;
  sysoptest::MakeCaller(st.Paths, st.Mode, st.Records, dir.Dir());
  st.Paths.DropDir = st.Paths.StartDir = dir.Dir();
  st.Edges.Console = &k->Console;
  st.Mode.LocalMode = false;
  st.Mode.ComPortNumber = 1;
  // Has to be in place before OpenDoorPort is given Edges, so that the port opened is the log and
  // not a real one.
  st.Edges.FossilFactory = [p = k.get()](std::uint16_t) { return std::make_unique<PortLog>(&p->PortCalls, &p->Sent); };
  OpenDoorPort(st.Mode, st.Records, st.Link, st.Edges);
  st.Paths.ExitInfoPath = dir / "EXITINFO.BBS";
  st.Records.ExitInfoLoaded = true;
  WriteFile(st.Paths.ExitInfoPath, std::string(st.Records.ExitInfo.Bytes.begin(), st.Records.ExitInfo.Bytes.end()));
  // Each command appends its own line, "F3" for n = 3, so keys.txt shows which one ran and how
  // often.
  for (int n = 1; n <= 10; ++n)
    SetPString(st.Records.Config.Bytes, config::FunctionKey(n),
               "/bin/sh /C echo F" + std::to_string(n) + " >>keys.txt");
  InstallDoorOutput(st.Channels);
  InstallSysopHotKeys(st.Keys, st);
  // The handler reads its answers while it runs, so they are queued before it is called.
  k->Console.Type(keys);
  try {
    if (const HotKeyHandler h = st.Keys.KeyHookTable[static_cast<std::size_t>(scan)]) h();
    else k->End = -2;
    // A handler that ends the call by throwing skips this flush.
    FlushOutput(st.Channels);
  } catch (const ProgramEnd& e) {
    k->End = e.Code;
  }
  return k;
}

// Every key of the table by what it does; every other scan code does nothing at all.
TEST(SysopKeys, EachKeyDoesItsAction) {
  const sysoptest::ScratchDir dir;
  const std::string shell = dir / "shell.sh";
  WriteFile(shell, "#!/bin/sh\necho shell >>keys.txt\n");
  std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
  const char* comspec = std::getenv("COMSPEC");
  // Copies the text, since setenv may invalidate the pointer; afterwards comspec only tells
  // whether the variable was set.
  const std::string savedComspec = comspec ? comspec : "";
  ::setenv("COMSPEC", shell.c_str(), 1);

  const auto word = [](const KeyPress& k, auto field) { return GetWord(k.State.Records.ExitInfo.Bytes, field); };
  struct Row {
    int Scan;
    const char* Name;
    std::string Keys;
    std::function<void(const KeyPress&)> Check;
  };
  std::vector<Row> rows = {
      {0x10, "Alt-Q ends the call", "", [](const KeyPress& k) {
         EXPECT_EQ(k.End, 0);
         EXPECT_EQ(k.PortCalls, "");
       }},
      {0x23, "Alt-H hangs up and lets the watchdog end the call", "", [](const KeyPress& k) {
         EXPECT_EQ(k.End, -1);
         EXPECT_EQ(k.PortCalls, "dtr0 ");
       }},
      {0x26, "Alt-L locks the caller out", "", [&](const KeyPress& k) {
         EXPECT_EQ(k.End, 0);
         EXPECT_EQ(word(k, exitinfo::Security), 0);
         EXPECT_EQ(word(k, exitinfo::TimeLimit), 0);
         // Only the end of the log is fixed, so other port calls may come before the line is
         // dropped.
         EXPECT_TRUE(k.PortCalls.ends_with("dtr0 ")) << k.PortCalls;
       }},
      {0x1F, "Alt-S sets the security level", "25\r", [&](const KeyPress& k) {
         EXPECT_EQ(k.End, -1);
         EXPECT_EQ(word(k, exitinfo::Security), 25);
       }},
      {0x48, "Up gives a minute", "", [&](const KeyPress& k) { EXPECT_EQ(word(k, exitinfo::TimeLimit), 46); }},
      {0x50, "Down takes a minute", "", [&](const KeyPress& k) { EXPECT_EQ(word(k, exitinfo::TimeLimit), 44); }},
      {0x31, "Alt-N turns sysop next off", "", [](const KeyPress& k) {
         EXPECT_FALSE(GetBool(k.State.Records.ExitInfo.Bytes, exitinfo::SysopNext));
       }},
      {0x18, "Alt-O sets the paging mode", "O", [&](const KeyPress&) {
         EXPECT_EQ(ReadFile(dir / "PageStat.RA"), "2\r\n");
       }},
      // The road of a character may take some of the noise (LineNoise below counts the 51).
      {0x22, "Alt-G sends line noise", "", [](const KeyPress& k) { EXPECT_GT(k.Sent, 0); }},
      {0x2E, "Alt-C opens a chat that Esc ends", "hi\x1B", [](const KeyPress& k) {
         EXPECT_EQ(k.End, -1);
         // The chat took all three typed keys: h, i and Esc.
         EXPECT_EQ(k.Console.Left(), 0u);
         EXPECT_GT(k.Sent, 0);
       }},
      {0x24, "Alt-J runs the command interpreter", "", [&](const KeyPress& k) {
         EXPECT_EQ(k.End, -1);
         EXPECT_EQ(ReadFile(dir / "keys.txt"), "shell\n");
       }},
  };
  // Scan codes run from 0x68 for n = 1 to 0x71 for n = 10. The check captures n by copy because it
  // is called after this loop has ended.
  for (int n = 1; n <= 10; ++n) {
    rows.push_back({0x67 + n, "Alt-F<n> runs its command", "", [&, n](const KeyPress&) {
                      EXPECT_EQ(ReadFile(dir / "keys.txt"), "F" + std::to_string(n) + "\n");
                    }});
  }
  std::set<int> used;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.Name) + ", scan " + std::to_string(row.Scan));
    used.insert(row.Scan);
    // The commands append, so a line left by the previous row would break the exact comparison.
    std::filesystem::remove(dir / "keys.txt");
    std::filesystem::remove(dir / "PageStat.RA");
    const auto k = PressOnAFreshCall(dir, row.Scan, row.Keys);
    EXPECT_NE(k->End, -2) << "no handler";
    row.Check(*k);
  }
  for (int scan = 0; scan < kKeyHookCount; ++scan) {
    if (used.contains(scan)) continue;
    SCOPED_TRACE(scan);
    const auto k = PressOnAFreshCall(dir, scan, "");
    EXPECT_EQ(k->End, -2);
  }
  // A variable that was not set before is removed, not left behind as an empty string.
  if (comspec) ::setenv("COMSPEC", savedComspec.c_str(), 1);
  else ::unsetenv("COMSPEC");
}

}  // namespace
}  // namespace quiv
