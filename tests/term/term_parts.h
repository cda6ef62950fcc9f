// The terminal's parts for its tests, without the door: the call's mode and records, the
// link, the screen and output slices and the edges, over a road of the screen's own stages
// (AVATAR capture, the link, the local mirror) with no filter, no abort keys and no input
// poll; what the edges' events are told is recorded. CallerOnCom1 makes it an open remote
// call whose transmitted bytes land in `sent`.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "caller_driver.h"
#include "kit/term/door_output.h"
#include "kit/term/road_of_a_piece.h"
#include "platform/console.h"
#include "support/fake_clock.h"
#include "support/recording_events.h"

namespace quiv::testing {

// Every character passes the filter unchanged; no key ever waits.
struct PassFilter {
  std::size_t PlainRun(std::string_view text) const { return text.size(); }
  std::string Char(std::uint8_t ch) const { return std::string(1, static_cast<char>(ch)); }
};
struct NoKeys {
  bool DisplayAborted() const { return false; }
  bool AbortKeysSet() const { return false; }
  bool KeyAvailable() const { return false; }
  void CheckAbortKey() const {}
};

class BareRoad final : public OutputRoad {
 public:
  using OutputRoad::OutputRoad;
  void Piece(std::string_view piece) override {
    PassFilter filter;
    NoKeys keys;
    RunPiece(Parts, filter, keys, piece);
  }
  void Poll() override {}
  std::uint8_t LineKey() override { return '\r'; }
  FilterSwitches SwitchFilter(FilterSwitches on) override { return on; }
  std::string ReplaceMacroPairs(std::string text) override { return text; }
};

struct TermParts {
  TermParts() {
    edges.Events = &events;
    edges.UseClock(clock);
    out.Road = &road;
    out.Input = LocalInputChannel();
    out.Output = LocalOutputChannel();
  }
  TermParts(const TermParts&) = delete;
  TermParts& operator=(const TermParts&) = delete;

  void CallerOnCom1(std::string& sent) {
    link.Port = 0;
    link.Fossil = std::make_unique<CallerLink>(sent);
    mode.LocalMode = false;
    mode.DoorOpen = true;
    InstallDoorOutput(out);
  }

  CallMode mode;
  CallRecords records;
  LinkSlice link;
  ScreenSlice screen;
  OutputSlice out;
  DoorEdges edges;
  RecordingEvents events;
  FakeClock clock;
  BareRoad road{RoadParts{mode, records, link, screen, out, edges}};
};

}  // namespace quiv::testing
