// quivtool: the BBS's record files for the sysop and the tests. dump prints a file field by
// field, make writes a record from field=value pairs, fields lists a record's table, and
// sample-node writes a whole node directory. All of them work from the kit's field tables.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii_case.h"
#include "base/parse_int.h"
#include "kit/bbsfiles/dor_info.h"
#include "kit/bbsfiles/record_text.h"
#include "kit/bbsfiles/record_types.h"
#include "tools/monitor_client.h"
#include "tools/sample_node.h"
#include "tools/tool_files.h"

namespace {

using quiv::ParseInt;
using quiv::RecordType;

// Exit codes for scripts: 1 when the work itself failed, 2 when the command line was wrong. The
// monitor and nodes commands don't follow this split and return 1 for a wrong number of arguments.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Printed through data() as a C string, which works because the view covers a whole literal with
// its closing NUL.
constexpr std::string_view kUsageText =
    "usage:\n"
    "  quivtool dump [--type TYPE] FILE\n"
    "      print a BBS file field by field (type from the file name unless --type)\n"
    "  quivtool make [--pattern] [--append] TYPE OUT [FIELD=VALUE...]\n"
    "      write one record: zero-filled (or --pattern: every byte non-zero), then the\n"
    "      fields given; --append adds it to OUT instead of replacing OUT\n"
    "  quivtool set [--type TYPE] [--record N] FILE FIELD=VALUE...\n"
    "      change fields of an existing file in place (record N of a file of\n"
    "      records, 0 first); every other byte stays as it was\n"
    "  quivtool fields TYPE\n"
    "      list the fields of a record type: offset, size, type, name\n"
    "  quivtool sample-node DIR [--local|--remote] [--ansi] [--avatar] [--plain]\n"
    "                       [--node N] [--minutes M] [--name NAME] [--baud B] [--com N]\n"
    "                       [--security S] [--single-node] [--drive L] [--port P]\n"
    "                       [--host door32|doorsys|dorinfo]\n"
    "      write a complete node: DIR (EXITINFO.BBS, DORINFO1.DEF) and DIR/system\n"
    "      (CONFIG.RA, MODEM.RA, LIMITS.RA, USERON.BBS, LANGUAGE.RA, ENGLISH.RAL);\n"
    "      prints the environment for the door as NAME=value lines; run the door in DIR\n"
    "      with them (a --remote node names COM1, or --com N, and its line\n"
    "      QUIV_COM<N>=listen:127.0.0.1:P, P 2323 unless --port, waits for a telnet caller);\n"
    "      --host: a Linux BBS host's node instead, DIR with only its DOOR32.SYS, DOOR.SYS\n"
    "      or DORINFO1.DEF (a remote DOOR32.SYS has -1 where the host writes its socket's\n"
    "      descriptor; the call comes on QUIV_COM1); run the door on that file\n"
    "  quivtool monitor PATH\n"
    "      attach to a running door's monitor socket (QUIV_MONITOR): its local screen on\n"
    "      this terminal, this keyboard as its local keyboard; Ctrl-] detaches\n"
    "  quivtool nodes DIR\n"
    "      list the monitor sockets in DIR: node, caller, minutes left, activity\n"
    "\n"
    "types: exitinfo config modem useron limits msginfo language, and dorinfo (dump only)\n"
    "values: numbers in decimal or 0x hex; strings as they stand or \"quoted\" with\n"
    "        \\\\, \\\", \\t, \\r, \\n and \\xNN; bytes as hex pairs (00 1F FF); bools true/false\n";

int Usage(std::string_view problem = {}) {
  // The length goes along because a string_view need not end in a NUL.
  if (!problem.empty()) std::fprintf(stderr, "quivtool: %.*s\n", static_cast<int>(problem.size()), problem.data());
  std::fputs(kUsageText.data(), stderr);
  return kUsage;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "quivtool: %s\n", message.c_str());
  return kFailed;
}

// Takes a type name or a path, looks only at what follows the last slash of either kind, and
// ignores case. The 12 characters are DORINFO, one character and .DEF, so DORINFO2.DEF is accepted
// and DORINFO10.DEF, with 13, is not.
bool IsDorInfo(std::string_view nameOrPath) {
  const std::size_t cut = nameOrPath.find_last_of("/\\");
  std::string base(cut == std::string_view::npos ? nameOrPath : nameOrPath.substr(cut + 1));
  for (char& c : base) c = quiv::AsciiUpper(c);
  return base == "DORINFO" || base == "DORINFO1.DEF" ||
         (base.size() == 12 && base.starts_with("DORINFO") && base.ends_with(".DEF"));
}

std::string TypeNames() {
  std::string out;
  for (const RecordType& t : quiv::RecordTypes) out += (out.empty() ? "" : ", ") + std::string(t.Name);
  // dorinfo is added by hand because it is a text file with its own reader and has no entry in
  // RecordTypes.
  return out + ", dorinfo";
}

// --- dump

int DumpDorInfo(const std::vector<std::uint8_t>& bytes) {
  quiv::DorInfoReader reader;
  // This drop file is read as lines of text and not by a field table, so it is fed to its own
  // reader whole. Lines count from 1.
  reader.Feed(bytes);
  for (int n = 1; n <= 4; ++n) std::printf("Line%d = %s\n", n, quiv::QuoteBytes(reader.Line(n)).c_str());
  std::printf("ComPortNumber = %u\n", reader.ComPortNumber());
  return kOk;
}

// A one-record file is shown as a single record whatever its length, with a note when the length
// is off. A file of many records is cut into whole records, and what is left over is only
// reported.
int DumpRecords(const RecordType& type, const std::vector<std::uint8_t>& bytes) {
  const std::size_t size = type.RecordSize;
  std::printf("# %s: %s, %zu bytes\n", std::string(type.FileName).c_str(), std::string(type.Title).c_str(),
              bytes.size());
  if (!type.ManyRecords) {
    // FormatRecord gets a full-sized record in either case: a short file leaves zeros at the end,
    // and a long one is copied only up to the record size.
    std::vector<std::uint8_t> record(size, 0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), size), record.begin());
    if (bytes.size() < size)
      std::printf("# shorter than the %zu bytes the door reads: the rest reads as zero\n", size);
    else if (bytes.size() > size)
      std::printf("# the door reads the first %zu bytes only\n", size);
    std::fputs(quiv::FormatRecord(record, type.Fields).c_str(), stdout);
    return kOk;
  }
  // Whole records only: with a record size of 100, a file of 250 bytes shows records 0 and 1 and
  // reports 50 bytes left over. A file shorter than one record shows none.
  const std::size_t count = bytes.size() / size;
  for (std::size_t i = 0; i < count; ++i) {
    std::printf("%s[record %zu]\n", i ? "\n" : "", i);
    std::fputs(quiv::FormatRecord(std::span(bytes).subspan(i * size, size), type.Fields).c_str(), stdout);
  }
  if (bytes.size() % size)
    std::printf("# %zu bytes after the last whole %zu-byte record are not a record\n", bytes.size() % size, size);
  return kOk;
}

// Checks the whole command line and settles the type before the file is opened. Wrong use returns
// the usage code, while a file that can't be read returns the failure code.
int Dump(const std::vector<std::string_view>& args) {
  std::optional<std::string_view> typeName;
  std::optional<std::string> file;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--type") {
      // Stepping i here also keeps the loop from taking the type for the file name.
      if (++i >= args.size()) return Usage("--type needs a type");
      typeName = args[i];
    } else if (args[i].starts_with("--")) {
      return Usage("dump: unknown option " + std::string(args[i]));
    } else if (!file) {
      file = std::string(args[i]);
    } else {
      return Usage("dump takes one file");
    }
  }
  if (!file) return Usage("dump needs a file");
  // The lookup takes a type name or a path, so --type simply stands in for the file's name and
  // wins over it.
  const std::string_view key = typeName ? *typeName : std::string_view(*file);
  const RecordType* type = quiv::FindRecordType(key);
  // Tried only when no record type matched. After --type the word must be exactly dorinfo in lower
  // case; a file name may be in either case.
  const bool dorInfo = !type && (typeName ? *typeName == "dorinfo" : IsDorInfo(*file));
  if (!type && !dorInfo) {
    if (typeName) return Usage("unknown type '" + std::string(*typeName) + "' (types: " + TypeNames() + ")");
    return Usage("cannot tell the type of " + *file + " from its name: give --type (" + TypeNames() + ")");
  }
  std::string error;
  const auto bytes = quivtool::ReadBytes(*file, error);
  if (!bytes) return Fail(error);
  // type isn't null on the second branch: with neither a type nor a dorinfo file, the function has
  // already returned.
  return dorInfo ? DumpDorInfo(*bytes) : DumpRecords(*type, *bytes);
}

// FIELD=VALUE pairs into a record, in order: kOk, or the exit code after the reason is printed.
int ApplyFields(const RecordType& type, std::span<std::uint8_t> record, const std::vector<std::string_view>& pairs) {
  for (std::string_view pair : pairs) {
    // Splits at the first equals sign, so a value may hold more of them: NAME=a=b sets NAME to
    // a=b. Nothing after the sign means an empty value.
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) return Usage("'" + std::string(pair) + "' is not FIELD=VALUE");
    const quiv::FieldText value{pair.substr(0, eq), std::string(pair.substr(eq + 1))};
    // One pair at a time, which keeps the order given and stops at the first fault. The pairs
    // before it are already in the record by then, so a caller must not write the record out
    // unless the result is kOk.
    const auto fault = quiv::SetFieldsFromText(record, type.Fields, {&value, 1});
    if (!fault) continue;
    // An empty Problem means the name wasn't found in the table; otherwise the field exists and
    // its value was refused.
    if (fault->Problem.empty())
      return Fail("no field '" + fault->Name + "' in " + std::string(type.Name) + " (quivtool fields " +
                  std::string(type.Name) + " lists them)");
    return Fail(fault->Name + ": " + fault->Problem);
  }
  return kOk;
}

// --- make

int Make(const std::vector<std::string_view>& args) {
  // The record is built and checked in memory, and OUT is touched only by the last step, so a bad
  // field or option leaves an existing file as it was.
  bool pattern = false, append = false;
  std::vector<std::string_view> rest;
  for (std::string_view a : args) {
    if (a == "--pattern") pattern = true;
    else if (a == "--append") append = true;
    else if (a.starts_with("--")) return Usage("make: unknown option " + std::string(a));
    else rest.push_back(a);
  }
  // From here on rest[0] is the type, rest[1] the output file, and whatever follows is FIELD=VALUE
  // pairs, possibly none.
  if (rest.size() < 2) return Usage("make needs a type and an output file");
  const RecordType* type = quiv::FindRecordType(rest[0]);
  if (!type) return Usage("unknown type '" + std::string(rest[0]) + "' (record types: " + TypeNames() + ")");
  std::vector<std::uint8_t> record(type->RecordSize, 0);
  // The pattern goes in before the fields, so the named fields get their values and the others
  // keep non-zero bytes. In the other order it would overwrite what was asked for.
  if (pattern)
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = quiv::PatternByte(i);
  if (const int code = ApplyFields(*type, record, {rest.begin() + 2, rest.end()}); code != kOk) return code;
  // A second record behind a one-record file would not be read, so the option is refused there.
  if (append && !type->ManyRecords)
    return Fail(std::string(type->FileName) + " holds one record: --append does not apply");
  std::string error;
  if (!quivtool::WriteBytes(std::string(rest[1]), record, append, error)) return Fail(error);
  return kOk;
}

// --- set

int Set(const std::vector<std::string_view>& args) {
  // Reads the whole file, changes one record in memory and writes the whole file back. A fault in
  // any pair returns before the write, so the file then stays unchanged.
  std::optional<std::string_view> typeName;
  long recordIndex = 0;
  std::vector<std::string_view> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--type") {
      if (++i >= args.size()) return Usage("--type needs a type");
      typeName = args[i];
    } else if (args[i] == "--record") {
      if (++i >= args.size()) return Usage("--record needs a number");
      const std::optional<long> n = ParseInt<long>(args[i]);
      // Text that isn't a number, a negative number and one above 65535 all end here, so the index
      // is never negative when it is turned into a size_t below.
      if (!n || *n < 0 || *n > 65535) return Usage("--record takes 0 to 65535");
      recordIndex = *n;
    } else if (args[i].starts_with("--")) {
      return Usage("set: unknown option " + std::string(args[i]));
    } else {
      rest.push_back(args[i]);
    }
  }
  if (rest.empty()) return Usage("set needs a file");
  const std::string file(rest[0]);
  const RecordType* type = quiv::FindRecordType(typeName ? *typeName : std::string_view(file));
  if (!type) return Usage("cannot tell the record type of " + file + ": give --type (" + TypeNames() + ")");
  // Record 0 is let through for a one-record file, since it means the same as leaving the option
  // out.
  if (recordIndex > 0 && !type->ManyRecords)
    return Fail(std::string(type->FileName) + " holds one record: --record does not apply");
  std::string error;
  auto bytes = quivtool::ReadBytes(file, error);
  if (!bytes) return Fail(error);
  // Record 2 of 100-byte records starts at byte 200, and the file must then hold at least 300.
  const std::size_t start = static_cast<std::size_t>(recordIndex) * type->RecordSize;
  // A file of many records isn't extended: a record that isn't there in full is an error. A
  // one-record file that is too short is filled with zeros instead, which matches how dump shows
  // it, and the user is told on stderr.
  if (bytes->size() < start + type->RecordSize) {
    if (type->ManyRecords) return Fail(file + " has no record " + std::to_string(recordIndex));
    std::fprintf(stderr, "quivtool: %s was %zu bytes: filled with zeros to the %zu of the record\n",
                 file.c_str(), bytes->size(), type->RecordSize);
    bytes->resize(type->RecordSize, 0);
  }
  // Taken after the resize, which may move the bytes and would leave an earlier span pointing at
  // freed memory. Everything outside the span is written back just as it was read.
  const auto record = std::span(*bytes).subspan(start, type->RecordSize);
  if (const int code = ApplyFields(*type, record, {rest.begin() + 1, rest.end()}); code != kOk) return code;
  if (!quivtool::WriteBytes(file, *bytes, false, error)) return Fail(error);
  return kOk;
}

// --- fields

int Fields(const std::vector<std::string_view>& args) {
  if (args.size() != 1) return Usage("fields needs one type");
  const RecordType* type = quiv::FindRecordType(args[0]);
  if (!type) return Usage("unknown type '" + std::string(args[0]) + "' (record types: " + TypeNames() + ")");
  std::printf("# %s: %s; %zu bytes per record\n", std::string(type->FileName).c_str(),
              std::string(type->Title).c_str(), type->RecordSize);
  // Prints the table itself, so no file is needed: offset, size, type and name, one field to a
  // line.
  for (const quiv::Field& f : type->Fields) {
    std::string kind(quiv::FieldTypeName(f.Type));
    // A Pascal string keeps its length in the first byte, so a field of 36 bytes holds at most 35
    // characters and is shown as string[35].
    if (f.Type == quiv::FieldType::PString) kind = "string[" + std::to_string(f.Size - 1) + "]";
    std::printf("%5u %4u  %-12s %s\n", f.Offset, f.Size, kind.c_str(), std::string(f.Name).c_str());
  }
  return kOk;
}

// --- sample-node

std::optional<long> NumberArg(std::string_view text, long lo, long hi) {
  const std::optional<long> v = ParseInt<long>(text);
  // Both limits are allowed values. Text that isn't a number and a number out of range look the
  // same to the caller, which prints one message for both.
  if (!v || *v < lo || *v > hi) return std::nullopt;
  return v;
}

int SampleNode(const std::vector<std::string_view>& args) {
  quivtool::SampleNodeOptions o;
  // Set by the first terminal option, which clears the default Ansi and Avatar settings; see
  // terminal below.
  bool terminalGiven = false;
  bool haveDir = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    // Takes the argument after the option and moves i on to it, so the main loop doesn't see it
    // again. A missing argument gives nullopt, just as a bad one does.
    auto value = [&](long lo, long hi) -> std::optional<long> {
      if (i + 1 >= args.size()) return std::nullopt;
      return NumberArg(args[++i], lo, hi);
    };
    auto terminal = [&] {
      // Only the first terminal option drops the defaults, so the options add up: --ansi alone
      // means ANSI without AVATAR, and --ansi --avatar means both.
      if (!terminalGiven) o.Ansi = o.Avatar = false;
      terminalGiven = true;
    };
    if (a == "--local") {
      o.Remote = false;
    } else if (a == "--remote") {
      o.Remote = true;
    } else if (a == "--ansi") {
      terminal();
      o.Ansi = true;
    } else if (a == "--avatar") {
      terminal();
      o.Avatar = true;
    } else if (a == "--plain") {
      terminal();
      // Clears again even if terminal() didn't: after --ansi --plain neither is left, while
      // --plain --ansi ends with ANSI on.
      o.Ansi = o.Avatar = false;
    } else if (a == "--single-node") {
      o.SingleNode = true;
    } else if (a == "--node") {
      const auto v = value(1, 255);
      if (!v) return Usage("--node takes a node number from 1 to 255");
      o.Node = static_cast<int>(*v);
    } else if (a == "--minutes") {
      const auto v = value(0, 65535);
      if (!v) return Usage("--minutes takes 0 to 65535");
      o.Minutes = static_cast<int>(*v);
    } else if (a == "--baud") {
      const auto v = value(1, 65535);
      if (!v) return Usage("--baud takes a speed from 1 to 65535 (the record holds a word)");
      // The range check above makes the cast to 16 bits exact; the same holds for --security.
      o.Baud = static_cast<std::uint16_t>(*v);
    } else if (a == "--com") {
      const auto v = value(1, 9);
      if (!v) return Usage("--com takes a COM port from 1 to 9");
      o.ComPort = static_cast<int>(*v);
    } else if (a == "--port") {
      const auto v = value(1, 65535);
      if (!v) return Usage("--port takes a TCP port from 1 to 65535");
      o.ListenPort = static_cast<int>(*v);
    } else if (a == "--security") {
      const auto v = value(0, 65535);
      if (!v) return Usage("--security takes 0 to 65535");
      o.Security = static_cast<std::uint16_t>(*v);
    } else if (a == "--name") {
      // The next argument is looked at through i + 1, and i moves only once the name is accepted.
      // The count must be tested first, since the other two tests index the argument.
      if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].size() > 35)
        return Usage("--name takes a name of 1 to 35 characters");
      o.Name = std::string(args[++i]);
    } else if (a == "--host") {
      static constexpr std::pair<std::string_view, quivtool::SampleHost> kHosts[] = {
          {"door32", quivtool::SampleHost::Door32},
          {"doorsys", quivtool::SampleHost::DoorSys},
          {"dorinfo", quivtool::SampleHost::DorInfo},
      };
      // A missing kind becomes an empty text, which matches no entry and so ends in the same
      // message as an unknown one.
      const std::string_view kind = i + 1 < args.size() ? args[++i] : std::string_view();
      const auto* found = std::ranges::find(kHosts, kind, &std::pair<std::string_view, quivtool::SampleHost>::first);
      if (found == std::end(kHosts)) return Usage("--host takes door32, doorsys or dorinfo");
      o.Host = found->second;
    } else if (a == "--drive") {
      // The order of the tests matters: the argument must exist and have one character before that
      // character is read. The cast is needed because isalpha is undefined for negative values
      // other than EOF, which a plain char above 127 may give.
      if (i + 1 >= args.size() || args[i + 1].size() != 1 || !std::isalpha(static_cast<unsigned char>(args[i + 1][0])))
        return Usage("--drive takes one letter");
      o.Drive = args[++i][0];
    } else if (a.starts_with("--")) {
      return Usage("sample-node: unknown option " + std::string(a));
    } else if (!haveDir) {
      o.Dir = std::string(a);
      haveDir = true;
    } else {
      return Usage("sample-node takes one directory");
    }
  }
  if (!haveDir) return Usage("sample-node needs a directory");
  // A host's node has no RemoteAccess files for these, and its door always runs on COM1.
  if (o.Host != quivtool::SampleHost::None && (o.SingleNode || o.Drive || o.ComPort != 1))
    return Usage("sample-node: --host writes only the drop file (no --single-node, --drive or --com)");
  std::vector<std::string> environment;
  std::string error;
  if (!quivtool::WriteSampleNode(o, environment, error)) return Fail(error);
  // Only these NAME=value lines go to standard output, and only after the node was written. Errors
  // go to stderr, so a script can read the output as it stands.
  for (const std::string& line : environment) std::printf("%s\n", line.c_str());
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before args is built: with only the program name, argv + 2 would lie beyond argv +
  // argc.
  if (argc < 2) return Usage();
  const std::string_view command = argv[1];
  const std::vector<std::string_view> args(argv + 2, argv + argc);
  // Each command gets the arguments after its own name, and its result becomes the exit code.
  if (command == "dump") return Dump(args);
  if (command == "make") return Make(args);
  if (command == "set") return Set(args);
  if (command == "fields") return Fields(args);
  if (command == "sample-node") return SampleNode(args);
  if (command == "monitor") return quivtool::MonitorCommand(args);
  if (command == "nodes") return quivtool::NodesCommand(args);
  // Help that was asked for goes to standard output with exit code 0, so it can be piped. The same
  // text after a mistake goes to stderr with code 2.
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsageText.data(), stdout);
    return kOk;
  }
  return Usage("unknown command '" + std::string(command) + "'");
}
