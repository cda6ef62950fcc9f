/*
 * Builds the files of a sample BBS node in memory and writes them to a directory, then hands back
 * the environment lines a door needs to find them. One options struct feeds every builder that
 * describes the call, so name, node, speed, time and security agree across the drop files and the
 * list of callers online. A host's node branches off early and gets a single text drop file; a
 * RemoteAccess node gets binary records, text and a prompt file, spread over the node directory
 * and its system directory. The form of the system path, host or drive letter, has to be settled
 * before the configuration and language records are built, since both store it.
 */
#include "tools/sample_node.h"

#include <algorithm>
#include <ctime>
#include <string_view>

#include "base/ascii_case.h"
#include "base/cp437_case.h"
#include "kit/bbsfiles/config_layout.h"
#include "kit/bbsfiles/exit_info_layout.h"
#include "kit/bbsfiles/language_layout.h"
#include "kit/bbsfiles/limits_layout.h"
#include "kit/bbsfiles/sample_caller.h"
#include "kit/bbsfiles/user_on_layout.h"
#include "kit/res/builtin_prompts.h"
#include "kit/res/ral_file.h"
#include "tools/tool_files.h"

namespace quivtool {

using namespace quiv;

namespace {

// The BBS's string fields for paths hold 60 characters.
constexpr std::size_t kPathField = 60;
// The door's paths hold 255; the node directory must leave room for the names under it.
constexpr std::size_t kMaxHostDir = 200;

// Local time as HH:MM. The five characters and the terminator fit the buffer, and snprintf would
// cut anything longer.
std::string TimeNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", tm.tm_hour, tm.tm_min);
  return buf;
}

// "Sample Caller" -> "SAMPLE", "CALLER" as DORINFO1.DEF spells them (code page 437: ä is Ä).
std::pair<std::string, std::string> SplitName(std::string_view name) {
  // Only the first space splits, so "Mary Ann Lee" becomes "MARY" and "ANN LEE". Without a space,
  // find returns npos: the first part takes the whole name and the last part stays empty.
  const std::size_t space = name.find(' ');
  std::string first(name.substr(0, space));
  std::string last(space == std::string_view::npos ? "" : name.substr(space + 1));
  for (auto* s : {&first, &last})
    std::transform(s->begin(), s->end(), s->begin(), Cp437Upper);
  return {first, last};
}

// The sample caller with the options' name, speed, terminal, security and minutes, made now.
ExitInfoImage SampleExitInfo(const SampleNodeOptions& o) {
  ExitInfoImage img;
  // Each value is given as text under its field's name. Attribute is a bit mask: with ANSI it is
  // 0x06 | 0x08 = 14, without it 6. A local call is marked by speed 0 and ErrorFreeConnect 0.
  const FieldText options[] = {
      {"UserName", QuoteBytes(o.Name)},
      {"BaudRate", std::to_string(o.Remote ? o.Baud : 0)},
      // Clear screen and more prompt on, plus the terminal bits.
      {"Attribute", std::to_string(0x06 | (o.Ansi ? 0x08 : 0))},
      {"Attribute2", o.Avatar ? "2" : "0"},
      {"Security", std::to_string(o.Security)},
      {"TimeLimit", std::to_string(o.Minutes)},
      {"ErrorFreeConnect", o.Remote ? "1" : "0"},
      {"TimeOfCreation", TimeNow()},
  };
  ApplySampleCaller(img.Bytes, options);
  return img;
}

// Every line gets its CR LF, the last one too. An empty string still yields a bare CR LF, which
// matters because the drop files identify a value by its line position.
std::string CrLfLines(std::span<const std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

std::string SampleDorInfo(const SampleNodeOptions& o) {
  const auto [first, last] = SplitName(o.Name);
  // Avatar wins over ANSI here: both on gives 2, ANSI alone 1, neither 0.
  const int graphics = o.Avatar ? 2 : o.Ansi ? 1 : 0;
  // The order is the format, so a line added or dropped shifts the meaning of all that follow. A
  // local call shows as COM0 and 0 BAUD whatever port and speed the options hold.
  const std::string lines[] = {
      "QUIV SAMPLE BBS",
      "SAMPLE",
      "SYSOP",
      "COM" + std::to_string(o.Remote ? o.ComPort : 0),
      std::to_string(o.Remote ? o.Baud : 0) + " BAUD,N,8,1",
      " 0",
      first,
      last,
      "SPRINGFIELD",
      std::to_string(graphics),
      std::to_string(o.Security),
      std::to_string(o.Minutes),
      "-1",
  };
  return CrLfLines(lines);
}

// The 11 lines of DOOR32.SYS; a remote call on a telnet socket whose descriptor the host
// would write on line 2.
std::string SampleDoor32(const SampleNodeOptions& o) {
  // Unlike the DORINFO1.DEF value, the combination has its own code: both on gives 4, Avatar alone
  // 2, ANSI alone 1, neither 0.
  const int emulation = o.Ansi && o.Avatar ? 4 : o.Avatar ? 2 : o.Ansi ? 1 : 0;
  const std::string lines[] = {
      o.Remote ? "2" : "0",
      std::to_string(kSampleSocketPlaceholder),
      std::to_string(o.Remote ? o.Baud : 0),
      "QUIV SAMPLE BBS",
      "1",
      o.Name,
      "Sample",
      std::to_string(o.Security),
      std::to_string(o.Minutes),
      std::to_string(emulation),
      std::to_string(o.Node),
  };
  return CrLfLines(lines);
}

// The 52 lines of DOOR.SYS as hosts write them; the door reads the ones velto(1) lists.
std::string SampleDoorSys(const SampleNodeOptions& o) {
  const std::string baud = std::to_string(o.Remote ? o.Baud : 0);
  // Values count by position, so the empty strings must stay. The time left appears twice, in
  // seconds and then in minutes: 60 minutes gives 3600 and 60. Either ANSI or Avatar is enough for
  // GR.
  const std::string lines[] = {
      o.Remote ? "COM1:" : "COM0:", baud, "8", std::to_string(o.Node), baud, "Y", "Y", "Y", "Y", o.Name,
      "Springfield", "555-0100", "555-0101", "", std::to_string(o.Security), "42", "01/01/27",
      std::to_string(o.Minutes * 60), std::to_string(o.Minutes), o.Ansi || o.Avatar ? "GR" : "NG", "24", "N", "",
      "", "", "1", "Z", "0", "0", "0", "9999", "01/01/80", "", "", "Sysop", "Sample", "00:00", "Y", "N", "Y", "7",
      "0", "01/01/27", "00:00", "00:00", "9999", "0", "0", "0", "None", "0", "0",
  };
  return CrLfLines(lines);
}


std::vector<std::uint8_t> SampleUserOn(const SampleNodeOptions& o) {
  const int lines = std::max(o.Node, 2);
  const int otherLine = o.Node == 1 ? 2 : 1;
  std::vector<std::uint8_t> out;
  for (int line = 1; line <= lines; ++line) {
    UserOnImage rec;
    auto b = std::span(rec.Bytes);
    SetByte(b, useron::Line, static_cast<std::uint8_t>(line));
    if (line == o.Node) {
      SetPString(b, useron::Name, o.Name);
      SetPString(b, useron::Handle, "Sample");
      SetWord(b, useron::Baud, o.Remote ? o.Baud : 0);
      SetPString(b, useron::City, "Springfield");
      SetByte(b, useron::Status, 3);  // in a door
      SetPString(b, useron::StatDesc, "Door");
      SetWord(b, useron::NoCalls, 42);
    } else if (line == otherLine) {
      SetPString(b, useron::Name, "Other Caller");
      SetPString(b, useron::Handle, "Other");
      SetWord(b, useron::Baud, 14400);
      SetPString(b, useron::City, "Shelbyville");
      SetByte(b, useron::Status, 0);  // browsing
      SetPString(b, useron::StatDesc, "Browsing");
      SetWord(b, useron::NoCalls, 7);
    }
    out.insert(out.end(), rec.Bytes.begin(), rec.Bytes.end());
  }
  return out;
}

std::vector<std::uint8_t> SampleLimits() {
  struct Level {
    std::uint16_t Security, Minutes, Download;
  };
  // Security level, minutes, and the download allowance of the fastest listed speed; the loop
  // below derives the other speeds from that last figure.
  constexpr Level kLevels[] = {{10, 30, 100}, {20, 45, 200}, {50, 60, 500}, {100, 90, 1000}, {255, 120, 5000}};
  std::vector<std::uint8_t> out;
  for (const Level& l : kLevels) {
    LimitsImage rec;
    auto b = std::span(rec.Bytes);
    SetWord(b, limits::Security, l.Security);
    SetWord(b, limits::LTime, l.Minutes);
    // Slower lines get less, a local call the most.
    const Field speeds[] = {limits::L300,   limits::L1200,  limits::L2400,  limits::L4800,
                            limits::L7200,  limits::L9600,  limits::L12000, limits::L14400,
                            limits::L16800, limits::L19200, limits::LOther};
    // Speed i gets (i + 1) elevenths of the allowance, so the array must run from slowest to
    // fastest. For 1000 the first gets 1000 * 1 / 11 = 90 and the last the full 1000. Multiplying
    // before dividing keeps the integer division from cutting the share to zero.
    for (std::size_t i = 0; i < std::size(speeds); ++i)
      SetWord(b, speeds[i], static_cast<std::uint16_t>(l.Download * (i + 1) / std::size(speeds)));
    // Twice the allowance must still fit a 16-bit word; the largest level gives 10000.
    SetWord(b, limits::LLocal, static_cast<std::uint16_t>(l.Download * 2));
    out.insert(out.end(), rec.Bytes.begin(), rec.Bytes.end());
  }
  return out;
}

// sysDos must end in a slash, since file and directory names are appended to it directly.
ConfigImage SampleConfig(const SampleNodeOptions& o, const std::string& sysDos) {
  ConfigImage img;
  auto b = std::span(img.Bytes);
  SetWord(b, config::VersionID, 0x0200);
  for (int d = 0; d < 7; ++d) {
    SetPString(b, config::PageStart(d), "00:00");
    SetPString(b, config::PageEnd(d), "23:59");
  }
  SetPString(b, config::TextPath, sysDos + "text/");
  SetPString(b, config::MsgBasePath, sysDos);
  SetPString(b, config::SysPath, sysDos);
  SetPString(b, config::LogFileName, sysDos + "RA.LOG");
  SetByte(b, config::DirectWrite, 1);
  SetByte(b, config::StatusFore, 15);
  SetByte(b, config::StatusBack, 1);
  SetByte(b, config::ChatFore, 14);
  SetByte(b, config::ChatBack, 4);
  // Must agree with where WriteSampleNode puts the drop files: 0 goes with the system directory, 1
  // with the node directory.
  SetByte(b, config::MultiLine, o.SingleNode ? 0 : 1);
  return img;
}

ModemConfigImage SampleModem() {
  ModemConfigImage img;
  SetPString(img.Bytes, modem::ConnectText, "/ARQ/V42BIS");
  return img;
}

// A single record that starts out zeroed, so fields not set here stay zero. Its paths take the
// same prefix as the configuration's, and the .RAL name must match the file WriteSampleNode
// creates.
std::vector<std::uint8_t> SampleLanguage(const std::string& sysDos) {
  std::vector<std::uint8_t> rec(LanguageRecordSize, 0);
  SetPString(rec, language::Name, "English");
  SetPString(rec, language::RalFileName, sysDos + "ENGLISH.RAL");
  SetPString(rec, language::TextPath, sysDos + "text/");
  return rec;
}

// The kit's built-in texts as prompts 1..N, with the two shell texts the built-ins lack and
// the answer-keys marker on the more prompt, as a BBS's own language file has them.
std::optional<std::vector<std::uint8_t>> SampleRal() {
  // The last built-in's number serves as the count, so the table must end with its highest number;
  // a higher one earlier would index past the vector. It must also reach 73 for the fixed entries
  // below.
  const std::uint16_t count = kBuiltinPrompts.back().Number;
  std::vector<RalEntry> entries(count);
  for (const BuiltinPromptText& p : kBuiltinPrompts) entries[p.Number - 1u].Text = std::string(p.Text);
  // Prompt numbers start at 1 and vector indexes at 0, hence the - 1.
  entries[72 - 1].Text = "The sysop has gone to DOS for a moment, please wait...";
  entries[73 - 1].Text = "The sysop is back.";
  // Appends to the built-in text, so it has to come after the loop that assigns it.
  entries[68 - 1].Text += '\xFF';
  return EncodeRalFile(entries);
}

// Both overloads pass false for append, so an existing file is replaced and running the tool again
// does not pile up records.
bool Write(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
  return WriteBytes(path, bytes, false, error);
}
bool Write(const std::string& path, std::string_view text, std::string& error) {
  return WriteBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), false, error);
}

}  // namespace

namespace {
// A host's node: the one drop file, nothing of RemoteAccess's beside it.
bool WriteHostNode(const SampleNodeOptions& o, const std::string& node, std::vector<std::string>& environment,
                   std::string& error) {
  if (!MakeDirectories(node, error)) return false;
  std::string name;
  std::string text;
  // None shares the DORINFO1.DEF case only to complete the switch; WriteSampleNode comes here only
  // when a host is chosen.
  switch (o.Host) {
    case SampleHost::Door32: name = "DOOR32.SYS", text = SampleDoor32(o); break;
    case SampleHost::DoorSys: name = "DOOR.SYS", text = SampleDoorSys(o); break;
    case SampleHost::DorInfo:
    case SampleHost::None: name = "DORINFO1.DEF", text = SampleDorInfo(o); break;
  }
  if (!Write(node + "/" + name, text, error)) return false;
  // A host's door always runs on COM1.
  if (o.Remote) environment.push_back("QUIV_COM1=listen:127.0.0.1:" + std::to_string(o.ListenPort));
  return true;
}
}  // namespace

// Returns false with the reason in error at the first failure; files written before it stay on
// disk. The environment lines are added only after all files are written, so a failed call leaves
// the caller's vector as it was.
bool WriteSampleNode(const SampleNodeOptions& o, std::vector<std::string>& environment, std::string& error) {
  const std::string node = AbsolutePath(o.Dir);
  // The length is checked on the absolute path, as a short relative directory can still resolve to
  // a long one.
  if (node.size() > kMaxHostDir) {
    error = node + ": the directory's path has " + std::to_string(node.size()) +
            " characters; the door's paths hold 255, so keep it under " + std::to_string(kMaxHostDir);
    return false;
  }
  if (o.Host != SampleHost::None) return WriteHostNode(o, node, environment, error);
  const std::string sysHost = node + "/system";
  for (const std::string& d : {node, sysHost, sysHost + "/text"})
    if (!MakeDirectories(d, error)) return false;

  // CONFIG.RA and LANGUAGE.RA hold the paths in 60-character fields: where the absolute
  // path does not fit, a drive letter mapped to the node directory keeps them short.
  std::string sysDos = sysHost + "/";
  // ENGLISH.RAL is the longest name put behind this prefix, so if it fits, the others do too. With
  // its 11 characters and the 8 of "/system/", a node path of up to 41 characters stays as it is;
  // a longer one switches to drive Q unless the options name a letter.
  char drive = o.Drive;
  if (!drive && (sysDos + "ENGLISH.RAL").size() > kPathField) drive = 'Q';
  if (drive) {
    // The letter goes into both the stored paths and the QUIV_DRIVE_ variable's name, so it is put
    // in upper case once, before either is built.
    drive = AsciiUpper(drive);
    // The drive stands for the node directory, not the system directory, so /system/ remains in
    // the path. Q:/system/ENGLISH.RAL takes 21 characters however deep the node lies.
    sysDos = std::string(1, drive) + ":/system/";
  }

  const std::string dropHost = o.SingleNode ? sysHost : node;
  const ExitInfoImage exitInfo = SampleExitInfo(o);
  const ConfigImage config = SampleConfig(o, sysDos);
  const ModemConfigImage modem = SampleModem();
  // Encoded before the first write, so a failure here leaves directories but no files.
  const auto ral = SampleRal();
  if (!ral) {
    error = "the built-in prompts do not fit a .RAL file";
    return false;
  }
  if (!Write(dropHost + "/EXITINFO.BBS", exitInfo.Bytes, error) ||
      !Write(dropHost + "/DORINFO1.DEF", SampleDorInfo(o), error) ||
      !Write(sysHost + "/CONFIG.RA", config.Bytes, error) ||
      !Write(sysHost + "/MODEM.RA", modem.Bytes, error) ||
      !Write(sysHost + "/LIMITS.RA", SampleLimits(), error) ||
      !Write(sysHost + "/USERON.BBS", SampleUserOn(o), error) ||
      !Write(sysHost + "/LANGUAGE.RA", SampleLanguage(sysDos), error) ||
      !Write(sysHost + "/ENGLISH.RAL", *ral, error))
    return false;

  // This is the host path even when a drive letter is in use; the letter appears only inside the
  // records.
  environment.push_back("RA=" + sysHost);
  if (drive) environment.push_back(std::string("QUIV_DRIVE_") + drive + "=" + node);
  // The port number must be the one DORINFO1.DEF names, so both come from ComPort.
  if (o.Remote)
    environment.push_back("QUIV_COM" + std::to_string(o.ComPort) + "=listen:127.0.0.1:" +
                          std::to_string(o.ListenPort));
  return true;
}

}  // namespace quivtool
