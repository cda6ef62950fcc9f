// External programs run from the door (the sysop's shell and function keys, the ^X macro):
// the caller's files and port are handed over before and taken back after, and the time
// the program runs is charged neither to the caller's limit nor to the inactivity limit.
#pragma once

#include <string_view>

#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/hostmode/host_slice.h"
#include "kit/input/input_slices.h"
#include "kit/res/res_slices.h"
#include "kit/sysop/star_codes.h"
#include "kit/sysop/status_slice.h"
#include "kit/util/door_edges.h"

namespace quiv {

// Whether the program gets the caller's link: the function-key commands and the ^X macro
// do (the descriptor at its number, named in QUIV_COM<n> as fd:N or rawfd:N; with stdio and
// no sysop's terminal, standard input and output); the sysop's shell never does.
enum class CallerLinkTo { Program, Nobody };

// Expands the star codes of commandLine, runs the program and restores the door's state.
// A SIGTERM, SIGINT or SIGHUP meanwhile ends the program and then the call.
// The door's record is written before and read after (not a host's), the port handed over,
// the bar off meanwhile and the clock stopped: the watch, the edges, the call's slices, the
// link, the host's setup and the language (the bar's page redrawn).
void RunCommand(WatchSlice& watch, DoorEdges& edges, CallMode& mode, CallRecords& records, LinkSlice& link,
                const CallPaths& paths, const HostSlice& host, const LanguageSlice& language,
                std::string_view commandLine, CallerLinkTo linkTo = CallerLinkTo::Program);

// The star-code values of the call as it stands.
StarCodeValues CallerStarCodes(const CallMode& mode, const CallRecords& records);

}  // namespace quiv
