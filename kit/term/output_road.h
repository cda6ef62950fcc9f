// OutputRoad: the door's one output road, which the door's assembly builds once. A piece of
// a write statement (at most one channel buffer) goes through AVATAR capture, the filter
// (backtick codes, then text macros), then to the caller's link and the local mirror, in that
// order (RunPiece, kit/term/road_of_a_piece.h); after each statement's piece the input poll
// runs (type-ahead, hot keys, the watchdog). The filter and the key input belong to the
// layers above this one: the assembly composes them with this layer's stages and answers the
// calls below, each made once a piece, a statement or a key, never once a character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/bbsfiles/call_slices.h"
#include "kit/comm/link_slice.h"
#include "kit/term/term_slices.h"

namespace quiv {

// The filter's two stages, each on or off.
struct FilterSwitches {
  bool BacktickCodes = true;
  bool TextMacros = true;
};

// The parts of the door the road runs through below the filter; a drawing on both screens that
// lasts longer than one call (a field being edited, a window until it closes) keeps them too.
struct RoadParts {
  const CallMode& Mode;
  const CallRecords& Records;  // the status page (screen rows, AVATAR codes)
  LinkSlice& Link;
  ScreenSlice& Screen;
  OutputSlice& Out;
  DoorEdges& Edges;
};

class OutputRoad {
 public:
  explicit OutputRoad(RoadParts parts) : Parts(parts) {}
  virtual ~OutputRoad() = default;
  OutputRoad(const OutputRoad&) = delete;
  OutputRoad& operator=(const OutputRoad&) = delete;

  // One piece to both screens, through every stage.
  virtual void Piece(std::string_view piece) = 0;
  // The input poll after a statement's piece.
  virtual void Poll() = 0;
  // The next key of a line being read: its character, 0 for an extended key.
  virtual std::uint8_t LineKey() = 0;
  // Switches the filter's stages; what they were.
  virtual FilterSwitches SwitchFilter(FilterSwitches on) = 0;
  // The text with the filter's macro pairs replaced by what they stand for (unchanged with
  // the macros off), to measure a piece to be centred.
  virtual std::string ReplaceMacroPairs(std::string text) = 0;

  RoadParts Parts;
};

}  // namespace quiv
