// The sysop terminal's key decoder over arbitrary bytes. The first byte is the pause in
// milliseconds after each of the others. Checks that the decoder never holds more than a
// sequence's worth of bytes, that a pause of 50 ms or more always settles what it holds,
// and that feeding the bytes whole or one pause at a time gives the same keys when the
// pause is short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/terminal_keys.h"

namespace {
std::vector<quiv::PcKey> Decode(const std::uint8_t* data, std::size_t size, int pause) {
  quiv::platform::TerminalKeyDecoder d;
  std::vector<quiv::PcKey> out;
  for (std::size_t i = 0; i < size; ++i) {
    d.Feed(data[i]);
    d.Elapsed(pause);
    if (pause >= quiv::platform::TerminalKeyDecoder::kEscTimeoutMs && d.Holding()) std::abort();
    while (auto k = d.Next()) out.push_back(*k);
  }
  d.Elapsed(quiv::platform::TerminalKeyDecoder::kEscTimeoutMs);
  if (d.Holding()) std::abort();
  while (auto k = d.Next()) out.push_back(*k);
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int pause = data[0] % 100;
  const auto keys = Decode(data + 1, size - 1, pause);
  if (keys.size() > size) std::abort();  // never more keys than bytes
  if (pause < quiv::platform::TerminalKeyDecoder::kEscTimeoutMs && Decode(data + 1, size - 1, 0) != keys)
    std::abort();
  return 0;
}
