// The real display host: DOS files, the output channel, the key input and the port.
#include <algorithm>
#include <limits>
#include <vector>

#include "kit/comm/fossil.h"
#include "kit/util/idle.h"
#include "kit/input/key_input.h"
#include "kit/res/language.h"
#include "kit/term/door_output.h"
#include "kit/text/display_file.h"
#include "kit/text/sauce.h"
#include "platform/dos_file.h"

namespace quiv {
namespace {

// Reads ahead in large pieces: the display takes the file 128 bytes at a time, and a
// system call for each of those would cost more than showing them.
// A SAUCE record at the end is not shown.
class DosDisplaySource final : public DisplaySource {
 public:
  // Sets the limit on what Read may hand out. A size of zero or less returns early with left_ at
  // its maximum, so that the file's own end stops the reading.
  explicit DosDisplaySource(platform::DosFile file) : file_(std::move(file)) {
    const long size = file_.Size();
    if (size <= 0) return;
    // The callback moves the file position and counts a short read as a failure. That is why the
    // position has to go back to 0 before the first Read.
    left_ = SaucePictureLength(static_cast<std::uint64_t>(size), [this](std::uint64_t at, std::span<std::uint8_t> out) {
      return file_.Seek(static_cast<long>(at)) && file_.Read(out) == static_cast<long>(out.size());
    });
    if (!file_.Seek(0)) left_ = std::numeric_limits<std::uint64_t>::max();  // read on as it stands
  }
  long Read(std::span<std::uint8_t> out) override {
    if (head_ == ahead_.size()) {
      ahead_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kReadAhead, left_)));
      if (ahead_.empty()) return 0;
      const long got = file_.Read(ahead_);
      if (got > 0) left_ -= static_cast<std::uint64_t>(got);
      ahead_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
      head_ = 0;
      if (got <= 0) return got;
    }
    const std::size_t n = std::min(out.size(), ahead_.size() - head_);
    std::copy_n(ahead_.begin() + static_cast<std::ptrdiff_t>(head_), n, out.begin());
    head_ += n;
    return static_cast<long>(n);
  }

 private:
  static constexpr std::size_t kReadAhead = 16 * 1024;
  platform::DosFile file_;
  std::uint64_t left_ = std::numeric_limits<std::uint64_t>::max();  // of the picture, not yet read
  std::vector<std::uint8_t> ahead_;
  std::size_t head_ = 0;
};

// Ties DisplayHost to one TextState, which it holds by reference and must not outlive. The
// functions below each build a host on the stack for a single call.
class DoorDisplayHost final : public DisplayHost {
 public:
  explicit DoorDisplayHost(TextState& s, bool keepKeys = false) : s_(s), keepKeys_(keepKeys) {}

  std::unique_ptr<DisplaySource> Open(const std::string& dosPath) override {
    auto file = platform::DosFile::Open(dosPath, platform::Access::Read, platform::Share::DenyWrite);
    // Null is an ordinary answer here: OpenVariant then goes on to its next extension or
    // directory.
    if (!file.IsOpen()) return nullptr;
    return std::make_unique<DosDisplaySource>(std::move(file));
  }
  // The quiv:: is needed here and below: inside the class the bare name finds the member, which
  // hides the free function.
  void Write(std::string_view text) override { quiv::Write(s_, text); }
  bool KeyAvailable() override { return quiv::KeyAvailable(s_); }
  std::uint8_t GetKey() override { return quiv::GetKey(s_); }
  void FlushKeys() override {
    // DisplayMenuFile leaves DisplayFileWith on its default of dropping type-ahead, so the flushes
    // still arrive here; keepKeys_ turns them into nothing.
    if (!keepKeys_) quiv::FlushKeys(s_);
  }
  std::uint16_t FossilStatus() override { return quiv::FossilOutputStatus(s_); }
  void WaitOutputDrained() override { quiv::WaitOutputDrained(s_); }
  void PurgeRemoteOutput() override { quiv::PurgeRemoteOutput(s_); }
  void Idle(int ms) override { IdleWait(s_, ms); }
  std::string Prompt(std::uint16_t number) override { return GetPrompt(s_, number); }

 private:
  TextState& s_;
  bool keepKeys_;
};

}  // namespace

std::uint8_t DisplayMenuFile(TextState& s, std::string_view name, std::string_view keys) {
  DoorDisplayHost host(s, true);
  // The one state serves as display, keys, mode, paths and records alike. Paging is 0, so this
  // display does not halt at a more prompt.
  return DisplayFileWith(s, s, s, s, s, s.CurrentAttr, host, name, keys, 0);
}

std::uint8_t DisplayFile(TextState& s, std::string_view name, std::string_view abortKeys,
                         std::uint8_t paging) {
  DoorDisplayHost host(s);
  return DisplayFileWith(s, s, s, s, s, s.CurrentAttr, host, name, abortKeys, paging);
}

MoreAnswer AskMore(TextState& s) {
  DoorDisplayHost host(s);
  return AskMore(s.CurrentAttr, host);
}

void SetAbortKeys(TextState& s, std::string_view keys) {
  DoorDisplayHost host(s);
  SetAbortKeysWith(s, s, host, keys);
}

// With a set armed, a look can use up input: a key outside the set is read and gone, while a
// matching one goes back to the front of its queue.
bool AbortKeyPressed(TextState& s) {
  DoorDisplayHost host(s);
  return AbortKeyPressedWith(s, host);
}

std::uint8_t WaitAbortKey(TextState& s) {
  DoorDisplayHost host(s);
  return WaitAbortKeyWith(s, s, host);
}

}  // namespace quiv
