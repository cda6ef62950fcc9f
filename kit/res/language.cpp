#include "kit/res/language.h"

#include <array>

#include "kit/bbsfiles/call_slices.h"
#include "kit/bbsfiles/language_layout.h"
#include "kit/hostmode/host_slice.h"
#include "kit/res/ral_file.h"
#include "kit/res/res_slices.h"
#include "kit/util/door_edges.h"
#include "kit/util/idle.h"
#include "kit/util/program_end.h"
#include "kit/util/strings.h"
#include "platform/dos_file.h"
#include "platform/poller.h"

namespace quiv {

namespace {
constexpr int kWarningPauseMs = 1000;
constexpr int kDosReadError = 100;
constexpr std::string_view kNoRalWarning = "WARNING: Unable to open any .RAL file. Some text may be suppressed!";

// Read-only, other programs kept from writing: the BBS's language files while we use them.
platform::DosFile OpenForReading(std::string_view path) {
  return platform::DosFile::Open(path, platform::Access::Read, platform::Share::DenyWrite);
}

bool CanOpen(std::string_view path) { return !path.empty() && OpenForReading(path).IsOpen(); }

class DosFileSource final : public RalSource {
 public:
  explicit DosFileSource(platform::DosFile& file) : file_(file) {}
  bool ReadAt(std::uint32_t offset, std::span<std::uint8_t> out) override {
    if (!file_.Seek(static_cast<long>(offset))) return false;
    return file_.Read(out) == static_cast<long>(out.size());
  }
  std::optional<std::uint32_t> Size() override {
    const long size = file_.Size();
    if (size < 0) return std::nullopt;
    return static_cast<std::uint32_t>(size);
  }

 private:
  platform::DosFile& file_;
};

void Pause(DoorEdges& edges, LanguageDelay delay, int ms) {
  if (delay == nullptr) return PlainDelay(edges, ms);
  RefreshConsole(edges, true);
  delay(ms);
}

// Under a host that writes none of RemoteAccess's files the built-in texts are the normal
// case; only a LANGUAGE.RA the sysop has put there makes a missing .RAL file worth a word.
bool WarnAboutLanguage(const LanguageSlice& language, const CallPaths& paths, const HostSlice& host) {
  if (!language.LanguageWarnings) return false;
  if (!host.Host) return true;
  return OpenForReading(paths.DropDir + "Language.Ra").IsOpen() ||
         OpenForReading(paths.SystemDir + "Language.Ra").IsOpen();
}
}  // namespace

bool FindLanguage(const CallPaths& paths, CallRecords& records, std::uint8_t language) {
  if (language == 0) return false;  // there is no record before the first
  platform::DosFile file = OpenForReading(paths.DropDir + "Language.Ra");
  if (!file.IsOpen()) file = OpenForReading(paths.SystemDir + "Language.Ra");
  if (!file.IsOpen()) return false;
  const long size = file.Size();
  const long offset = static_cast<long>(language - 1) * static_cast<long>(LanguageRecordSize);
  if (size < 0 || size - offset < static_cast<long>(LanguageRecordSize)) return false;
  LanguageRecImage record = records.LanguageRec;
  if (!file.Seek(offset) || file.Read(record.Bytes) != static_cast<long>(LanguageRecordSize)) return false;
  records.LanguageRec = record;
  file.Close();
  return CanOpen(GetPString(records.LanguageRec.Bytes, language::RalFileName));
}

void LoadLanguage(LanguageSlice& language, DoorEdges& edges, const CallPaths& paths, CallRecords& records,
                  const HostSlice& host, LanguageDelay delay) {
  ExitInfoImage& exitInfo = records.ExitInfo;
  if (GetByte(exitInfo.Bytes, exitinfo::Language) == 0) SetByte(exitInfo.Bytes, exitinfo::Language, 1);
  // The record's field holds 60 characters; the default name may be longer, and the file
  // we open must be the one named, not a cut-off cousin of it.
  std::string ralName;
  const bool warn = WarnAboutLanguage(language, paths, host);
  bool found = FindLanguage(paths, records, GetByte(exitInfo.Bytes, exitinfo::Language));
  if (!found) {
    if (warn) {
      NoticeLine(edges, "Unable to use requested .RAL file. Trying language 1.");
      Pause(edges, delay, kWarningPauseMs);
    }
    found = FindLanguage(paths, records, 1);
  }
  if (found) {
    ralName = GetPString(records.LanguageRec.Bytes, language::RalFileName);
  } else {
    if (warn) NoticeLine(edges, "Unable to use language 1. Trying " + language.DefaultRalFile);
    SetByte(exitInfo.Bytes, exitinfo::Language, 0);
    ralName = Trim(language.DefaultRalFile);
    SetPString(records.LanguageRec.Bytes, language::Name, "Default");
    SetPString(records.LanguageRec.Bytes, language::RalFileName, ralName);
    if (!CanOpen(ralName)) {
      if (warn) {
        NoticeLine(edges, kNoRalWarning);
        Pause(edges, delay, kWarningPauseMs);
        // Through the door's events, like the notices: the language needs no log of its own.
        edges.Events->LogLine(kNoRalWarning);
      }
      return;
    }
  }
  if (ralName.empty()) return;

  // The file was there a moment ago; losing it now leaves the call without its texts,
  // which the kit treats as a fatal file error.
  auto file = std::make_unique<platform::DosFile>(OpenForReading(ralName));
  if (!file->IsOpen()) RunTimeError(file->Error() != 0 ? file->Error() : platform::kDosFileNotFound);
  std::array<std::uint8_t, 2> count{};
  if (file->Read(count) != static_cast<long>(count.size())) RunTimeError(kDosReadError);
  language.RalFile = std::move(file);
  language.PromptCount = static_cast<std::uint16_t>(count[0] | (count[1] << 8));
}

namespace {
std::string Prompt(const LanguageSlice& language, std::uint16_t number, bool colours) {
  if (language.PromptCount == 0 || !language.RalFile || !language.RalFile->IsOpen())
    return ResolvePrompt(nullptr, 0, number, colours);
  DosFileSource source(*language.RalFile);
  return ResolvePrompt(&source, language.PromptCount, number, colours);
}
}  // namespace

std::string GetPrompt(const LanguageSlice& language, std::uint16_t number) {
  return Prompt(language, number, language.PromptColours);
}
std::string GetPlainPrompt(const LanguageSlice& language, std::uint16_t number) {
  return Prompt(language, number, false);
}

void CloseLanguage(LanguageSlice& language) {
  // Closed even when the file held no prompts, so no descriptor outlives the call.
  language.RalFile.reset();
  language.PromptCount = 0;
}

}  // namespace quiv
