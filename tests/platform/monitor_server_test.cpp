/*
 * Runs a monitor server against clients living in the same thread: a client connects and sends a
 * one-byte hello, the poller gives the server its turn, and the client then reads the answer line,
 * screen frames or nothing at all. Since one thread plays both sides, a server that blocked would
 * hang the test. Other tests cover the socket file: where it may be created, what may be replaced,
 * and when it is removed.
 */
#include "platform/monitor_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/poller.h"
#include "support/fake_clock.h"

namespace quiv::platform {
namespace {

// The clients are this thread's own sockets: what they wrote is there before the door
// looks, so its waits look without sleeping.
testing::FakeClock fakeClock;
Poller poller{fakeClock};

TEST(MonitorPath, StarNBecomesTheNodeNumber) {
  struct Row {
    std::string_view Pattern;
    int Node;
    std::string_view Want;
  };
  // The letter counts in either case and each occurrence is replaced, so "/tmp/a*N-*N" with node 7
  // gives "/tmp/a7-7". A star without the letter after it is left as it stands.
  const Row rows[] = {
      {"/run/velto/node*N.sock", 3, "/run/velto/node3.sock"},
      {"/run/velto/*n/mon", 12, "/run/velto/12/mon"},
      {"/tmp/fixed.sock", 5, "/tmp/fixed.sock"},
      {"/tmp/a*N-*N", 7, "/tmp/a7-7"},
      {"/tmp/star*", 2, "/tmp/star*"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Pattern);
    EXPECT_EQ(MonitorPathFor(row.Pattern, row.Node), row.Want);
  }
}

// Gives each test a directory of its own. mkdtemp creates it with mode 0700, so it already meets
// the server's demand that nobody else can write there; tests that want a refusal spoil it
// themselves.
class MonitorServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to the literal, because mkdtemp writes the chosen name over the
    // X's.
    char tmpl[] = "/tmp/quiv-monitor-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/node5.sock";
  }
  void TearDown() override {
    // The server goes first, so that it removes its socket while the directory still exists.
    server_.reset();
    std::filesystem::remove_all(dir_);
  }

  void Open() {
    std::string error;
    server_ = MonitorServer::Open(path_, 5, poller, error);
    ASSERT_TRUE(server_) << error;
  }

  // A client as quivtool is one: connected, hello sent.
  int Connect(std::uint8_t hello) {
    // Zeroed, so the path copied without its terminator still ends in a null byte.
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path_.data(), path_.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The kernel completes the connection as soon as it is queued on the listening socket, and the
    // hello waits in the buffer. Neither needs the server to run, which is why Connect can return
    // before any Pump.
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::write(fd, &hello, 1), 1);
    return fd;
  }

  // Lets the door's idle poll take what came (bounded; a few looks, never a sleep).
  void Pump(int rounds = 4) {
    for (int i = 0; i < rounds; ++i) poller.Wait(5);
  }

  // Reads byte by byte so that whatever follows the newline stays in the socket for the next
  // reader. If no answer comes within two seconds, or the peer closes, it returns what it has, and
  // the caller's comparison fails instead of hanging.
  static std::string ReadLine(int fd) {
    std::string line;
    char c;
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 2000) > 0 && ::read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  static MonitorCells Screen(std::uint8_t fill) {
    MonitorCells c;
    c.fill(fill);
    return c;
  }

  std::string dir_, path_;
  std::unique_ptr<MonitorServer> server_;
};

TEST_F(MonitorServerTest, OneMonitorSeesTheScreenAndTypesKeys) {
  Open();
  struct stat st{};
  ASSERT_EQ(::lstat(path_.c_str(), &st), 0);
  // The mode lets only the owner connect.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const int fd = Connect(kMonitorHelloAttach);
  Pump();
  EXPECT_EQ(ReadLine(fd), "OK node 5");
  ASSERT_TRUE(server_->Attached());

  const MonitorCells screen = Screen(0x41);
  server_->Publish(screen, 7, 9);
  MonitorFrameDecoder dec;
  // A stream read may end in the middle of a frame, so pieces are fed to the decoder until it
  // reports a finished one. The assertion on n ends the loop if the server closes the connection
  // first.
  while (dec.TakeFrames() == 0) {
    std::uint8_t buf[8192];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ASSERT_GT(n, 0);
    dec.Feed({buf, static_cast<std::size_t>(n)});
  }
  EXPECT_EQ(dec.Cells(), screen);
  EXPECT_EQ(dec.CursorX(), 7);

  // A key is two bytes on the wire, hence the 4 written for two keys. The first has a zero
  // character byte, which must arrive as part of a key and not be dropped.
  const std::string keys = EncodeMonitorKey({0, 0x23}) + EncodeMonitorKey({'x', 0});
  ASSERT_EQ(::write(fd, keys.data(), keys.size()), 4);
  Pump();
  EXPECT_EQ(server_->ReadKey(), (PcKey{0, 0x23}));
  EXPECT_EQ(server_->ReadKey(), (PcKey{'x', 0}));
  EXPECT_FALSE(server_->KeyWaiting());

  ::close(fd);  // vanishes: the door carries on without it
  Pump();
  // Publishing after the client has closed must not kill the process with SIGPIPE.
  server_->Publish(Screen(0x42), 1, 1);
  EXPECT_FALSE(server_->Attached());
}

TEST_F(MonitorServerTest, ASecondMonitorIsRefusedAndAQueryDoesNotTakeTheSlot) {
  Open();
  server_->SetInfoSource([] { return std::string("Joe Caller\t42\tReading mail"); });
  const int first = Connect(kMonitorHelloAttach);
  Pump();
  EXPECT_EQ(ReadLine(first), "OK node 5");
  // Three more clients queue up while the first holds the slot, and one Pump has to answer them
  // all.
  const int second = Connect(kMonitorHelloAttach);
  const int query = Connect(kMonitorHelloQuery);
  const int junk = Connect('?');
  Pump();
  EXPECT_EQ(ReadLine(second), "NO refused: node 5 already has a monitor attached");
  // The info text, tabs included, is placed between the node number and the monitor's state; it
  // says "monitored" because the first client is still attached.
  EXPECT_EQ(ReadLine(query), "OK node 5\tJoe Caller\t42\tReading mail\tmonitored");
  EXPECT_EQ(ReadLine(junk), "NO unknown request");
  EXPECT_TRUE(server_->Attached());
  for (int fd : {first, second, query, junk}) ::close(fd);
}

TEST_F(MonitorServerTest, AKeyFloodIsBoundedAndThePartnerStaysAttached) {
  Open();
  const int fd = Connect(kMonitorHelloAttach);
  Pump();
  ReadLine(fd);
  std::string flood;
  // 5000 keys of two bytes and the odd one make 10001 bytes. They must fit the socket buffer
  // whole, as nothing reads while this thread writes.
  for (int i = 0; i < 5000; ++i) flood += EncodeMonitorKey({'k', 0});
  flood += "z";  // half a key at the end waits for its other half
  ASSERT_EQ(::write(fd, flood.data(), flood.size()), static_cast<ssize_t>(flood.size()));
  Pump();
  std::size_t got = 0;
  while (server_->ReadKey()) ++got;
  // The exact count is left open: keys over the limit may be lost, but some must get through.
  EXPECT_LE(got, MonitorServer::kKeyQueueMax);
  EXPECT_GT(got, 0u);
  EXPECT_TRUE(server_->Attached());
  ::close(fd);
}

TEST_F(MonitorServerTest, AMonitorThatStopsReadingNeverBlocksPublish) {
  Open();
  const int fd = Connect(kMonitorHelloAttach);
  Pump();
  // Never read: the socket fills, publishing goes on at once, changes are coalesced.
  for (int i = 0; i < 2000; ++i) server_->Publish(Screen(static_cast<std::uint8_t>(i)), 1, 1);
  EXPECT_TRUE(server_->Attached());
  ::close(fd);
}

TEST_F(MonitorServerTest, UnsafePlacesAreRefusedWithAReason) {
  struct Row {
    std::string_view Name;
    std::function<void(const std::string& dir, const std::string& path)> Make;
    std::string_view Error;
    // What is at the path afterwards: whatever was in the way stays as it was.
    std::filesystem::file_type Kept = std::filesystem::file_type::not_found;
  };
  using std::filesystem::file_type;
  // Each Make spoils a fresh directory in one way. Mode 01777 shows that the sticky bit does not
  // make up for write permission given to others.
  const Row rows[] = {
      {"directory writable by others", [](const std::string& d, const std::string&) { ::chmod(d.c_str(), 01777); },
       "is writable by others"},
      {"directory writable by its group", [](const std::string& d, const std::string&) { ::chmod(d.c_str(), 0770); },
       "is writable by others"},
      {"a file in the way", [](const std::string&, const std::string& p) { std::ofstream(p) << "keep me"; },
       "exists and is not a socket", file_type::regular},
      {"a symlink in the way", [](const std::string& d, const std::string& p) {
         std::ofstream(d + "/target") << "keep me";
         std::filesystem::create_symlink(d + "/target", p);
       }, "exists and is not a socket", file_type::symlink},
      {"a symlink to a socket in the way", [](const std::string& d, const std::string& p) {
         // Bound and closed, this leaves a stale socket file, which by itself would be replaced.
         // Reached through a symlink it must be refused, so the check has to look at the link and
         // not at its target.
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         const std::string other = d + "/other.sock";
         std::memcpy(addr.sun_path, other.c_str(), other.size() + 1);
         ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
         ::close(fd);
         std::filesystem::create_symlink(other, p);
       }, "exists and is not a socket", file_type::symlink},
      {"a dangling symlink in the way", [](const std::string& d, const std::string& p) {
         std::filesystem::create_symlink(d + "/nowhere.sock", p);
       }, "exists and is not a socket", file_type::symlink},
      {"a FIFO in the way", [](const std::string&, const std::string& p) { ::mkfifo(p.c_str(), 0600); },
       "exists and is not a socket", file_type::fifo},
      {"a directory in the way", [](const std::string&, const std::string& p) { std::filesystem::create_directory(p); },
       "exists and is not a socket", file_type::directory},
      {"no such directory", [](const std::string& d, const std::string&) { std::filesystem::remove_all(d); },
       "No such file or directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // The fixture prepares one directory per test, but each row needs an unspoilt one. The calls
    // stay balanced: the first TearDown clears the framework's own SetUp, and the framework's
    // final TearDown clears the last row.
    TearDown();
    SetUp();
    row.Make(dir_, path_);
    std::string error;
    EXPECT_FALSE(MonitorServer::Open(path_, 5, poller, error));
    EXPECT_NE(error.find(row.Error), std::string::npos) << error;
    // symlink_status does not follow links, so a link in the way is seen as a link, even a
    // dangling one. A missing path gives not_found rather than an exception.
    EXPECT_EQ(std::filesystem::symlink_status(path_).type(), row.Kept);
  }
  std::string error;
  // Too long for sun_path; cut short, it would name a different file.
  EXPECT_FALSE(MonitorServer::Open(std::string(200, 'x'), 5, poller, error));
  EXPECT_NE(error.find("longer than"), std::string::npos) << error;
}

// Writable by nobody else, but not ours: the reason says whose it is, not what mode it has.
TEST_F(MonitorServerTest, ADirectoryOfAnotherUserIsRefusedAsSuch) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the directory to another user";
  // With the mode in order, ownership is the only reason left to refuse.
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  ASSERT_EQ(::chown(dir_.c_str(), 65534, 65534), 0);
  std::string error;
  EXPECT_FALSE(MonitorServer::Open(path_, 5, poller, error));
  EXPECT_EQ(error, "monitor directory " + dir_ +
                       " is owned by another user (it must belong to this user or root, mode 0755 or stricter)");
}

TEST_F(MonitorServerTest, AStaleSocketIsReplacedALiveOneIsNot) {
  {  // a crashed door's socket: bound, never removed
    // Closing a bound socket leaves its file behind with nobody listening, so a connect to it is
    // refused.
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path_.data(), path_.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
  }
  Open();
  std::string error;
  // The first server gets no turn from this test between the two opens; that it is listening has
  // to be enough to count as running.
  EXPECT_FALSE(MonitorServer::Open(path_, 5, poller, error));  // another door on the same node
  EXPECT_NE(error.find("in use by a running door"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::exists(path_)) << "the live socket stays";
  server_.reset();
  EXPECT_FALSE(std::filesystem::exists(path_)) << "removed at the end";
}

TEST_F(MonitorServerTest, ACrashOrExitStillRemovesTheSocket) {
  // Neither ending runs the destructor of the child's local server: abort runs none, and exit runs
  // only exit handlers and static destructors. The removal must therefore also work without it.
  struct Row {
    std::string_view Name;
    void (*End)();
  };
  const Row rows[] = {
      {"abort", [] { std::abort(); }},
      {"exit", [] { std::exit(3); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string error;
      auto server = MonitorServer::Open(path_, 5, poller, error);
      // Status 99 keeps a failed open apart from a successful cleanup, since both leave no file.
      // _exit also stops the child from running on into the rest of the tests.
      if (!server) ::_exit(99);
      row.End();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 99) << "the child could not open";
    EXPECT_FALSE(std::filesystem::exists(path_));
  }
}

TEST_F(MonitorServerTest, TheEndRemovesOnlyOurOwnSocket) {
  Open();
  // The same name now belongs to a regular file, so removing by path alone would delete something
  // the server did not create.
  std::filesystem::remove(path_);
  std::ofstream(path_) << "a later door's";
  server_.reset();
  EXPECT_TRUE(std::filesystem::exists(path_));
}

}  // namespace
}  // namespace quiv::platform
