#include "platform/monitor_server.h"

#include <errno.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "base/quoted_bytes.h"
#include "platform/clock.h"
#include "platform/poller.h"
#include "platform/signals.h"

namespace quiv::platform {
namespace {

constexpr std::size_t kMaxPending = 8;
constexpr std::size_t kReadBudget = 64 * 1024;  // per wake-up, so a flood cannot hold the door

std::string ParentDirectory(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  addr = {};
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

// One line to a fresh connection; its socket buffer is empty, so a non-blocking send of a
// short line goes whole or the peer is gone anyway.
void SendLine(int fd, std::string line) {
  line.resize(std::min(line.size(), kMonitorLineMax - 1));
  line += '\n';
  [[maybe_unused]] const ssize_t n = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// A socket file at path that answers is a running door's; one that refuses is left over.
bool SocketAnswers(const sockaddr_un& addr) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  const bool answers = r == 0 || errno == EAGAIN || errno == EINPROGRESS;
  ::close(fd);
  return answers;
}

}  // namespace

std::string MonitorPathFor(std::string_view pattern, int node) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '*' && i + 1 < pattern.size() && (pattern[i + 1] == 'N' || pattern[i + 1] == 'n')) {
      out += std::to_string(node);
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::unique_ptr<MonitorServer> MonitorServer::Open(const std::string& path, int node, Poller& poller,
                                                   std::string& error) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) {
    error = "monitor socket path " + QuoteBytes(path) + " is empty or longer than " +
            std::to_string(sizeof addr.sun_path - 1) + " bytes";
    return nullptr;
  }
  const uid_t me = ::geteuid();
  const std::string dir = ParentDirectory(path);
  struct stat ds{};
  if (::stat(dir.c_str(), &ds) != 0) {
    error = "monitor directory " + dir + ": " + std::strerror(errno);
    return nullptr;
  }
  if (!S_ISDIR(ds.st_mode)) {
    error = "monitor directory " + dir + " is not a directory";
    return nullptr;
  }
  // Anyone who can write there could swap our socket for theirs and read the sysop's keys.
  if (ds.st_uid != me && ds.st_uid != 0) {
    error = "monitor directory " + dir + " is owned by another user (it must belong to this user or root, mode 0755 or stricter)";
    return nullptr;
  }
  if (ds.st_mode & (S_IWGRP | S_IWOTH)) {
    error = "monitor directory " + dir + " is writable by others (it must belong to this user or root, mode 0755 or stricter)";
    return nullptr;
  }
  struct stat fs{};
  if (::lstat(path.c_str(), &fs) == 0) {
    if (!S_ISSOCK(fs.st_mode)) {
      error = "monitor socket " + path + " exists and is not a socket";
      return nullptr;
    }
    if (fs.st_uid != me) {
      error = "monitor socket " + path + " belongs to another user";
      return nullptr;
    }
    if (SocketAnswers(addr)) {
      error = "monitor socket " + path + " is in use by a running door";
      return nullptr;
    }
    ::unlink(path.c_str());  // a crashed door's
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = std::string("monitor socket: ") + std::strerror(errno);
    return nullptr;
  }
  // Created owner-only: no moment in which another user could connect.
  const mode_t oldMask = ::umask(0177);
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  const int bindErrno = errno;
  ::umask(oldMask);
  if (bound != 0 || ::listen(fd, 4) != 0) {
    error = "monitor socket " + path + ": " + std::strerror(bound != 0 ? bindErrno : errno);
    if (bound == 0) ::unlink(path.c_str());
    ::close(fd);
    return nullptr;
  }
  std::unique_ptr<MonitorServer> server(new MonitorServer(path, node, fd, poller));
  ArmFileRemoval(path);
  struct stat made{};
  if (::lstat(path.c_str(), &made) == 0) {
    server->dev_ = made.st_dev;
    server->ino_ = made.st_ino;
  }
  return server;
}

MonitorServer::MonitorServer(std::string path, int node, int listenFd, Poller& poller)
    : path_(std::move(path)), node_(node), listen_(listenFd), poller_(poller) {
  poller_.Watch(listen_, &MonitorServer::OnListenReady, this);
}

MonitorServer::~MonitorServer() {
  Detach();
  for (int fd : pending_) {
    poller_.Unwatch(fd);
    ::close(fd);
  }
  poller_.Unwatch(listen_);
  ::close(listen_);
  DisarmFileRemoval();
  // Only the file we made: a later door may already have replaced it with its own.
  struct stat now{};
  if (::lstat(path_.c_str(), &now) == 0 && now.st_dev == dev_ && now.st_ino == ino_)
    ::unlink(path_.c_str());
}

bool MonitorServer::OnListenReady(void* self, short) {
  static_cast<MonitorServer*>(self)->Accept();
  return false;
}

bool MonitorServer::OnPendingReady(void* self, short) {
  auto* s = static_cast<MonitorServer*>(self);
  const std::vector<int> pending = s->pending_;
  for (int fd : pending) {
    std::uint8_t hello = 0;
    const ssize_t n = ::recv(fd, &hello, 1, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    s->Drop(fd);
    if (n == 1) {
      s->Answer(fd, hello);
    } else {
      ::close(fd);
    }
  }
  return s->Attached() && !s->keys_.empty();
}

bool MonitorServer::OnClientReady(void* self, short) { return static_cast<MonitorServer*>(self)->TakeKeys(); }

void MonitorServer::Accept() {
  for (;;) {
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // EAGAIN, or a connection that died before we took it
    }
    ucred peer{};
    socklen_t len = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 ||
        (peer.uid != ::geteuid() && peer.uid != 0)) {
      SendLine(fd, "NO refused: user " + std::to_string(peer.uid) + " is not the door's user");
      ::close(fd);
      continue;
    }
    if (pending_.size() >= kMaxPending) {  // the oldest never said what it wants
      const int oldest = pending_.front();
      Drop(oldest);
      ::close(oldest);
    }
    pending_.push_back(fd);
    poller_.Watch(fd, &MonitorServer::OnPendingReady, this);
  }
}

void MonitorServer::Drop(int fd) {
  poller_.Unwatch(fd);
  pending_.erase(std::remove(pending_.begin(), pending_.end(), fd), pending_.end());
}

void MonitorServer::Answer(int fd, std::uint8_t hello) {
  const std::string node = "node " + std::to_string(node_);
  if (hello == kMonitorHelloQuery) {
    SendLine(fd, "OK " + node + "\t" + (info_ ? info_() : std::string()) + (Attached() ? "\tmonitored" : ""));
    ::close(fd);
    return;
  }
  if (hello != kMonitorHelloAttach) {
    SendLine(fd, "NO unknown request");
    ::close(fd);
    return;
  }
  if (Attached()) {
    SendLine(fd, "NO refused: " + node + " already has a monitor attached");
    ::close(fd);
    return;
  }
  SendLine(fd, "OK " + node);
  client_ = fd;
  out_.clear();
  encoder_.Reset();
  keyReader_ = MonitorKeyReader{};
  lastProgress_ = poller_.GetClock().NowMs();
  poller_.Watch(fd, &MonitorServer::OnClientReady, this);
}

bool MonitorServer::TakeKeys() {
  if (client_ < 0) return false;
  bool any = false;
  std::uint8_t buf[4096];
  for (std::size_t total = 0; total < kReadBudget;) {
    const ssize_t n = ::recv(client_, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {  // the monitor went away; the call goes on
      Detach();
      break;
    }
    for (ssize_t i = 0; i < n; ++i) {
      PcKey key;
      bool complete = false;
      keyReader_.Feed(buf[i], key, complete);
      // A flood beyond what a sysop could type is dropped, as a full keyboard buffer does.
      if (complete && keys_.size() < kKeyQueueMax) {
        keys_.push_back(key);
        any = true;
      }
    }
    total += static_cast<std::size_t>(n);
  }
  return any;
}

void MonitorServer::Publish(std::span<const std::uint8_t, kMonitorCellBytes> cells, int cursorX, int cursorY) {
  if (client_ < 0) return;
  // While the monitor has not taken the last frame, changes pile up in the encoder's diff
  // instead of in our buffer: a slow monitor gets fewer, larger frames.
  if (out_.empty()) out_ = encoder_.Frame(cells, cursorX, cursorY);
  Flush();
}

void MonitorServer::Bell() {
  if (client_ < 0 || out_.size() > kMonitorCellBytes) return;
  out_ += MonitorFrameEncoder::Bell();
  Flush();
}

void MonitorServer::Flush() {
  const std::int64_t now = poller_.GetClock().NowMs();
  while (client_ >= 0 && !out_.empty()) {
    const ssize_t n = ::send(client_, out_.data(), out_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (now - lastProgress_ > kStallMs) Detach();  // stopped reading: let it go
      return;
    }
    if (n <= 0) {
      Detach();
      return;
    }
    out_.erase(0, static_cast<std::size_t>(n));
    lastProgress_ = now;
  }
  lastProgress_ = now;
}

void MonitorServer::Detach() {
  if (client_ < 0) return;
  poller_.Unwatch(client_);
  ::close(client_);
  client_ = -1;
  out_.clear();
}

std::optional<PcKey> MonitorServer::ReadKey() {
  if (!KeyWaiting()) return std::nullopt;
  const PcKey k = keys_.front();
  keys_.pop_front();
  return k;
}

bool MonitorServer::KeyWaiting() const { return !keys_.empty(); }

void MonitorServer::Pump() {
  // The kit pumps for every character it shows; the idle poll brings the monitor's keys at
  // once anyway, so between waits a look every few milliseconds is plenty.
  if (keys_.empty() && client_ >= 0) {
    const std::int64_t now = poller_.GetClock().NowMs();
    if (now - keysLookedAt_ >= kKeyLookMs) {
      keysLookedAt_ = now;
      TakeKeys();
    }
  }
}

}  // namespace quiv::platform
