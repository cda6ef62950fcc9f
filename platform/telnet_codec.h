// TelnetCodec: the telnet protocol as a pure core over libtelnet, the field's standard
// codec. Bytes from the caller go in through Feed and come out as data for the door (IAC
// commands stripped, subnegotiations skipped, CR NUL and CR LF as CR) and as replies for
// the wire; bytes for the caller go in through Send and come out with IAC doubled (and a
// bare CR as CR NUL outside binary mode). It does no I/O. It sits in platform/ because
// the two telnet backends (an inherited socket and the listener) are platform code and
// platform/ may not include the kit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct telnet_t;
union telnet_event_t;

namespace quiv::platform {

class TelnetSink {
 public:
  virtual ~TelnetSink() = default;
  virtual void TelnetData(std::span<const std::uint8_t> data) = 0;   // for the door
  virtual void TelnetWire(std::span<const std::uint8_t> bytes) = 0;  // for the caller
};

// Announce: we open the negotiation (WILL ECHO, WILL SGA, binary both ways), as a door
// listening on its own socket must. Answer: we only answer what the other side asks, as
// on a socket whose host negotiated already.
enum class TelnetRole { Announce, Answer };

class TelnetCodec {
 public:
  TelnetCodec(TelnetSink& sink, TelnetRole role);
  ~TelnetCodec();
  TelnetCodec(const TelnetCodec&) = delete;
  TelnetCodec& operator=(const TelnetCodec&) = delete;

  // Sends our opening negotiation (Announce only).
  void Start();
  void Feed(std::span<const std::uint8_t> in);
  // A CR at the very end is held until the next byte shows whether it starts a CR LF, so
  // a line end split between two calls is not sent as CR NUL LF. Flush lets it go.
  void Send(std::span<const std::uint8_t> data);
  void Flush();
  bool Holding() const { return heldCr_; }
  void SendBreak();  // IAC BRK

  bool BinaryOut() const { return binaryOut_; }
  bool BinaryIn() const { return binaryIn_; }

 private:
  static void OnEvent(telnet_t* t, telnet_event_t* ev, void* self);
  void Event(telnet_event_t& ev);
  void Data(std::span<const std::uint8_t> data);
  void Escaped(const std::uint8_t* data, std::size_t size);
  void Reset();

  TelnetSink& sink_;
  TelnetRole role_;
  telnet_t* telnet_ = nullptr;
  bool binaryOut_ = false;
  bool binaryIn_ = false;
  bool heldCr_ = false;     // a CR sent to us last, not yet encoded
  bool lastWasCr_ = false;   // a CR was delivered; a NUL or LF right after it is dropped
  bool skippingSb_ = false;  // an over-long subnegotiation: drop bytes until IAC SE
  bool compressed_ = false;  // the caller switched on compression we never agreed to
};

}  // namespace quiv::platform
