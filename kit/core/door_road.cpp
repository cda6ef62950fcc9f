#include "kit/core/door_road.h"

#include <utility>

#include "kit/core/door_state.h"
#include "kit/input/key_input.h"
#include "kit/term/road_of_a_piece.h"
#include "kit/text/filter.h"

namespace quiv {

namespace {

// The filter stage: backtick codes, then text macros.
struct TextFilterStage {
  DoorState& s;
  std::size_t PlainRun(std::string_view text) const { return FilterPlainRun(s, text); }
  std::string Char(std::uint8_t ch) { return FilterChar(s, ch); }
};

// A display's abort keys, looked for between characters.
struct AbortKeyStage {
  DoorState& s;
  bool AbortKeysSet() const { return !s.AbortKeys.empty(); }
  bool DisplayAborted() const { return !s.AbortKeys.empty() && s.AbortKeys[0] == '\0'; }
  bool KeyAvailable() { return quiv::KeyAvailable(s, s, s, s, s, s); }
  void CheckAbortKey() { quiv::CheckAbortKey(s, s, s, s, s, s); }
};

}  // namespace

DoorRoad::DoorRoad(DoorState& s) : OutputRoad(RoadParts{s, s, s, s, s, s}), s_(s) {}

void DoorRoad::Piece(std::string_view piece) {
  TextFilterStage filter{s_};
  AbortKeyStage keys{s_};
  RunPiece(Parts, filter, keys, piece);
}

void DoorRoad::Poll() { KeyAvailable(s_, s_, s_, s_, s_, s_); }

std::uint8_t DoorRoad::LineKey() { return GetEditKey(s_, s_, s_, s_, s_, s_).Char; }

FilterSwitches DoorRoad::SwitchFilter(FilterSwitches on) {
  return {std::exchange(s_.BacktickCodesOn, on.BacktickCodes), std::exchange(s_.TextMacrosOn, on.TextMacros)};
}

std::string DoorRoad::ReplaceMacroPairs(std::string text) { return quiv::ReplaceMacroPairs(s_, std::move(text)); }

}  // namespace quiv
