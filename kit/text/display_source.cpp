// Display files from DOS paths, and the displays through the door's own host.
#include <algorithm>
#include <limits>
#include <vector>

#include "kit/bbsfiles/call_slices.h"
#include "kit/input/input_slices.h"
#include "kit/text/display_file.h"
#include "kit/text/sauce.h"
#include "kit/text/text_slices.h"
#include "platform/dos_file.h"

namespace quiv {
namespace {

// Reads ahead in large pieces: the display takes the file 128 bytes at a time, and a
// system call for each of those would cost more than showing them.
// A SAUCE record at the end is not shown.
class DosDisplaySource final : public DisplaySource {
 public:
  explicit DosDisplaySource(platform::DosFile file) : file_(std::move(file)) {
    const long size = file_.Size();
    if (size <= 0) return;
    left_ = SaucePictureLength(static_cast<std::uint64_t>(size), [this](std::uint64_t at, std::span<std::uint8_t> out) {
      return file_.Seek(static_cast<long>(at)) && file_.Read(out) == static_cast<long>(out.size());
    });
    if (!file_.Seek(0)) left_ = std::numeric_limits<std::uint64_t>::max();  // read on as it stands
  }
  // Serves from ahead_ and goes to the file only when that is used up. A call does not join two
  // fills, so it may return less than asked: a fill of 16384 bytes gives 128 blocks of 128, a last
  // one of 3616 gives 28 blocks and then 32 bytes.
  long Read(std::span<std::uint8_t> out) override {
    if (head_ == ahead_.size()) {
      // Capping the fill at left_ keeps the bytes after the picture out of the buffer: a picture
      // of 20000 bytes is asked for as 16384 and then 3616.
      ahead_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kReadAhead, left_)));
      if (ahead_.empty()) return 0;
      const long got = file_.Read(ahead_);
      if (got > 0) left_ -= static_cast<std::uint64_t>(got);
      ahead_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
      head_ = 0;
      // A negative count goes out unchanged, because ReadBlock tells a disk error from the end of
      // the file by its sign.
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

}  // namespace

std::unique_ptr<DisplaySource> OpenDosDisplaySource(const std::string& dosPath) {
  auto file = platform::DosFile::Open(dosPath, platform::Access::Read, platform::Share::DenyWrite);
  if (!file.IsOpen()) return nullptr;
  return std::make_unique<DosDisplaySource>(std::move(file));
}

std::uint8_t DisplayMenuFile(DisplaySlice& display, KeySlice& keys, const CallMode& mode, const CallPaths& paths,
                             const CallRecords& records, const HeldByte& attr, std::string_view name,
                             std::string_view menuKeys) {
  // Out is dereferenced without a test, here and in the functions below, so it must be set before
  // a call to any of them.
  return DisplayFileWith(display, keys, mode, paths, records, attr, *display.Out, name, menuKeys, 0,
                         TypeAhead::Keep);
}

std::uint8_t DisplayFile(DisplaySlice& display, KeySlice& keys, const CallMode& mode, const CallPaths& paths,
                         const CallRecords& records, const HeldByte& attr, std::string_view name,
                         std::string_view abortKeys, std::uint8_t paging) {
  // With typed left at Drop, the drain that ends an outermost display flushes keys: before and
  // during the wait when abortKeys is empty, after it otherwise.
  return DisplayFileWith(display, keys, mode, paths, records, attr, *display.Out, name, abortKeys, paging);
}

MoreAnswer AskMore(DisplaySlice& display, const HeldByte& attr) { return AskMore(attr, *display.Out); }

void SetAbortKeys(DisplaySlice& display, KeySlice& keys, const CallMode& mode, std::string_view set) {
  SetAbortKeysWith(keys, mode, *display.Out, set);
}

bool AbortKeyPressed(DisplaySlice& display, KeySlice& keys) { return AbortKeyPressedWith(keys, *display.Out); }

// The set is empty afterwards, and AbortKeyPressed then answers to any key, so a caller that wants
// certain keys again has to set them anew.
std::uint8_t WaitAbortKey(DisplaySlice& display, KeySlice& keys, const CallMode& mode) {
  return WaitAbortKeyWith(keys, mode, *display.Out);
}

}  // namespace quiv
