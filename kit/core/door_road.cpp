#include "kit/core/door_road.h"

#include <utility>

#include "kit/core/door_state.h"
#include "kit/input/key_input.h"
#include "kit/term/road_of_a_piece.h"

namespace quiv {

bool KeyStage::KeyAvailable() { return quiv::KeyAvailable(Parts); }
void KeyStage::CheckAbortKey() { quiv::CheckAbortKey(Parts); }

DoorRoad::DoorRoad(DoorState& s)
    : OutputRoad(RoadParts{s.Mode, s.Records, s.Link, s.Term, s.Channels, s.Edges}),
      keys_{s.OwnKeys},
      textSink_(Parts, s.OwnTextActions, s.Language, s.Paths),
      filter_(s.Filter, s.Display, s.Mode, s.Records, s.Edges.CurrentAttr, s.Term.Mirror, textSink_) {}

void DoorRoad::Piece(std::string_view piece) {
  RunPiece(Parts, filter_, keys_, piece);
}

void DoorRoad::Poll() { keys_.KeyAvailable(); }

std::uint8_t DoorRoad::LineKey() {
  return GetEditKey(keys_.Parts).Char;
}

FilterSwitches DoorRoad::SwitchFilter(FilterSwitches on) {
  FilterSlice& f = filter_.Slice();
  return {std::exchange(f.BacktickCodesOn, on.BacktickCodes), std::exchange(f.TextMacrosOn, on.TextMacros)};
}

std::string DoorRoad::ReplaceMacroPairs(std::string text) { return filter_.ReplaceMacroPairs(std::move(text)); }

}  // namespace quiv
