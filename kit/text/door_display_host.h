// The door's DisplayHost: a display file's bytes go out through the door's output, its keys
// come from the door's key input, and it waits on the door's link and clock. The door's
// assembly makes one over its parts; DisplaySlice::Out points to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/input/input_slices.h"
#include "kit/input/key_parts.h"
#include "kit/res/res_slices.h"
#include "kit/term/term_slices.h"
#include "kit/text/display_file.h"
#include "kit/text/text_slices.h"
#include "kit/util/door_edges.h"

namespace quiv {

class DoorDisplayHost final : public DisplayHost {
 public:
  DoorDisplayHost(OutputSlice& out, const KeyParts& input, const LanguageSlice& language)
      : out_(out), input_(input), language_(language) {}
  DoorDisplayHost(const DoorDisplayHost&) = delete;
  DoorDisplayHost& operator=(const DoorDisplayHost&) = delete;

  std::unique_ptr<DisplaySource> Open(const std::string& dosPath) override;
  void Write(std::string_view text) override;
  bool KeyAvailable() override;
  std::uint8_t GetKey() override;
  void FlushKeys() override;
  std::uint16_t FossilStatus() override;
  void WaitOutputDrained() override;
  void PurgeRemoteOutput() override;
  void Idle(int ms) override;
  std::string Prompt(std::uint16_t number) override;

 private:
  OutputSlice& out_;
  KeyParts input_;
  const LanguageSlice& language_;
};

}  // namespace quiv
