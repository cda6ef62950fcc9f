#include "platform/fossil_link.h"
#include "platform/poller.h"
#include "support/fake_clock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace quiv::platform {
namespace {

// For the serial line: a pty moves its bytes in the kernel's own time.
SystemClock realClock;
Poller realPoller{realClock};

constexpr char IAC = '\xFF', DO = '\xFD', WILL = '\xFB', BRK = '\xF3';
constexpr char ECHO_ = '\x01', SGA = '\x03', BINARY = '\x00';

std::string S(std::initializer_list<char> bytes) { return std::string(bytes); }

// Everything waiting on the caller's side of the pair, without blocking.
std::string Drain(int fd, std::size_t most = SIZE_MAX) {
  std::string got;
  char buf[8192];
  while (got.size() < most) {
    const ssize_t n = recv(fd, buf, std::min(sizeof buf, most - got.size()), MSG_DONTWAIT);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}
// Whole byte strings compared, but a failure names the first difference instead of
// printing hundreds of kilobytes.
void ExpectSameBytes(const std::string& got, const std::string& want) {
  const auto diff = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  EXPECT_TRUE(got == want) << "got " << got.size() << " bytes, want " << want.size()
                           << ", first difference at " << (diff.first - got.begin());
}
void Put(int fd, const std::string& s) { ASSERT_EQ(send(fd, s.data(), s.size(), 0), ssize_t(s.size())); }

struct SocketLink : ::testing::Test {
  void Open(bool telnet = false, TelnetRole role = TelnetRole::Answer, int sendBuffer = 0) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv), 0);
    ours = sv[0];
    caller = sv[1];
    if (sendBuffer) setsockopt(ours, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    Attach(telnet, role);
  }
  // The link on our end of the pair, which it owns.
  void Attach(bool telnet = false, TelnetRole role = TelnetRole::Answer) {
    const int fd = ours;
    link = std::make_unique<FossilLink>(
        [fd, telnet, role](WaitNotice*) {
          return std::optional<LinkEnds>(OwnedSocket(fd, telnet ? std::optional(role) : std::nullopt));
        },
        poller);
    ASSERT_EQ(link->Init(), kFossilSignature);
  }
  // A TCP connection on loopback; callerBuffer: the caller's receive buffer (0: the
  // system's), sendBuffer: ours.
  void OpenTcp(int callerBuffer = 0, int sendBuffer = 0) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
    caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (callerBuffer) setsockopt(caller, SOL_SOCKET, SO_RCVBUF, &callerBuffer, sizeof callerBuffer);
    ASSERT_EQ(connect(caller, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ours = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    close(listener);
    ASSERT_GE(ours, 0);
    if (sendBuffer) setsockopt(ours, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    Attach();
  }
  void Send(const std::string& text) {
    for (char c : text) link->Transmit(static_cast<std::uint8_t>(c));
  }
  // One wait of the door: the pump sends what was gathered and takes what came.
  bool Wait() { return poller.Wait(0); }
  std::string ReceiveAll() {
    std::string got;
    for (Wait(); link->Status() & kStatusInputReady; Wait())
      while (link->Status() & kStatusInputReady) got.push_back(static_cast<char>(link->Receive()));
    return got;
  }
  ~SocketLink() override {
    link.reset();
    if (caller >= 0) close(caller);
  }
  testing::FakeClock time;
  Poller poller{time};
  std::unique_ptr<FossilLink> link;
  int ours = -1, caller = -1;
};

TEST_F(SocketLink, RawBytesBothWaysAtTheNextWait) {
  Open();
  Send(S({'a', IAC, '\r', '\0', 'z'}));
  EXPECT_TRUE(link->Status() & kStatusCarrier);
  EXPECT_EQ(Drain(caller), "");  // gathered, not yet written: a look writes nothing
  Wait();
  EXPECT_EQ(Drain(caller), S({'a', IAC, '\r', '\0', 'z'}));
  Put(caller, S({'k', IAC, '\r', '\n'}));
  EXPECT_EQ(ReceiveAll(), S({'k', IAC, '\r', '\n'}));
}

TEST_F(SocketLink, TelnetAnswersAndEncodes) {
  Open(true);
  EXPECT_EQ(Drain(caller), "");  // an answering link opens no negotiation
  Put(caller, S({'x', IAC, DO, ECHO_, IAC, IAC, '\r', '\0'}));
  EXPECT_EQ(ReceiveAll(), S({'x', IAC, '\r'}));
  Send(S({IAC, '\r', '\r', '\n'}));
  Wait();
  EXPECT_EQ(Drain(caller), S({IAC, WILL, ECHO_, IAC, IAC, '\r', '\0', '\r', '\n'}));
}

TEST_F(SocketLink, ListenerNegotiatesAtOnceAndBreakKeepsOrder) {
  Open(true, TelnetRole::Announce);
  EXPECT_EQ(Drain(caller), S({IAC, WILL, ECHO_, IAC, WILL, SGA, IAC, WILL, BINARY, IAC, DO, BINARY}));
  Send("ab");
  link->Break(true);
  link->Break(false);
  Send("c");
  Wait();
  EXPECT_EQ(Drain(caller), S({'a', 'b', IAC, BRK, 'c'}));
}

// Drained means sent: the kernel holds nothing it has not put on the wire. Whether the
// caller has read or acknowledged it is no reason to wait, so a drain after the last write
// returns without a single wait.
TEST_F(SocketLink, AnEmptyQueueDrainsWithoutAWait) {
  struct Row {
    const char* Name;
    bool Tcp;
  };
  for (const Row row : {Row{"a socketpair from the host", false}, Row{"TCP, the caller reads later", true}}) {
    SCOPED_TRACE(row.Name);
    row.Tcp ? OpenTcp() : Open();
    EXPECT_TRUE(link->Status() & kStatusOutputEmpty);
    Send("hello");
    EXPECT_FALSE(link->Status() & kStatusOutputEmpty) << "gathered, not yet written";
    time.Polls = 0;
    link->WaitOutputDrained();
    EXPECT_EQ(time.Polls, 0);
    EXPECT_TRUE(link->Status() & kStatusOutputEmpty);
    EXPECT_TRUE(link->Status() & kStatusCarrier);
    EXPECT_EQ(Drain(caller), "hello");
    link.reset();
    close(caller);
    caller = -1;
  }
}

// Bytes the kernel took but cannot send yet (the caller's window is full): the drain waits,
// and its waits are on the socket (POLLOUT, which the kernel gives once it has sent them
// all), a whole tick long, never a short timer that runs out.
TEST_F(SocketLink, ADrainOfUnsentBytesWakesOnTheSocket) {
  OpenTcp(4096, 1 << 20);
  const std::string sent(60000, 'u');
  Send(sent);
  Wait();
  ASSERT_FALSE(link->Status() & kStatusOutputEmpty) << "the caller's window holds only a few KiB";
  std::string got;
  time.Record = true;
  time.OnPoll = [&] { got += Drain(caller, 4096); };
  link->WaitOutputDrained();
  time.OnPoll = nullptr;
  EXPECT_TRUE(link->Status() & kStatusOutputEmpty);
  ASSERT_FALSE(time.Waits.empty());
  for (const auto& w : time.Waits) {
    EXPECT_EQ(w.TimeoutMs, kTickMs);
    const auto on = std::find_if(w.Fds.begin(), w.Fds.end(), [&](const pollfd& p) { return p.fd == ours; });
    ASSERT_NE(on, w.Fds.end());
    EXPECT_TRUE(on->events & POLLOUT);
  }
  got += Drain(caller);
  ExpectSameBytes(got, sent);
  // Sent: the socket writes as before (the wake-up option is put back).
  Send("next");
  Wait();
  EXPECT_EQ(Drain(caller), "next");
}

// Hanging up is the one wait for the caller's acknowledgement: the end goes after the text,
// and the wait is bounded.
TEST_F(SocketLink, AHangUpWaitsBoundedForTheAcknowledgement) {
  struct Row {
    const char* Name;
    bool Reads;
  };
  for (const Row row : {Row{"the caller reads", true}, Row{"the caller takes nothing", false}}) {
    SCOPED_TRACE(row.Name);
    time.Ms = 0;
    OpenTcp(4096, 1 << 20);
    const std::string sent(row.Reads ? 20000 : 60000, 'h');
    Send(sent);
    Wait();
    std::string got;
    if (row.Reads) time.OnPoll = [&] { got += Drain(caller); };
    link->SetDtr(false);
    time.OnPoll = nullptr;
    EXPECT_FALSE(link->Status() & kStatusCarrier);
    if (row.Reads) {
      EXPECT_LT(time.Ms, FossilLink::kHangupAckMs);
      got += Drain(caller);
      ExpectSameBytes(got, sent);
      char b;
      EXPECT_EQ(recv(caller, &b, 1, 0), 0) << "and then the end";
    } else {
      EXPECT_GE(time.Ms, FossilLink::kHangupAckMs);
      EXPECT_LT(time.Ms, FossilLink::kHangupAckMs + kTickMs + 1);
    }
    link.reset();
    close(caller);
    caller = -1;
  }
}

// The drains of the door (the end of a display, a key wait, an external program) cost
// nothing once the kernel has the bytes, not a tick after the last byte went.
TEST_F(SocketLink, ADrainAndAReleaseWriteWhatIsHeldWithoutAWait) {
  Open(true);
  Send("line\r");
  link->WaitOutputDrained();
  EXPECT_EQ(Drain(caller), std::string("line\r\0", 6));  // the held CR went too
  EXPECT_EQ(time.Ms, 0);
  Send("before a program");
  link->Deinit();
  EXPECT_EQ(Drain(caller), "before a program");
  EXPECT_EQ(time.Ms, 0);
}

TEST_F(SocketLink, CallerHangingUpIsCarrierLoss) {
  struct Row {
    const char* Name;
    bool Reset;
  };
  for (const Row row : {Row{"orderly close", false}, Row{"reset", true}}) {
    SCOPED_TRACE(row.Name);
    Open();
    Send("pending");
    if (row.Reset) {
      linger l{1, 0};
      setsockopt(caller, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    close(caller);
    caller = -1;
    Wait();
    EXPECT_FALSE(link->Status() & kStatusCarrier);
    Send("more");  // dropped, and no SIGPIPE
    link->WaitOutputDrained();
    EXPECT_EQ(time.Ms, 0);
    EXPECT_FALSE(link->Status() & kStatusCarrier);
    link.reset();
  }
}

TEST_F(SocketLink, LoweringDtrHangsUp) {
  Open();
  link->SetDtr(false);
  EXPECT_FALSE(link->Status() & kStatusCarrier);
  char b;
  EXPECT_EQ(recv(caller, &b, 1, 0), 0);
}

TEST_F(SocketLink, ReleasingKeepsTheConnectionForAnotherProgram) {
  Open();
  Send("before");
  link->Deinit();
  EXPECT_EQ(Drain(caller), "before");  // queued output went out first
  // The program run meanwhile uses the same descriptor.
  ASSERT_EQ(write(ours, "child", 5), 5);
  EXPECT_EQ(Drain(caller), "child");
  Put(caller, "k");
  Send("dropped");  // a released driver takes nothing
  Wait();
  EXPECT_FALSE(link->Status() & kStatusInputReady);  // released: we do not read
  EXPECT_TRUE(link->Status() & kStatusCarrier);
  ASSERT_EQ(link->Init(), kFossilSignature);
  EXPECT_EQ(ReceiveAll(), "k");
  Send("again");
  Wait();
  EXPECT_EQ(Drain(caller), "again");
}

TEST_F(SocketLink, PurgeDropsWhatIsNotYetWritten) {
  Open();
  Send("gone");
  link->PurgeOutput();
  Send("kept");
  Wait();
  EXPECT_EQ(Drain(caller), "kept");
}

TEST_F(SocketLink, PurgeInTheMiddleOfAWriteKeepsTelnetInStep) {
  // Every FF goes out as IAC IAC; the kernel takes only part of the first write, and the
  // leading bytes move where in a pair that part ends.
  for (const std::string lead : {"", "a"}) {
    SCOPED_TRACE("lead '" + lead + "'");
    Open(true, TelnetRole::Answer, 4096);
    Send(lead + std::string(8000, IAC));
    Wait();
    ASSERT_FALSE(link->LastStatus() & kStatusOutputEmpty);
    link->PurgeOutput();
    Send("z");
    std::string got;
    time.OnPoll = [&] { got += Drain(caller); };
    link->WaitOutputDrained();
    time.OnPoll = nullptr;
    got += Drain(caller);
    ASSERT_GT(got.size(), lead.size());
    ASSERT_EQ(got.substr(0, lead.size()), lead);
    const std::string pairs = got.substr(lead.size(), got.size() - lead.size() - 1);
    EXPECT_EQ(got.back(), 'z');
    EXPECT_EQ(pairs.size() % 2, 0u);  // whole IAC IAC pairs only
    EXPECT_EQ(pairs.find_first_not_of(IAC), std::string::npos);
    EXPECT_LT(pairs.size(), 16000u);  // and the rest was dropped
    link.reset();
    close(caller);
    caller = -1;
  }
}

TEST_F(SocketLink, ASlowCallerMakesUsWaitInOrder) {
  Open(true, TelnetRole::Answer, 4096);
  std::string sent, got;
  for (int i = 0; sent.size() < 300000; ++i)
    sent += "\x1B[1;3" + std::to_string(i % 8) + "mline " + std::to_string(i) + "\xFF\r\n";
  time.OnPoll = [&] { got += Drain(caller, 2048); };
  Send(sent);
  link->WaitOutputDrained();
  EXPECT_TRUE(link->Status() & kStatusOutputEmpty);
  got += Drain(caller);
  std::string want;
  for (char c : sent) {
    want.push_back(c);
    if (c == IAC) want.push_back(IAC);
  }
  ExpectSameBytes(got, want);
  EXPECT_TRUE(link->Status() & kStatusCarrier);
  // Every wait was a poll() that found the caller's side busy, not a spin: far fewer
  // looks than bytes.
  EXPECT_LT(time.Polls, int(want.size() / 1024));
}

TEST_F(SocketLink, ACallerWhoStopsReadingIsGivenUpAfterThirtySeconds) {
  enum class Way { Draining, Sending, Polling };
  struct Row {
    const char* Name;
    Way How;
  };
  for (const Row row : {Row{"draining", Way::Draining}, Row{"sending with a full queue", Way::Sending},
                        Row{"a wait every second", Way::Polling}}) {
    SCOPED_TRACE(row.Name);
    time.Ms = 0;
    Open(false, TelnetRole::Answer, 4096);
    const std::string big(200000, 'x');
    if (row.How == Way::Draining) {
      Send(big.substr(0, 10000));
      link->WaitOutputDrained();
    } else if (row.How == Way::Sending) {
      Send(big);
    } else {
      Send(big.substr(0, 10000));
      for (Wait(); (link->Status() & kStatusCarrier) && time.Ms < 60000; Wait()) time.Ms += 1000;
    }
    EXPECT_FALSE(link->LastStatus() & kStatusCarrier);
    EXPECT_GE(time.Ms, FossilLink::kStallMs);
    EXPECT_LT(time.Ms, FossilLink::kStallMs + 2000);
    link.reset();
    close(caller);
    caller = -1;
  }
}

TEST_F(SocketLink, AQuietSpellDoesNotCountAsAStall) {
  Open();
  Send("a");
  Wait();
  EXPECT_EQ(Drain(caller), "a");
  Wait();
  EXPECT_TRUE(link->Status() & kStatusOutputEmpty);
  time.Ms += 100000;  // nothing asked, nothing sent for a long time
  Send("b");
  Wait();
  EXPECT_TRUE(link->Status() & kStatusCarrier);
  EXPECT_EQ(Drain(caller), "b");
}

// The kit looks at the status several times per write statement: a look must cost nothing
// and touch nothing, or every look after new output is a system call.
TEST_F(SocketLink, AStatusLookNeverTouchesTheLine) {
  Open();
  Put(caller, "b");
  Send("x");
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(link->Status() & kStatusInputReady);
  EXPECT_EQ(Drain(caller), "");
  EXPECT_TRUE(Wait());
  EXPECT_EQ(Drain(caller), "x");
  ASSERT_TRUE(link->Status() & kStatusInputReady);
  EXPECT_EQ(link->Receive(), 'b');
  EXPECT_FALSE(Wait());
}

// Output is gathered into few writes: it goes when a few KiB wait, when its first byte is
// 2 ms old at the door's next turn (the input poll after a write), or at the next wait.
TEST_F(SocketLink, OutputGoesInGatheredWrites) {
  Open();
  const std::string piece(128, 'p');
  std::string sent;
  while (sent.size() < LinkCore::kGatherSize - piece.size()) {
    Send(piece);
    sent += piece;
  }
  EXPECT_EQ(Drain(caller), "");
  Send(piece);
  sent += piece;
  EXPECT_EQ(Drain(caller), sent);
  // The age is told by the door's turn, which reads the clock once for everything in it:
  // a send after a quiet spell reads it (the gathering starts), the sends behind it don't.
  Send("a");
  const int readings = time.MsReadings;
  time.Ms += 1;
  Send("b");
  EXPECT_EQ(time.MsReadings, readings);
  time.NowMs();
  link->Turn();
  EXPECT_EQ(Drain(caller), "") << "1 ms old";
  time.Ms += 1;
  Send("c");
  EXPECT_EQ(Drain(caller), "") << "2 ms old, but the sends have not read the clock";
  time.NowMs();
  link->Turn();
  EXPECT_EQ(Drain(caller), "abc");
  Send("d");
  link->Pause(0);
  EXPECT_EQ(Drain(caller), "d");
}

// A display's drain keeps the key that finds the output gone: the look the idle wait makes
// for the key must see that too, or the next status says "not empty" and the drain flushes
// the key as type-ahead.
TEST_F(SocketLink, TheKeyThatFindsTheOutputGoneSeesItGone) {
  Open();
  Send("shown");
  Wait();
  EXPECT_TRUE(link->Status() & kStatusOutputEmpty);  // written: the kernel has it all
  EXPECT_EQ(Drain(caller), "shown");
  Put(caller, "\r");
  EXPECT_TRUE(Wait());
  const std::uint16_t status = link->Status();
  EXPECT_TRUE(status & kStatusInputReady);
  EXPECT_TRUE(status & kStatusOutputEmpty);
}

// Every request for an option we refuse asks for an answer. A caller who sends them but
// takes no answers is read no further once those fill the backlog; taking them, it is read
// on. Without the bound the answers would pile up in memory for as long as it sends.
TEST_F(SocketLink, ACallerWhoTakesNoAnswersIsReadNoFurther) {
  Open(true, TelnetRole::Answer, 4096);
  Drain(caller);  // our own negotiation
  std::string requests;
  for (int i = 0; i < 1024; ++i) requests += S({IAC, DO, '\x63'});
  const std::size_t offered = 1000 * requests.size();  // 3 MB, three times the answers' room
  std::size_t sent = 0;
  for (int round = 0; round < 1000; ++round) {
    const ssize_t n = send(caller, requests.data(), requests.size(), MSG_DONTWAIT);
    if (n > 0) sent += static_cast<std::size_t>(n);
    Wait();
  }
  EXPECT_LT(sent, offered);
  int unread = 0;
  ASSERT_EQ(ioctl(ours, FIONREAD, &unread), 0);
  EXPECT_GT(unread, 0);
  std::size_t answers = 0;
  for (int round = 0; round < 100000 && unread > 0; ++round) {
    answers += Drain(caller).size();
    Wait();
    ASSERT_EQ(ioctl(ours, FIONREAD, &unread), 0);
  }
  EXPECT_EQ(unread, 0);
  EXPECT_TRUE(link->Status() & kStatusCarrier);
  answers += Drain(caller).size();
  EXPECT_GT(answers, 0u);
}

TEST_F(SocketLink, AFullReceiveQueueLeavesTheRestWithTheKernel) {
  Open();
  const std::string typed(FossilLink::kReceiveSize * 3, 'q');
  Put(caller, typed);
  for (int i = 0; i < 10; ++i) Wait();
  EXPECT_EQ(ReceiveAll(), typed);
}

// A fake for the modem lines of a pty, which has none.
struct FakeLines : ModemLines {
  explicit FakeLines(bool* carrier, std::string* log) : carrier_(carrier), log_(log) {}
  bool Carrier() override { return *carrier_; }
  void SetDtr(bool raise) override { *log_ += raise ? "dtr1 " : "dtr0 "; }
  void Break(bool on) override { *log_ += on ? "brk1 " : "brk0 "; }
  bool* carrier_;
  std::string* log_;
};

struct PtyLink : ::testing::Test {
  PtyLink() {
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    fcntl(master, F_SETFL, O_NONBLOCK);
  }
  ~PtyLink() override {
    link.reset();
    close(master);
    close(slave);
  }
  std::string FromDoor() {
    std::string got;
    char buf[256];
    for (int i = 0; i < 50 && got.empty(); ++i) {
      pollfd p{master, POLLIN, 0};
      poll(&p, 1, 100);
      ssize_t n;
      while ((n = read(master, buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }
  int master = -1, slave = -1;
  testing::FakeClock time;
  Poller poller{time};
  std::unique_ptr<FossilDriver> link;
};

TEST_F(PtyLink, SerialBackendIsRawEightBit) {
  const std::string name = ttyname(slave);
  setenv("QUIV_COM3", ("serial:" + name).c_str(), 1);
  link = MakeFossilDriver(2, realPoller);
  unsetenv("QUIV_COM3");
  ASSERT_EQ(link->Init(), kFossilSignature);
  // No output processing (LF stays LF), no input processing (CR stays CR), 8 bits through.
  for (char c : std::string("a\n\r\x80\xFF")) link->Transmit(static_cast<std::uint8_t>(c));
  link->WaitOutputDrained();
  EXPECT_EQ(FromDoor(), "a\n\r\x80\xFF");
  ASSERT_EQ(write(master, "\r\x03\xFE", 3), 3);
  std::string got;
  for (int i = 0; i < 50 && got.size() < 3; ++i) {
    if (link->Status() & kStatusInputReady)
      got.push_back(static_cast<char>(link->Receive()));
    else
      realPoller.Wait(10);
  }
  EXPECT_EQ(got, "\r\x03\xFE");
  EXPECT_TRUE(link->Status() & kStatusCarrier);  // a pty has no DCD: carrier stays
}

TEST_F(PtyLink, CarrierAndLinesThroughTheSeam) {
  bool carrier = true;
  std::string log;
  const int fd = slave;
  link = std::make_unique<FossilLink>([fd, &carrier, &log](WaitNotice*) {
    LinkEnds e;
    e.Kind = LinkKind::Serial;
    e.InFd = e.OutFd = fd;
    e.Lines = std::make_unique<FakeLines>(&carrier, &log);
    return std::optional<LinkEnds>(std::move(e));
  }, poller);
  ASSERT_EQ(link->Init(), kFossilSignature);
  EXPECT_TRUE(link->Status() & kStatusCarrier);
  link->Break(true);
  link->Break(false);
  link->Transmit('x');
  carrier = false;
  poller.Wait(0);
  EXPECT_FALSE(link->Status() & kStatusCarrier);
  link->WaitOutputDrained();  // at once: no carrier
  link->SetDtr(false);
  EXPECT_EQ(log, "brk1 brk0 dtr0 ");
}

}  // namespace
}  // namespace quiv::platform
