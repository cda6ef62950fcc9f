// quivtool's side of the sysop monitor: `monitor PATH` attaches to a running door's socket,
// draws its local screen on this terminal with the console's renderer and sends this
// terminal's keys as the node's local keyboard; `nodes DIR` lists the doors serving there.
#pragma once

#include <string_view>
#include <vector>

namespace quivtool {

int MonitorCommand(const std::vector<std::string_view>& args);
int NodesCommand(const std::vector<std::string_view>& args);

}  // namespace quivtool
