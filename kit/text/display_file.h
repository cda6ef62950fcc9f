// Display files: the variant that fits the caller's terminal, from four directories, sent
// in blocks through the output channel with more prompts and abort keys. Also the abort-key
// set that the output channel and the key input consult while a display runs.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "kit/bbsfiles/call_slices.h"
#include "kit/input/input_slices.h"
#include "kit/text/text_slices.h"

namespace quiv {

// Results of DisplayFile besides the abort key itself.
inline constexpr std::uint8_t kDisplayShown = 0;     // shown to its end
inline constexpr std::uint8_t kDisplayNotFound = 1;  // no such file, or nested too deep
inline constexpr std::uint8_t kDisplayStopped = 2;   // the caller answered the more prompt with Stop

// Displays opened from within displays (a file that shows itself) end here.
inline constexpr std::uint8_t kMaxDisplayDepth = 8;

// Shows display file name (a path, or a name whose variant for the caller is looked for in
// the four directories) through the door's display host (DisplaySlice::Out). A key of
// abortKeys (exact) pressed while it goes out stops it, the rest unsent, and is returned;
// else one of the results above. paging non-zero: a more prompt after each screen.
std::uint8_t DisplayFile(DisplaySlice& display, KeySlice& keys, const CallMode& mode, const CallPaths& paths,
                         const CallRecords& records, const HeldByte& attr, std::string_view name,
                         std::string_view abortKeys, std::uint8_t paging);
// DisplayFile for a menu: not paged, and no key typed while it goes out or waits to drain is
// dropped: a key pressed just as the end of the file reaches the caller stays to be read.
std::uint8_t DisplayMenuFile(DisplaySlice& display, KeySlice& keys, const CallMode& mode, const CallPaths& paths,
                             const CallRecords& records, const HeldByte& attr, std::string_view name,
                             std::string_view menuKeys);
// Sets the keys that stop the text being written (at most 255; empty: none), once the
// link has sent what went before.
void SetAbortKeys(DisplaySlice& display, KeySlice& keys, const CallMode& mode, std::string_view set);
// True when an abort key was pressed (it stays to be read); without abort keys, any key.
bool AbortKeyPressed(DisplaySlice& display, KeySlice& keys);
// Waits for an abort key, takes it, drops the output not yet sent and clears the keys.
std::uint8_t WaitAbortKey(DisplaySlice& display, KeySlice& keys, const CallMode& mode);

// An open display file: reads up to out.size() bytes, 0 at the end, -1 on a read error.
class DisplaySource {
 public:
  virtual ~DisplaySource() = default;
  virtual long Read(std::span<std::uint8_t> out) = 0;
};

// A display file held in memory (a host that shows text it already has, tests, fuzzing).
class MemoryDisplaySource final : public DisplaySource {
 public:
  explicit MemoryDisplaySource(std::string bytes) : bytes_(std::move(bytes)) {}
  long Read(std::span<std::uint8_t> out) override;

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

// A DOS file opened for a display (shared, read-only), its SAUCE record left out; null when
// it does not open.
std::unique_ptr<DisplaySource> OpenDosDisplaySource(const std::string& dosPath);

// What a display needs from the rest of the kit. The door's host (kit/text/door_display_host.h)
// opens DOS files and uses the output channel, key input and port; tests script it.
class DisplayHost {
 public:
  virtual ~DisplayHost() = default;
  virtual std::unique_ptr<DisplaySource> Open(const std::string& dosPath) = 0;  // null: failed
  virtual void Write(std::string_view text) = 0;  // one write to the output channel
  virtual bool KeyAvailable() = 0;
  virtual std::uint8_t GetKey() = 0;
  virtual void FlushKeys() = 0;
  // The port's status with what was written handed to the kernel first: an output that
  // has gone shows empty at once.
  virtual std::uint16_t FossilStatus() = 0;
  virtual void WaitOutputDrained() = 0;
  virtual void PurgeRemoteOutput() = 0;
  // Waits up to ms milliseconds (at most a tick), returning early when input arrives or
  // the output moves.
  virtual void Idle(int ms) = 0;
  virtual std::string Prompt(std::uint16_t number) = 0;
};

// The more prompt on its own, as a paged display shows it (language prompt 68, erased after):
// how the caller answered it.
enum class MoreAnswer : std::uint8_t { Continue, Stop, NonStop };
// The prompt is shown in its own colour and the text's colour attr is put back after it.
MoreAnswer AskMore(const HeldByte& attr, DisplayHost& host);
MoreAnswer AskMore(DisplaySlice& display, const HeldByte& attr);
// What becomes of keys typed while a display goes out: a menu keeps them (one may be the
// caller's choice); any other display drops them.
enum class TypeAhead : std::uint8_t { Drop, Keep };
// The display over its parts: the display running and the keys' abort set change; the call
// chooses the variant and gives the page length.
std::uint8_t DisplayFileWith(DisplaySlice& display, KeySlice& keys, const CallMode& mode, const CallPaths& paths,
                             const CallRecords& records, const HeldByte& attr, DisplayHost& host,
                             std::string_view name, std::string_view abortKeys, std::uint8_t paging,
                             TypeAhead typed = TypeAhead::Drop);
void SetAbortKeysWith(KeySlice& keys, const CallMode& mode, DisplayHost& host, std::string_view set);
bool AbortKeyPressedWith(KeySlice& keys, DisplayHost& host);
std::uint8_t WaitAbortKeyWith(KeySlice& keys, const CallMode& mode, DisplayHost& host);

}  // namespace quiv
