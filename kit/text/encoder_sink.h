// EncoderSink: the colour and cursor half of TextSink carried out by the remote encoders on
// the output road's parts (the local screen changes in step). The door's sink (kit/text/door_text_sink.h)
// and the fuzz sink build on it and supply the rest.
#pragma once

#include "kit/term/output_road.h"
#include "kit/text/text_sink.h"

namespace quiv {

class EncoderSink : public TextSink {
 public:
  explicit EncoderSink(const RoadParts& output) : out_(output) {}

  void SendAttribute() override;
  void SetTextColour(std::uint8_t colour) override;
  void SetTextBackground(std::uint8_t colour) override;
  void SetHighVideo() override;
  void SetLowVideo() override;
  void MoveCursor(std::uint8_t column, std::uint8_t row) override;
  void ClearEol() override;
  void ClearScreen() override;
  void RepeatChar(std::uint8_t ch, std::uint8_t count) override;
  int CursorColumn() override;
  int CursorRow() override;

 protected:
  RoadParts out_;
};

}  // namespace quiv
