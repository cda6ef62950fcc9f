/*
 * Checks how TakeHostCall spreads one prepared host setup over the call's mode, records and edges.
 * Each row builds these afresh, makes the call once and reads back what was written, with the log
 * notes caught by a recording events object.
 */
#include "kit/bbsfiles/call_slices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/hostmode/host_mode.h"
#include "kit/hostmode/host_slice.h"
#include "kit/util/door_edges.h"
#include "platform/console.h"
#include "platform/fossil_driver.h"
#include "support/recording_events.h"

namespace quiv {
namespace {

// Door open's host branch on the call's slices alone: the record and the terminal from the
// drop file's call, COM1, the node, the link's driver maker, and each note for the log.
TEST(TakeHostCall, TakesTheCallAndTellsEachNoteToTheLog) {
  struct Row {
    const char* Name;
    HostTerminal Terminal;
    std::uint8_t Node;
    std::string Backend;
    bool FactoryThere;  // a maker put in before (a test's fake) stays
    bool Ansi, Avatar;
    std::uint8_t WantNode;
    bool WantNewFactory;
  };
  const Row rows[] = {
      {"ANSI on node 3 with a derived link", HostTerminal::Ansi, 3, "stdio", false, true, false, 3, true},
      {"AVATAR, node 0 keeps the node", HostTerminal::Avatar, 0, "stdio", false, false, true, 5, true},
      {"both, no derived link", HostTerminal::AnsiAvatar, 2, "", false, true, true, 2, false},
      {"a maker already there", HostTerminal::Ascii, 4, "stdio", true, false, false, 4, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    HostSlice host;
    host.Host = HostSetup{};
    host.Host->Call.RealName = "Jane Caller";
    host.Host->Call.Terminal = row.Terminal;
    host.Host->Call.Node = row.Node;
    host.Host->Backend = row.Backend;
    host.Host->Notes = {"DOOR32.SYS: first note", "DOOR32.SYS: second note"};
    CallMode mode;
    // The node starts at 5, a number no row sends, so the row with node 0 can show that the old
    // number was kept.
    mode.NodeNumber = 5;
    CallRecords records;
    DoorEdges edges;
    testing::RecordingEvents events;
    edges.Events = &events;
    bool oldMakerRan = false;
    // Function objects cannot be compared with each other, so this maker sets a flag when run.
    // Calling it after TakeHostCall proves that it was not replaced.
    if (row.FactoryThere)
      edges.FossilFactory = [&oldMakerRan](std::uint16_t) {
        oldMakerRan = true;
        return std::unique_ptr<platform::FossilDriver>();
      };
    TakeHostCall(host, mode, records, edges);
    EXPECT_TRUE(records.ExitInfoLoaded);
    EXPECT_EQ(GetPString(records.ExitInfo.Bytes, exitinfo::UserName), "Jane Caller");
    EXPECT_EQ(mode.Terminal.Ansi, row.Ansi);
    EXPECT_EQ(mode.Terminal.Avatar, row.Avatar);
    EXPECT_EQ(mode.ComPortNumber, 1);
    EXPECT_EQ(mode.NodeNumber, row.WantNode);
    EXPECT_EQ(events.Told, (std::vector<std::string>{"log DOOR32.SYS: first note", "log DOOR32.SYS: second note"}));
    if (row.FactoryThere) {
      (void)edges.FossilFactory(1);
      EXPECT_TRUE(oldMakerRan);
    } else {
      // Only the presence of a maker is checked. It is not run, so the test opens no real link. An
      // empty backend must leave none.
      EXPECT_EQ(static_cast<bool>(edges.FossilFactory), row.WantNewFactory);
    }
  }
}

}  // namespace
}  // namespace quiv
