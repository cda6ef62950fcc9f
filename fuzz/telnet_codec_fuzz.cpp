// The telnet codec over whatever a caller may send. The first byte picks the role (bit 0)
// and the size of the pieces the rest arrives in (bits 1-7, 1 to 128 bytes). Checks that
// the door never gets more bytes than arrived, that answers stay in proportion to what
// was asked, and that our own text still comes out encoded whole afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/telnet_codec.h"

namespace {
struct Counter : quiv::platform::TelnetSink {
  void TelnetData(std::span<const std::uint8_t> d) override { data += d.size(); }
  void TelnetWire(std::span<const std::uint8_t> b) override { wire += b.size(); }
  std::size_t data = 0;
  std::size_t wire = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 1) return 0;
  using quiv::platform::TelnetRole;
  const TelnetRole role = (bytes[0] & 1) ? TelnetRole::Announce : TelnetRole::Answer;
  const std::size_t piece = (bytes[0] >> 1) + 1u;
  const std::span<const std::uint8_t> in(bytes + 1, size - 1);
  Counter c;
  quiv::platform::TelnetCodec codec(c, role);
  codec.Start();
  const std::size_t opening = c.wire;
  for (std::size_t i = 0; i < in.size(); i += piece) codec.Feed(in.subspan(i, std::min(piece, in.size() - i)));
  if (c.data > in.size()) std::abort();
  // Every answer is three bytes for a three-byte request at most.
  if (c.wire - opening > in.size()) std::abort();
  const std::size_t before = c.wire;
  codec.Send(in);
  codec.Flush();
  // IAC doubled or CR NUL: never more than twice the text, never less than it.
  if (c.wire - before < in.size() || c.wire - before > 2 * in.size()) std::abort();
  return 0;
}
