#include "platform/telnet_codec.h"

#include <array>
#include <cstddef>
#include <cstring>

// libtelnet.h uses size_t without including its header.
#include <libtelnet.h>

#include "base/key_codes.h"

namespace quiv::platform {
namespace {
// What we take part in; libtelnet refuses everything else (WONT/DONT) and, keeping the
// RFC 1143 state per option, never answers an answer, so negotiation cannot loop.
constexpr std::array<telnet_telopt_t, 4> kOptions{{
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},  // we echo; the caller must not
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},     // character at a time, no GA
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},  // 8-bit art both ways
    {-1, 0, 0},
}};

std::span<const std::uint8_t> Bytes(const char* p, std::size_t n) {
  return {reinterpret_cast<const std::uint8_t*>(p), n};
}
}  // namespace

TelnetCodec::TelnetCodec(TelnetSink& sink, TelnetRole role) : sink_(sink), role_(role) { Reset(); }

TelnetCodec::~TelnetCodec() {
  if (telnet_) telnet_free(telnet_);
}

void TelnetCodec::Reset() {
  if (telnet_) telnet_free(telnet_);
  telnet_ = telnet_init(kOptions.data(), &TelnetCodec::OnEvent, 0, this);
  skippingSb_ = false;
  compressed_ = false;
}

void TelnetCodec::Start() {
  if (role_ != TelnetRole::Announce || !telnet_) return;
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
}

void TelnetCodec::Feed(std::span<const std::uint8_t> in) {
  if (!telnet_ || in.empty()) return;
  telnet_recv(telnet_, reinterpret_cast<const char*>(in.data()), in.size());
  // libtelnet starts inflating the caller's bytes when it sees the compression marker,
  // although we never agreed to it; a fresh tracker is the only way to stop that.
  if (compressed_) Reset();
}

void TelnetCodec::Send(std::span<const std::uint8_t> data) {
  if (!telnet_ || data.empty()) return;
  if (heldCr_ && data.front() == '\n') {
    heldCr_ = false;
    Escaped(&kCr, 1);
  }
  Flush();
  if (binaryOut_) {
    Escaped(data.data(), data.size());
    return;
  }
  // NVT: CR LF is a line end and stays; any other CR is sent as CR NUL.
  static constexpr std::uint8_t kNul = 0;
  const std::uint8_t* const begin = data.data();
  const std::uint8_t* const end = begin + data.size();
  const std::uint8_t* start = begin;
  for (const std::uint8_t* cr = begin;
       (cr = static_cast<const std::uint8_t*>(std::memchr(cr, '\r', static_cast<std::size_t>(end - cr))));) {
    if (cr + 1 == end) {
      heldCr_ = true;
      break;
    }
    ++cr;
    if (*cr == '\n') continue;
    Escaped(start, static_cast<std::size_t>(cr - start));
    Escaped(&kNul, 1);
    start = cr;
  }
  const std::uint8_t* const last = end - (heldCr_ ? 1 : 0);
  if (start < last) Escaped(start, static_cast<std::size_t>(last - start));
}

// What libtelnet's telnet_send does with output we never compress (each run between IACs,
// then IAC IAC for each), found a block at a time instead of a byte at a time.
void TelnetCodec::Escaped(const std::uint8_t* data, std::size_t size) {
  if (compressed_) {
    telnet_send(telnet_, reinterpret_cast<const char*>(data), size);
    return;
  }
  static constexpr std::uint8_t kIacIac[2] = {0xFF, 0xFF};
  const std::uint8_t* const end = data + size;
  for (const std::uint8_t* iac;
       (iac = static_cast<const std::uint8_t*>(std::memchr(data, 0xFF, static_cast<std::size_t>(end - data))));) {
    if (iac != data) sink_.TelnetWire({data, static_cast<std::size_t>(iac - data)});
    sink_.TelnetWire(kIacIac);
    data = iac + 1;
  }
  if (data != end) sink_.TelnetWire({data, static_cast<std::size_t>(end - data)});
}

void TelnetCodec::Flush() {
  if (!telnet_ || !heldCr_) return;
  heldCr_ = false;
  static constexpr std::uint8_t kCrNul[2] = {'\r', 0};
  Escaped(kCrNul, binaryOut_ ? 1 : 2);
}

void TelnetCodec::SendBreak() {
  if (!telnet_) return;
  Flush();
  telnet_iac(telnet_, TELNET_BREAK);
}

void TelnetCodec::OnEvent(telnet_t*, telnet_event_t* ev, void* self) {
  static_cast<TelnetCodec*>(self)->Event(*ev);
}

void TelnetCodec::Event(telnet_event_t& ev) {
  switch (ev.type) {
    case TELNET_EV_DATA:
      if (!skippingSb_ && !compressed_) Data(Bytes(ev.data.buffer, ev.data.size));
      break;
    case TELNET_EV_SEND:  // replies and our own encoded output
      // Nothing inflated from a stream we never agreed to compress is answered either: a
      // few kilobytes must not turn into megabytes of replies.
      if (!compressed_) sink_.TelnetWire(Bytes(ev.data.buffer, ev.data.size));
      break;
    case TELNET_EV_IAC:  // commands without options: nothing to do but end a skip
      if (ev.iac.cmd == TELNET_SE) skippingSb_ = false;
      break;
    case TELNET_EV_DO:  // the caller takes (or no longer takes) our 8-bit output
    case TELNET_EV_DONT:
      if (ev.neg.telopt == TELNET_TELOPT_BINARY) binaryOut_ = ev.type == TELNET_EV_DO;
      break;
    case TELNET_EV_WILL:  // the caller sends (or no longer sends) 8-bit input
    case TELNET_EV_WONT:
      if (ev.neg.telopt == TELNET_TELOPT_BINARY) binaryIn_ = ev.type == TELNET_EV_WILL;
      break;
    case TELNET_EV_COMPRESS:
      if (ev.compress.state) compressed_ = true;
      break;
    case TELNET_EV_WARNING:
      // A subnegotiation longer than libtelnet's buffer drops it back to data mode in the
      // middle; the rest up to IAC SE is still subnegotiation and must not reach the door.
      // libtelnet 0.21 leaves errcode at 0, so the message is all there is to go by.
      if (ev.error.msg && std::strstr(ev.error.msg, "subnegotiation buffer")) skippingSb_ = true;
      break;
    default:  // subnegotiations, errors of the inflater: nothing for the door
      break;
  }
}

void TelnetCodec::Data(std::span<const std::uint8_t> data) {
  // CR NUL and CR LF arrive as CR; the CR itself goes on at once so a key is never held
  // back waiting for the byte after it.
  std::size_t start = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::uint8_t b = data[i];
    if (lastWasCr_ && (b == 0 || b == '\n')) {
      if (i > start) sink_.TelnetData(data.subspan(start, i - start));
      start = i + 1;
      lastWasCr_ = false;
      continue;
    }
    lastWasCr_ = b == '\r';
  }
  if (start < data.size()) sink_.TelnetData(data.subspan(start));
}

}  // namespace quiv::platform
