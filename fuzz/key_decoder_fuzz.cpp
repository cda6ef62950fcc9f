// The caller's key decoder over arbitrary bytes. The first byte sets the gap between the
// others: milliseconds passed (low 7 bits) and empty polls (byte / 2). Checks that no byte
// adds more than the longest translation, and that gaps short of both limits change nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kit/input/key_decoder.h"

namespace {
std::string Decode(const std::uint8_t* data, std::size_t size, unsigned ms, int polls) {
  quiv::KeyDecoder d;
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    const std::size_t before = out.size();
    d.Feed(data[i], out);
    if (out.size() - before > quiv::KeyDecoder::kLongestTranslation) std::abort();
    for (int p = 0; p < polls; ++p) d.NothingReady();
    d.Elapsed(ms, out);
    if (out.size() - before > quiv::KeyDecoder::kLongestTranslation) std::abort();
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const unsigned ms = data[0] & 0x7F;
  const int polls = data[0] / 2;
  const std::string gapped = Decode(data + 1, size - 1, ms, polls);
  if (ms < quiv::KeyDecoder::kLoneEscMs && polls < quiv::KeyDecoder::kZeroPolls &&
      gapped != Decode(data + 1, size - 1, 0, 0))
    std::abort();
  return 0;
}
