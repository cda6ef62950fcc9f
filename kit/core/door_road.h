// DoorRoad: the door's one output road as the assembly builds it, once, in DoorState. The
// screen's stages (AVATAR capture, the caller's link, the local mirror: RunPiece) are
// composed with the text layer's filter and the input's abort keys and poll; the door's
// channels reach it through OutputSlice::Road.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/term/output_road.h"
#include "kit/text/door_text_sink.h"
#include "kit/text/text_filter.h"

namespace quiv {

struct DoorState;

class DoorRoad final : public OutputRoad {
 public:
  explicit DoorRoad(DoorState& s);
  void Piece(std::string_view piece) override;
  void Poll() override;
  std::uint8_t LineKey() override;
  FilterSwitches SwitchFilter(FilterSwitches on) override;
  std::string ReplaceMacroPairs(std::string text) override;

 private:
  DoorState& s_;
  // The filter's stage: its effects through the door's text sink, which encodes on this
  // road's own parts.
  DoorTextSink textSink_;
  TextFilter filter_;
};

}  // namespace quiv
