/*
 * Puts a listening Unix socket beside another console and shares screen and keyboard with whoever
 * connects. A frame goes to the inner console first and is then rendered separately for each
 * watcher, while keys from the watchers meet in one queue that is read after pushed keys and the
 * inner console's. Connections are accepted only inside Render and Pump, so one of these must keep
 * being called. Restore and destruction both end in Close, which drops the watchers and removes
 * the socket.
 */
#include "platform/console_monitor.h"

#include <errno.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <list>

#include "platform/clock.h"
#include "platform/console_renderer.h"
#include "platform/idle.h"
#include "platform/terminal_keys.h"

namespace quiv::platform {
namespace {

struct Watcher {
  int Fd = -1;
  ConsoleRenderer Renderer;  // each watcher has its own picture of the screen
  // Decoding is separate too, so half a key sequence from one watcher is not completed by
  // another's bytes.
  TerminalKeyDecoder Keys;
  std::int64_t LastByteAt = 0;
};

class MonitoredConsole final : public Console {
 public:
  MonitoredConsole(std::unique_ptr<Console> inner, int listenFd, std::string path)
      : inner_(std::move(inner)), listen_(listenFd), path_(std::move(path)) {
    // Descriptors registered with WatchDescriptor are unregistered before they are closed, here
    // and for watchers; a reused number would otherwise still be watched.
    WatchDescriptor(listen_);
  }
  ~MonitoredConsole() override { Close(); }

  // There is always a screen to draw: the watchers'.
  bool IsHeadless() const override { return false; }

  void Render(std::span<const std::uint8_t, 4000> cells, int cursorX, int cursorY) override {
    inner_->Render(cells, cursorX, cursorY);
    // Accepting first lets a new watcher take part in this frame; its fresh renderer has shown
    // nothing yet and so produces the whole picture.
    Accept();
    for (auto it = watchers_.begin(); it != watchers_.end();) {
      const std::string bytes = it->Renderer.Frame(cells, cursorX, cursorY);
      it = Send(*it, bytes) ? std::next(it) : Drop(it);
    }
  }

  std::optional<PcKey> ReadKey() override {
    if (!pushed_.empty()) {
      const PcKey k = pushed_.front();
      pushed_.pop_front();
      return k;
    }
    if (auto k = inner_->ReadKey()) return k;
    Pump();
    if (ready_.empty()) return std::nullopt;
    const PcKey k = ready_.front();
    ready_.pop_front();
    return k;
  }

  bool KeyWaiting() override {
    // Pump runs only when nothing nearer is waiting, so watchers' input can stay in their sockets
    // until then.
    if (!pushed_.empty() || inner_->KeyWaiting()) return true;
    Pump();
    return !ready_.empty();
  }

  void Beep() override {
    inner_->Beep();
    for (auto it = watchers_.begin(); it != watchers_.end();) it = Send(*it, "\a") ? std::next(it) : Drop(it);
  }
  void Suspend() override { inner_->Suspend(); }
  void Resume() override { inner_->Resume(); }
  // This ends monitoring for good: Resume brings back the inner console but does not open the
  // socket again.
  void Restore() override {
    inner_->Restore();
    Close();
  }
  int Descriptor() const override { return inner_->Descriptor(); }

 private:
  void Accept() {
    if (listen_ < 0) return;
    for (;;) {
      // Linux does not pass the listening socket's non-blocking mode on to accepted ones. It must
      // be set here, because recv in Pump uses no flag of its own and would block the door.
      const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      watchers_.emplace_back();
      watchers_.back().Fd = fd;
      WatchDescriptor(fd);
    }
  }

  void Pump() {
    Accept();
    const std::int64_t now = MonotonicMs();
    for (auto it = watchers_.begin(); it != watchers_.end();) {
      Watcher& w = *it;
      if (w.Keys.Holding()) w.Keys.Elapsed(static_cast<int>(now - w.LastByteAt));
      // Dropping waits until after decoding, so keys typed just before the watcher disconnected
      // still reach ready_.
      bool open = true;
      std::uint8_t buf[256];
      for (;;) {
        const ssize_t n = ::recv(w.Fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) {  // the watcher has gone
          open = false;
          break;
        }
        for (ssize_t i = 0; i < n; ++i) w.Keys.Feed(buf[i]);
        w.LastByteAt = now;
      }
      while (auto k = w.Keys.Next()) ready_.push_back(*k);
      it = open ? std::next(it) : Drop(it);
    }
  }

  // A watcher that cannot keep up gets the whole picture again later rather than holding
  // the door up; one whose connection failed is dropped.
  bool Send(Watcher& w, std::string_view bytes) {
    while (!bytes.empty()) {
      // MSG_NOSIGNAL turns a write to a closed connection into an error return; SIGPIPE would by
      // default end the process.
      const ssize_t n = ::send(w.Fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        // Frame has already recorded these cells as shown, though the bytes may have stopped in
        // the middle of an escape sequence. Only a full redraw brings the two back together.
        w.Renderer.Invalidate();
        return true;
      }
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Returns the following watcher, so loops can drop while they walk; erasing from a list leaves
  // the other iterators valid.
  std::list<Watcher>::iterator Drop(std::list<Watcher>::iterator it) {
    UnwatchDescriptor(it->Fd);
    ::close(it->Fd);
    return watchers_.erase(it);
  }

  // May run twice, from Restore and then the destructor: the list is empty and listen_ is -1 the
  // second time.
  void Close() {
    while (!watchers_.empty()) Drop(watchers_.begin());
    if (listen_ >= 0) {
      UnwatchDescriptor(listen_);
      ::close(listen_);
      ::unlink(path_.c_str());
      listen_ = -1;
    }
  }

  std::unique_ptr<Console> inner_;
  int listen_;
  std::string path_;
  std::list<Watcher> watchers_;
  std::deque<PcKey> ready_;
};

void Warn(const std::string& path, const char* reason) {
  std::fprintf(stderr, "%s: monitor socket %s: %s; running without it\n", program_invocation_short_name,
               path.c_str(), reason);
}

}  // namespace

std::unique_ptr<Console> WithMonitor(std::unique_ptr<Console> inner, const std::string& path) {
  sockaddr_un addr{};
  // The terminating zero must fit as well: with Linux's 108-byte sun_path the longest path is 107
  // characters.
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    Warn(path, "path too long for a socket");
    return inner;
  }
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    Warn(path, std::strerror(errno));
    return inner;
  }
  // A socket left behind by an earlier run is replaced; any other file is not touched.
  struct stat st{};
  // lstat looks at the entry itself, so a symbolic link is left alone even when it points to a
  // socket. Bind then fails on whatever remains and the inner console goes on alone.
  if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
    Warn(path, std::strerror(errno));
    ::close(fd);
    return inner;
  }
  return std::make_unique<MonitoredConsole>(std::move(inner), fd, path);
}

}  // namespace quiv::platform
