#include "kit/bbsfiles/bbs_files.h"

#include <cstdlib>
#include <span>

#include "base/quoted_bytes.h"
#include "kit/bbsfiles/dor_info.h"
#include "kit/bbsfiles/exit_info_codec.h"
#include "kit/bbsfiles/limits_choice.h"
#include "kit/bbsfiles/user_on_scan.h"
#include "kit/util/program_end.h"
#include "kit/util/screen_helpers.h"
#include "kit/util/strings.h"
#include "platform/dos_file.h"

namespace quiv {

namespace {

using platform::Access;
using platform::DosFile;
using platform::Share;

// Code page 437's small square, which begins each of the kit's file messages.
constexpr char kBullet = '\xFE';

std::string EnvValue(std::string_view name) {
  const char* v = std::getenv(std::string(name).c_str());
  return v ? v : "";
}

// The drop directory first, then the system directory, as the BBS's own tools look.
DosFile OpenDropOrSystem(const CallPaths& paths, std::string_view dropName, std::string_view systemName) {
  DosFile f = DosFile::Open(paths.DropDir + std::string(dropName), Access::Read, Share::DenyWrite);
  if (!f.IsOpen()) f = DosFile::Open(paths.SystemDir + std::string(systemName), Access::Read, Share::DenyWrite);
  return f;
}

bool MultiNode(const CallRecords& records) { return GetByte(records.Config.Bytes, config::MultiLine) != 0; }

}  // namespace

std::string FullDosPath(std::string_view path) {
  const bool rooted = !path.empty() && (path[0] == '/' || path[0] == '\\');
  const bool drive = path.size() >= 2 && path[1] == ':';
  if (rooted || drive) return std::string(path);
  return AddBackslash(platform::CurrentDirectory()) + std::string(path);
}

// --- RemoteAccess location, CONFIG.RA and MODEM.RA

bool FindFileViaEnv(std::string_view name, std::string_view envVar) {
  if (platform::FileExists(name)) return true;
  return platform::FileExists(AddBackslash(EnvValue(envVar)) + std::string(name));
}

void DetectBbs(CallPaths& paths, CallRecords& records, EndState& end, DoorEvents& events) {
  records.DetectState = 2;
  const bool found = FindFileViaEnv("Config.RA", "RA");
  if (found) {
    records.DetectState = 0;
    LoadRaConfig(paths, records, events);
  }
  if (records.DetectState == 2) {
    NoticeLine(events, records.ConfigLoaded ? std::string(" ") + kBullet + " Incompatible Remote Access version"
                                          : std::string(" ") + kBullet + " No BBS system detected, halting !");
    // Standard error only: without the BBS's settings there is no log of its to write to.
    const std::string ra = EnvValue("RA");
    const std::uint16_t version = GetWord(records.Config.Bytes, config::VersionID);
    if (records.ConfigLoaded)
      end.FailureLines.push_back("Incompatible Remote Access version: CONFIG.RA is version " +
                                 HexByte(static_cast<std::uint8_t>(version >> 8)) +
                                 HexByte(static_cast<std::uint8_t>(version)) + "h, 0200h (2.00) or later is needed");
    else if (found)
      end.FailureLines.push_back("No BBS system detected, halting: CONFIG.RA cannot be read");
    else
      end.FailureLines.push_back("No BBS system detected, halting: no CONFIG.RA in " + paths.StartDir +
                                 (ra.empty() ? std::string(" and RA is not set") : " nor in RA=" + ra));
    EndProgram(0);
  }
}

void LoadRaConfig(CallPaths& paths, CallRecords& records, DoorEvents& events) {
  paths.SystemDir = EnvValue("RA");
  if (!paths.SystemDir.empty()) paths.SystemDir = AddBackslash(paths.SystemDir);

  DosFile config = OpenDropOrSystem(paths, "Config.Ra", "Config.RA");
  // A short file fills only its length. One that opens but cannot be read (a directory of
  // that name, an I/O error) is no better than one that does not open.
  if (!config.IsOpen() || config.Read(records.Config.Bytes) < 0) {
    NoticeLine(events, std::string(1, kBullet) + " Error opening CONFIG.RA!");
  } else {
    records.ConfigLoaded = true;
  }
  config.Close();

  paths.SystemDir = AddBackslash(GetPString(records.Config.Bytes, config::SysPath));
  if (!MultiNode(records)) paths.ExitInfoPath = FullDosPath(paths.SystemDir + "EXITINFO.BBS");

  if (!ConfigVersionSupported(records.Config.Bytes)) {
    records.DetectState = 2;
    return;
  }

  DosFile modem = OpenDropOrSystem(paths, "Modem.Ra", "Modem.RA");
  if (!modem.IsOpen() || modem.Read(records.ModemConfig.Bytes) < 0)
    NoticeLine(events, std::string(1, kBullet) + " Error opening MODEM.RA");
}

// --- EXITINFO.BBS

void ReadExitInfo(const CallPaths& paths, CallMode& mode, CallRecords& records, DoorEvents& events) {
  DosFile f = DosFile::Open(paths.ExitInfoPath, Access::Read, Share::DenyWrite);
  ExitInfoImage file;
  const long got = f.IsOpen() ? f.Read(file.Bytes) : -1;
  if (got < 0) {
    // A read error is no better than a file that will not open: the record is unknown.
    NoticeLine(events, std::string(1, kBullet) + " Error opening EXITINFO.BBS! (READ)");
    events.Failure("Error opening EXITINFO.BBS! (READ) " + platform::ShownPath(paths.ExitInfoPath) + ": " +
                   platform::DosErrorText(f.Error()));
    EndProgram(0);
  }
  f.Close();
  TakeExitInfoBytes(records.ExitInfo, std::span(file.Bytes).first(static_cast<std::size_t>(got)));
  mode.Terminal.Ansi = CallerTakesAnsi(records.ExitInfo.Bytes);
  mode.Terminal.Avatar = CallerTakesAvatar(records.ExitInfo.Bytes);
  records.ExitInfoLoaded = true;
}

bool TryWriteExitInfo(const CallPaths& paths, CallRecords& records, platform::Clock& clock, DoorEvents& events) {
  if (!records.ExitInfoLoaded) EndProgram(0);
  DosFile f = DosFile::Open(paths.ExitInfoPath, Access::ReadWrite, Share::DenyAll, false);
  bool written = false;
  if (f.IsOpen()) {
    StampTimeOfCreation(records.ExitInfo.Bytes, TimeString(clock.Now(), false, false));
    // In place at the start: bytes past the record stay as they are.
    written = f.Seek(0) && f.Write(records.ExitInfo.Bytes) == static_cast<long>(ExitInfoSize);
    f.Close();
  }
  if (!written) {
    // A failed write is reported like a failed open: the BBS must not take a half-written
    // record for the caller's state without the sysop knowing.
    NoticeLine(events, "Error while opening: " + platform::ShownPath(paths.ExitInfoPath) + " (Write)");
    NoticeLine(events, "Please check this out and run again.");
    NoticeText(events, "\a\a\a");
    events.Failure("EXITINFO.BBS not written back: " + platform::ShownPath(paths.ExitInfoPath) + ": " +
                   platform::DosErrorText(f.Error()));
  }
  return written;
}

void WriteExitInfo(const CallPaths& paths, CallRecords& records, platform::Clock& clock, DoorEvents& events) {
  if (!TryWriteExitInfo(paths, records, clock, events)) EndProgram(0);
}

// --- DORINFO1.DEF and USERON.BBS

void ReadDorInfoAndUserOn(const CallPaths& paths, CallMode& mode, CallRecords& records) {
  const std::string dorInfoPath = (MultiNode(records) ? paths.DropDir : paths.SystemDir) + "DorInfo1.Def";
  DosFile dorInfo = DosFile::Open(dorInfoPath, Access::Read, Share::Compat);
  // Silent here: only a remote call needs the port, and it says what was wrong (fossil.h).
  const std::string shown = platform::ShownPath(dorInfoPath);
  mode.ComPortProblem = shown + ": cannot be opened (" + platform::DosErrorText(dorInfo.Error()) + ")";
  if (dorInfo.IsOpen()) {
    DorInfoReader reader;
    std::array<std::uint8_t, 256> chunk{};
    while (!reader.Done()) {
      const long n = dorInfo.Read(chunk);
      if (n <= 0) break;
      reader.Feed(std::span(chunk).first(static_cast<std::size_t>(n)));
    }
    dorInfo.Close();
    mode.BbsName = Trim(reader.Line(1));
    mode.SysopName = Trim(Trim(reader.Line(2)) + " " + Trim(reader.Line(3)));
    const std::optional<std::uint8_t> port = reader.ComPort();
    if (port) mode.ComPortNumber = *port;
    // Escaped: the line goes to the log and standard error, and a tab or a stray mark must show.
    const std::string line4 = shown + " line 4 " + QuoteBytes(reader.Line(4));
    if (reader.LinesRead() < 4)
      mode.ComPortProblem = shown + ": no line 4 (the COM port)";
    else if (!port)
      mode.ComPortProblem = line4 + ": not a COM port (COM1 to COM255)";
    else
      mode.ComPortProblem = *port == 0 ? line4 + ": no COM port" : "";
  }

  records.UserOnMatched = false;
  DosFile userOn = DosFile::Open(paths.SystemDir + "UserOn.BBS", Access::Read, Share::DenyNone);
  if (!userOn.IsOpen()) return;
  UserOnScan scan(GetPString(records.ExitInfo.Bytes, exitinfo::UserName));
  UserOnImage record;
  // A partial record at the end is not a record.
  for (std::int32_t index = 0; userOn.Read(record.Bytes) == static_cast<long>(UserOnSize); ++index)
    scan.Consider(index, record.Bytes);
  userOn.Close();
  if (!scan.Matched()) return;
  records.UserOnMatched = true;
  records.UserOnRecord = scan.Index();
  records.UserOn = scan.Record();
  mode.NodeNumber = GetByte(records.UserOn.Bytes, useron::Line);
}

void UpdateUserOn(const CallPaths& paths, CallRecords& records) {
  // No slot is this caller's: writing slot 0 would overwrite another node's entry.
  if (!records.UserOnMatched) return;
  DosFile f = DosFile::Open(paths.SystemDir + "UserOn.BBS", Access::ReadWrite, Share::DenyNone);
  if (!f.IsOpen()) return;
  const long offset = static_cast<long>(records.UserOnRecord) * static_cast<long>(UserOnSize);
  // The slot as it is now, so that only the three refreshed fields change even when another
  // program has written it since door open; a slot no longer in the file is not recreated.
  UserOnImage current;
  if (!f.Seek(offset) || f.Read(current.Bytes) != static_cast<long>(UserOnSize)) return;
  RefreshUserOn(current.Bytes, records.ExitInfo.Bytes);
  if (f.Seek(offset) && f.Write(current.Bytes) == static_cast<long>(UserOnSize)) records.UserOn = current;
}

// --- LIMITS.RA

void ApplySecurityLimits(const CallPaths& paths, CallRecords& records, std::uint16_t level) {
  DosFile f = OpenDropOrSystem(paths, "LIMITS.RA", "LIMITS.RA");
  if (f.IsOpen()) {
    LimitsChoice choice(level);
    LimitsImage record;
    // A partial record at the end is ignored, never read with stale bytes.
    while (f.Read(record.Bytes) == static_cast<long>(LimitsSize)) choice.Consider(record.Bytes);
    f.Close();
    ApplyLimitsRecord(records.ExitInfo.Bytes, choice.Chosen().Bytes);
  }
  SetWord(records.ExitInfo.Bytes, exitinfo::Security, level);
}

}  // namespace quiv
