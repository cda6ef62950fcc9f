#include "kit/text/display_file.h"

#include <algorithm>
#include <array>

#include "base/cp437_case.h"
#include "base/key_codes.h"
#include "base/scoped_count.h"
#include "kit/bbsfiles/call_slices.h"
#include "kit/bbsfiles/language_layout.h"
#include "kit/input/input_slices.h"
#include "kit/text/page_counter.h"
#include "kit/text/text_slices.h"
#include "kit/util/program_end.h"
#include "kit/util/strings.h"

namespace quiv {
namespace {

constexpr std::size_t kBlockSize = 128;
constexpr std::size_t kMorePromptWidth = 80;
constexpr std::uint16_t kMorePromptNumber = 68;
// Answer keys continue, stop, non-stop; a separator; then the text shown.
constexpr std::string_view kBuiltInMorePrompt = "YN= Continue? [Yes/no/=]";
constexpr std::size_t kAnswerKeys = 3;
constexpr std::size_t kMorePromptTextStart = 4;
constexpr std::uint16_t kCarrierAndEmpty = 0x4080;
constexpr std::uint16_t kCarrierOnly = 0x0080;
constexpr int kDiskReadError = 100;
// A key wakes the wait at once, and so does the link when the output it holds has gone: a
// wait is a whole tick that something else ends.
constexpr int kKeyWaitMs = 55;

bool HasPathPart(std::string_view name) { return name.find_first_of("\\/.") != std::string_view::npos; }

std::unique_ptr<DisplaySource> Try(DisplayHost& host, const std::string& dir, std::string_view name,
                                   std::string_view ext) {
  return host.Open(dir + std::string(name) + std::string(ext));
}

// The variant for this caller from the four directories. In the first one a .RIP (RIP
// caller) or .ASC (plain caller) file takes the place of one found before it, but only when
// it exists: a failed try never loses the file already found.
std::unique_ptr<DisplaySource> OpenVariant(const CallMode& mode, const CallPaths& paths, const CallRecords& records,
                                           DisplayHost& host, std::string_view name) {
  if (HasPathPart(name)) return host.Open(std::string(name));
  const std::array<std::string, 4> dirs{
      AddBackslash(GetPString(records.LanguageRec.Span(), language::TextPath)),
      paths.HomeDir,
      std::string(),
      AddBackslash(GetPString(records.Config.Span(), config::TextPath)),
  };
  const bool rip = GetBool(records.ExitInfo.Span(), exitinfo::RipMode);
  const bool plain = mode.Terminal.Plain();
  for (std::size_t i = 0; i < dirs.size(); ++i) {
    const std::string& dir = dirs[i];
    const bool first = i == 0;
    std::unique_ptr<DisplaySource> file = Try(host, dir, name, ".QVF");
    if (first && rip) {
      if (auto f = Try(host, dir, name, ".RIP")) file = std::move(f);
    }
    if (!file && mode.Terminal.Avatar) file = Try(host, dir, name, ".AVT");
    if (!file && mode.Terminal.Ansi) file = Try(host, dir, name, ".ANS");
    if (first && plain) {
      if (auto f = Try(host, dir, name, ".ASC")) file = std::move(f);
    } else if (!file) {
      file = Try(host, dir, name, ".ASC");
    }
    if (file) return file;
  }
  return host.Open(std::string(name));
}

// A prompt too short to hold its three answer keys and separator would accept no key or
// erase a negative width; the built-in one stands in for it.
std::string MorePrompt(DisplayHost& host) {
  std::string prompt = host.Prompt(kMorePromptNumber);
  if (prompt.size() > kMorePromptWidth) prompt.resize(kMorePromptWidth);
  if (prompt.size() < kMorePromptTextStart) prompt = kBuiltInMorePrompt;
  return prompt;
}

// Shows the more prompt, reads an answer and erases the prompt again.
MoreAnswer RunMorePrompt(const HeldByte& attr, DisplayHost& host, const std::string& prompt) {
  const std::uint8_t saved = attr;
  host.Write("`A7:");
  host.Write(std::string_view(prompt).substr(kMorePromptTextStart));
  const std::string keys = UpCaseStr(std::string_view(prompt).substr(0, kAnswerKeys));
  char up = 0;
  for (;;) {
    const std::uint8_t key = host.GetKey();
    if (key == 0) {  // an extended key is no answer
      host.GetKey();
      continue;
    }
    up = key == kEnter ? keys[0] : Cp437Upper(static_cast<char>(key));
    if (keys.find(up) != std::string::npos) break;
  }
  host.Write("`A" + IntToStr(saved) + ":");
  std::string erase;
  for (std::size_t i = kMorePromptTextStart; i < prompt.size(); ++i) erase += "\b \b";
  host.Write(erase);
  if (up == keys[0]) return MoreAnswer::Continue;
  if (up == keys[1]) return MoreAnswer::Stop;
  return MoreAnswer::NonStop;
}

// Reads the next block into block (its room kept from one block to the next); a read
// error ends the door like any failed disk read.
void ReadBlock(DisplaySource& file, std::string& block) {
  block.resize(kBlockSize);
  const long got = file.Read({reinterpret_cast<std::uint8_t*>(block.data()), block.size()});
  if (got < 0) RunTimeError(kDiskReadError);
  block.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
}

}  // namespace

MoreAnswer AskMore(const HeldByte& attr, DisplayHost& host) { return RunMorePrompt(attr, host, MorePrompt(host)); }

long MemoryDisplaySource::Read(std::span<std::uint8_t> out) {
  const std::size_t n = std::min(out.size(), bytes_.size() - pos_);
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), n, out.begin());
  pos_ += n;
  return static_cast<long>(n);
}

void SetAbortKeysWith(KeySlice& keys, const CallMode& mode, DisplayHost& host, std::string_view set) {
  keys.AbortKeys = Cut255(std::string(set));
  if (!mode.LocalMode) host.WaitOutputDrained();
}

bool AbortKeyPressedWith(KeySlice& keys, DisplayHost& host) {
  if (keys.AbortKeys.empty()) return host.KeyAvailable();
  if (keys.AbortKeys[0] == '\0') return true;
  if (!host.KeyAvailable()) return false;
  const std::uint8_t key = host.GetKey();
  if (key == 0) {
    host.GetKey();
    return false;
  }
  if (keys.AbortKeys.find(static_cast<char>(key)) == std::string::npos) return false;
  // Put back where it came from, so that the next key read returns it.
  std::string& queue = keys.LastKeyLocal ? keys.LocalKeys : keys.RemoteKeys;
  queue.insert(queue.begin(), static_cast<char>(key));
  return true;
}

std::uint8_t WaitAbortKeyWith(KeySlice& keys, const CallMode& mode, DisplayHost& host) {
  while (!AbortKeyPressedWith(keys, host)) host.Idle(kKeyWaitMs);
  const std::uint8_t key = host.GetKey();
  if (!mode.LocalMode) host.PurgeRemoteOutput();
  keys.AbortKeys.clear();
  return key;
}

std::uint8_t DisplayFileWith(DisplaySlice& display, KeySlice& keys, const CallMode& mode, const CallPaths& paths,
                             const CallRecords& records, const HeldByte& attr, DisplayHost& host,
                             std::string_view name, std::string_view abortKeys, std::uint8_t paging,
                             TypeAhead typed) {
  // A display file that shows itself (directly or in a ring) stops nesting here.
  if (display.DisplayDepth >= kMaxDisplayDepth) return kDisplayNotFound;
  const ScopedCount depth(display.DisplayDepth);  // displays in progress, nested ones included
  const bool outermost = !display.DisplayActive;
  display.DisplayActive = true;
  display.DisplayPaging = paging;

  std::unique_ptr<DisplaySource> file = OpenVariant(mode, paths, records, host, name);
  if (!file) {
    display.DisplayActive = !outermost;
    return kDisplayNotFound;
  }
  const std::string prompt = MorePrompt(host);
  if (outermost) SetAbortKeysWith(keys, mode, host, abortKeys);

  // A page of 0 or 1 rows holds no text before its prompt: such a screen is not paged.
  const int pageLength = GetWord(records.ExitInfo.Span(), exitinfo::ScreenLength);
  bool paged = paging != 0 && pageLength >= 2;
  const bool watchAbort = !abortKeys.empty();
  PageCounter counter;
  std::string block;
  bool atEnd = false;
  for (;;) {
    if (block.empty()) {
      if (atEnd) break;
    }
    if (watchAbort && AbortKeyPressedWith(keys, host)) break;
    if (block.empty()) {
      ReadBlock(*file, block);
      if (block.empty()) {
        atEnd = true;
        continue;
      }
    }
    if (!paged) {
      host.Write(block);
      block.clear();
      continue;
    }
    const std::size_t n = counter.Count(block, pageLength);
    if (n > 0) host.Write(std::string_view(block).substr(0, n));
    block.erase(0, n);
    if (!counter.PageFull(pageLength)) continue;
    switch (RunMorePrompt(attr, host, prompt)) {
      case MoreAnswer::Continue:
        counter.Row = 1;
        break;
      case MoreAnswer::NonStop:
        paged = false;
        break;
      case MoreAnswer::Stop:
        file.reset();
        if (outermost) {
          keys.AbortKeys.clear();
          display.DisplayActive = false;
        }
        return kDisplayStopped;
    }
  }
  file.reset();

  std::uint8_t result = kDisplayShown;
  if (!outermost) return result;
  if (watchAbort && AbortKeyPressedWith(keys, host)) result = WaitAbortKeyWith(keys, mode, host);
  // Once an abort key has been taken the set is empty, and "any key" would count as an
  // abort key; so the drain and its abort test only watch a set still armed.
  const bool armed = watchAbort && !keys.AbortKeys.empty();
  // Without abort keys, what came while the text was still going out is type-ahead and goes
  // as it comes; what the look that finds it gone brings stays: that can be the caller's
  // answer to the end of the text. The first look writes what is gathered and finds an
  // output that has gone at once: no wait after the last byte.
  const bool drop = typed == TypeAhead::Drop;
  const bool asItComes = !watchAbort;
  if (asItComes && drop) host.FlushKeys();
  while ((host.FossilStatus() & kCarrierAndEmpty) == kCarrierOnly) {
    if (armed && AbortKeyPressedWith(keys, host)) break;
    if (asItComes && drop) host.FlushKeys();
    host.Idle(kKeyWaitMs);
  }
  if (armed && AbortKeyPressedWith(keys, host)) result = WaitAbortKeyWith(keys, mode, host);
  SetAbortKeysWith(keys, mode, host, {});
  if (!asItComes && drop) host.FlushKeys();
  display.DisplayActive = false;
  return result;
}

}  // namespace quiv
