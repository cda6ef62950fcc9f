// The door's TextSink: colour and cursor through the remote encoders (EncoderSink), the
// actions handed to the door's TextActions, and data from the prompts, the clock and the
// BBS's files. The door's assembly makes it beside the output it encodes for.
#pragma once

#include "kit/bbsfiles/call_slices.h"
#include "kit/res/res_slices.h"
#include "kit/text/encoder_sink.h"
#include "kit/text/text_actions.h"

namespace quiv {

class DoorTextSink final : public EncoderSink {
 public:
  // The call's records and the edges are the output's.
  DoorTextSink(const RoadParts& output, TextActions& actions, const LanguageSlice& language, const CallPaths& paths)
      : EncoderSink(output), actions_(actions), language_(language), paths_(paths) {}

  void WaitForEnter() override { actions_.WaitForEnter(); }
  void RingBell() override { actions_.RingBell(); }
  void PauseOneSecond() override { actions_.PauseOneSecond(); }
  void HangUp() override { actions_.HangUp(); }
  void ShowFile(std::string_view name, std::string_view abortKeys, std::uint8_t paging) override {
    actions_.ShowFile(name, abortKeys, paging);
  }
  void RunMacroCommand(std::string_view command) override { actions_.RunMacroCommand(command); }

  std::string Prompt(std::uint16_t number) override;
  std::string FormatDate(std::string_view date, std::uint8_t layout) override;
  std::string FlagString(std::uint8_t flags) override;
  std::string TimeNow() override;
  std::string DateNow() override;
  int DayOfWeek() override;
  std::optional<MsgInfoTotals> MessageTotals() override;
  std::optional<long> UserCount() override;
  std::string GroupName(GroupKind kind, std::uint16_t group) override;

 private:
  TextActions& actions_;
  const LanguageSlice& language_;
  const CallPaths& paths_;
};

}  // namespace quiv
