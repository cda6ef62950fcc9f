// DoorRoad: the door's one output road as the assembly builds it, once, in DoorState. The
// screen's stages (AVATAR capture, the caller's link, the local mirror: RunPiece) are
// composed with the text layer's filter and the input's abort keys and poll, each a value
// over the parts it works on; the door's channels reach it through OutputSlice::Road.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/input/key_parts.h"
#include "kit/term/output_road.h"
#include "kit/text/door_text_sink.h"
#include "kit/text/text_filter.h"

namespace quiv {

struct DoorState;

// The input's stage: a display's abort keys looked for between characters, the poll after a
// piece and a line's keys, on the parts a key poll works through.
struct KeyStage {
  KeyParts Parts;
  bool AbortKeysSet() const { return !Parts.Keys.AbortKeys.empty(); }
  bool DisplayAborted() const { return !Parts.Keys.AbortKeys.empty() && Parts.Keys.AbortKeys[0] == '\0'; }
  bool KeyAvailable();
  void CheckAbortKey();
};

class DoorRoad final : public OutputRoad {
 public:
  explicit DoorRoad(DoorState& s);
  void Piece(std::string_view piece) override;
  void Poll() override;
  std::uint8_t LineKey() override;
  FilterSwitches SwitchFilter(FilterSwitches on) override;
  std::string ReplaceMacroPairs(std::string text) override;

 private:
  KeyStage keys_;
  // The filter's stage: its effects through the door's text sink, which encodes on this
  // road's own parts.
  DoorTextSink textSink_;
  TextFilter filter_;
};

}  // namespace quiv
