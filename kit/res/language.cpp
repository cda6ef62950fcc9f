#include "kit/res/language.h"

#include <array>

#include "kit/bbsfiles/language_layout.h"
#include "kit/util/idle.h"
#include "kit/res/door_log.h"
#include "kit/res/ral_file.h"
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

void Pause(ResState& s, LanguageDelay delay, int ms) {
  if (delay == nullptr) return PlainDelay(s, ms);
  RefreshConsole(s, true);
  delay(ms);
}

// Under a host that writes none of RemoteAccess's files the built-in texts are the normal
// case; only a LANGUAGE.RA the sysop has put there makes a missing .RAL file worth a word.
bool WarnAboutLanguage(ResState& s) {
  if (!s.LanguageWarnings) return false;
  if (!s.Host) return true;
  return OpenForReading(s.DropDir + "Language.Ra").IsOpen() || OpenForReading(s.SystemDir + "Language.Ra").IsOpen();
}
}  // namespace

bool FindLanguage(ResState& s, std::uint8_t language) {
  if (language == 0) return false;  // there is no record before the first
  platform::DosFile file = OpenForReading(s.DropDir + "Language.Ra");
  if (!file.IsOpen()) file = OpenForReading(s.SystemDir + "Language.Ra");
  if (!file.IsOpen()) return false;
  const long size = file.Size();
  const long offset = static_cast<long>(language - 1) * static_cast<long>(LanguageRecordSize);
  if (size < 0 || size - offset < static_cast<long>(LanguageRecordSize)) return false;
  LanguageRecImage record = s.LanguageRec;
  if (!file.Seek(offset) || file.Read(record.Bytes) != static_cast<long>(LanguageRecordSize)) return false;
  s.LanguageRec = record;
  file.Close();
  return CanOpen(GetPString(s.LanguageRec.Bytes, language::RalFileName));
}

void LoadLanguage(ResState& s, LanguageDelay delay) {
  if (GetByte(s.ExitInfo.Bytes, exitinfo::Language) == 0) SetByte(s.ExitInfo.Bytes, exitinfo::Language, 1);
  // The record's field holds 60 characters; the default name may be longer, and the file
  // we open must be the one named, not a cut-off cousin of it.
  std::string ralName;
  const bool warn = WarnAboutLanguage(s);
  bool found = FindLanguage(s, GetByte(s.ExitInfo.Bytes, exitinfo::Language));
  if (!found) {
    if (warn) {
      NoticeLine(s, "Unable to use requested .RAL file. Trying language 1.");
      Pause(s, delay, kWarningPauseMs);
    }
    found = FindLanguage(s, 1);
  }
  if (found) {
    ralName = GetPString(s.LanguageRec.Bytes, language::RalFileName);
  } else {
    if (warn) NoticeLine(s, "Unable to use language 1. Trying " + s.DefaultRalFile);
    SetByte(s.ExitInfo.Bytes, exitinfo::Language, 0);
    ralName = Trim(s.DefaultRalFile);
    SetPString(s.LanguageRec.Bytes, language::Name, "Default");
    SetPString(s.LanguageRec.Bytes, language::RalFileName, ralName);
    if (!CanOpen(ralName)) {
      if (warn) {
        NoticeLine(s, kNoRalWarning);
        Pause(s, delay, kWarningPauseMs);
        WriteLog(s, kNoRalWarning);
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
  s.RalFile = std::move(file);
  s.PromptCount = static_cast<std::uint16_t>(count[0] | (count[1] << 8));
}

namespace {
std::string Prompt(ResState& s, std::uint16_t number, bool colours) {
  if (s.PromptCount == 0 || !s.RalFile || !s.RalFile->IsOpen()) return ResolvePrompt(nullptr, 0, number, colours);
  DosFileSource source(*s.RalFile);
  return ResolvePrompt(&source, s.PromptCount, number, colours);
}
}  // namespace

std::string GetPrompt(ResState& s, std::uint16_t number) { return Prompt(s, number, s.PromptColours); }
std::string GetPlainPrompt(ResState& s, std::uint16_t number) { return Prompt(s, number, false); }

void CloseLanguage(ResState& s) {
  // Closed even when the file held no prompts, so no descriptor outlives the call.
  s.RalFile.reset();
  s.PromptCount = 0;
}

}  // namespace quiv
