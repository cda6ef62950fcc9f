// Reading and writing the BBS's files for the call: detection and CONFIG.RA/MODEM.RA,
// EXITINFO.BBS, DORINFO1.DEF and USERON.BBS, LIMITS.RA. These are the edges: they open the
// files through the DOS file layer with the sharing modes the BBS expects and leave the
// byte rules to the cores (exit_info_codec, dor_info, user_on_scan, limits_choice).
// What they have to tell goes through the door's events: notices for both screens (the local
// one only before the door is open), failures for the log and standard error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/bbsfiles/call_slices.h"
#include "kit/util/door_events.h"
#include "kit/util/program_end.h"
#include "platform/clock.h"

namespace quiv {

// True when a file of that name is in the current directory or, failing that, in the
// directory the environment variable names (any kind of directory entry counts).
bool FindFileViaEnv(std::string_view name, std::string_view envVar);
// Finds RemoteAccess 2.x and loads its settings, or ends the program with a message.
void DetectBbs(CallPaths& paths, CallRecords& records, EndState& end, DoorEvents& events);
void LoadRaConfig(CallPaths& paths, CallRecords& records, DoorEvents& events);

// EXITINFO.BBS at ExitInfoPath: read (deny-write) or end the program with a message;
// written back whole (deny-all, in place) only when it was read (without a record, both
// writes end the program at once). A write the file refuses gives the message on both
// screens and a log line: TryWriteExitInfo then returns false, WriteExitInfo ends the
// program.
void ReadExitInfo(const CallPaths& paths, CallMode& mode, CallRecords& records, DoorEvents& events);
// The record's time of creation is stamped from `clock`.
bool TryWriteExitInfo(const CallPaths& paths, CallRecords& records, platform::Clock& clock, DoorEvents& events);
void WriteExitInfo(const CallPaths& paths, CallRecords& records, platform::Clock& clock, DoorEvents& events);

// ComPortNumber from DORINFO1.DEF; NodeNumber, UserOnRecord, UserOn and UserOnMatched from
// USERON.BBS. Every failure is silent.
void ReadDorInfoAndUserOn(const CallPaths& paths, CallMode& mode, CallRecords& records);
// Rewrites this caller's USERON.BBS slot with name, handle and city from ExitInfo. Nothing
// is written when no slot was this caller's.
void UpdateUserOn(const CallPaths& paths, CallRecords& records);

// The sysop gives the caller a new security level: LIMITS.RA's record for it sets the
// minutes left and the download limit.
void ApplySecurityLimits(const CallPaths& paths, CallRecords& records, std::uint16_t level);

// A DOS path made absolute against the current directory (no cut: the file layer refuses
// paths it cannot hold).
std::string FullDosPath(std::string_view path);

}  // namespace quiv
