/*
 * Links the terminal output to the door's key input, abort keys and text filter. The output passes
 * only a TermState, which each call casts back to its DoorState. The one shared object keeps no
 * data of its own, so it can serve more than one door.
 */
#include "kit/core/kit_stages.h"

#include <utility>

#include "kit/core/door_state.h"
#include "kit/input/key_input.h"
#include "kit/input/watchdog.h"
#include "kit/text/filter.h"

namespace quiv {

namespace {
// Every TermState the output runs on is part of a DoorState.
DoorState& Whole(TermState& s) { return static_cast<DoorState&>(s); }
const DoorState& Whole(const TermState& s) { return static_cast<const DoorState&>(s); }

class Stages final : public OutputStages {
 public:
  // The quiv:: prefix matters: without it the name finds this member, which also accepts a
  // DoorState, and calls itself without end.
  bool KeyAvailable(TermState& s) override { return quiv::KeyAvailable(Whole(s)); }
  void CheckAbortKey(TermState& s) override { quiv::CheckAbortKey(Whole(s)); }
  bool AbortKeysSet(const TermState& s) override { return !Whole(s).AbortKeys.empty(); }
  bool DisplayAborted(const TermState& s) override {
    const std::string& keys = Whole(s).AbortKeys;
    return !keys.empty() && keys[0] == '\0';
  }
  std::uint8_t LineKey(TermState& s) override { return GetEditKey(Whole(s)).Char; }
  std::size_t FilterPlainRun(const TermState& s, std::string_view text) override {
    return quiv::FilterPlainRun(Whole(s), text);
  }
  std::string FilterChar(TermState& s, std::uint8_t ch) override { return quiv::FilterChar(Whole(s), ch); }
  std::string ReplaceMacroPairs(TermState& s, std::string text) override {
    return quiv::ReplaceMacroPairs(Whole(s), std::move(text));
  }
  // Returns the switches as they were, so passing the result to a second call restores them.
  FilterSwitches SwitchFilter(TermState& s, FilterSwitches on) override {
    DoorState& d = Whole(s);
    return {std::exchange(d.BacktickCodesOn, on.BacktickCodes), std::exchange(d.TextMacrosOn, on.TextMacros)};
  }
};
}  // namespace

OutputStages& KitStages() {
  static Stages stages;
  return stages;
}

}  // namespace quiv
