// Reading and writing the BBS's files for the call: detection and CONFIG.RA/MODEM.RA,
// EXITINFO.BBS, DORINFO1.DEF and USERON.BBS, LIMITS.RA. These are the edges: they open the
// files through the DOS file layer with the sharing modes the BBS expects and leave the
// byte rules to the cores (exit_info_codec, dor_info, user_on_scan, limits_choice).
// Messages go to standard output (the local screen before the door is open).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/bbsfiles/call_slices.h"

namespace quiv {

// True when a file of that name is in the current directory or, failing that, in the
// directory the environment variable names (any kind of directory entry counts).
bool FindFileViaEnv(std::string_view name, std::string_view envVar);
// Finds RemoteAccess 2.x and loads its settings, or ends the program with a message.
void DetectBbs(CallState& s);
void LoadRaConfig(CallState& s);

// EXITINFO.BBS at ExitInfoPath: read (deny-write) or end the program with a message;
// written back whole (deny-all, in place) only when it was read (without a record, both
// writes end the program at once). A write the file refuses gives the message on both
// screens and a log line: TryWriteExitInfo then returns false, WriteExitInfo ends the
// program.
void ReadExitInfo(CallState& s);
bool TryWriteExitInfo(CallState& s);
void WriteExitInfo(CallState& s);

// ComPortNumber from DORINFO1.DEF; NodeNumber, UserOnRecord, UserOn and UserOnMatched from
// USERON.BBS. Every failure is silent.
void ReadDorInfoAndUserOn(CallState& s);
// Rewrites this caller's USERON.BBS slot with name, handle and city from ExitInfo. Nothing
// is written when no slot was this caller's.
void UpdateUserOn(CallState& s);

// The sysop gives the caller a new security level: LIMITS.RA's record for it sets the
// minutes left and the download limit.
void ApplySecurityLimits(CallState& s, std::uint16_t level);

// A DOS path made absolute against the current directory (no cut: the file layer refuses
// paths it cannot hold).
std::string FullDosPath(std::string_view path);

}  // namespace quiv
