#include "kit/core/door_road.h"

#include <utility>

#include "kit/core/door_state.h"
#include "kit/input/key_input.h"
#include "kit/term/road_of_a_piece.h"

namespace quiv {

namespace {

// A display's abort keys, looked for between characters.
struct AbortKeyStage {
  DoorState& s;
  bool AbortKeysSet() const { return !s.AbortKeys.empty(); }
  bool DisplayAborted() const { return !s.AbortKeys.empty() && s.AbortKeys[0] == '\0'; }
  bool KeyAvailable() { return quiv::KeyAvailable(s, s, s, s, s, s); }
  void CheckAbortKey() { quiv::CheckAbortKey(s, s, s, s, s, s); }
};

}  // namespace

DoorRoad::DoorRoad(DoorState& s)
    : OutputRoad(RoadParts{s, s, s, s, s, s}),
      s_(s),
      textSink_(Parts, s.OwnTextActions, s, s),
      filter_(s, s, s, s, s.CurrentAttr, s.Mirror, textSink_) {}

void DoorRoad::Piece(std::string_view piece) {
  AbortKeyStage keys{s_};
  RunPiece(Parts, filter_, keys, piece);
}

void DoorRoad::Poll() { KeyAvailable(s_, s_, s_, s_, s_, s_); }

std::uint8_t DoorRoad::LineKey() { return GetEditKey(s_, s_, s_, s_, s_, s_).Char; }

FilterSwitches DoorRoad::SwitchFilter(FilterSwitches on) {
  return {std::exchange(s_.BacktickCodesOn, on.BacktickCodes), std::exchange(s_.TextMacrosOn, on.TextMacros)};
}

std::string DoorRoad::ReplaceMacroPairs(std::string text) { return filter_.ReplaceMacroPairs(std::move(text)); }

}  // namespace quiv
