// MonitorServer: serves a door's local screen to one `quivtool monitor` on a Unix-domain
// socket and takes that monitor's keys. Owner-only: the socket is 0600 in a directory no
// one else can write to, and a peer that is neither the door's user nor root is refused.
// With no monitor attached it costs one idle descriptor; a monitor that lags, floods or
// vanishes is dropped or ignored, never waited for. The frames are monitor_protocol's.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/monitor_protocol.h"
#include "base/pc_key.h"

#include "platform/poller.h"

namespace quiv::platform {

// The socket path for a node: every "*N" in pattern becomes the node number.
std::string MonitorPathFor(std::string_view pattern, int node);

class MonitorServer {
 public:
  // Listens at path (a stale socket of a door that is gone is replaced; anything else is
  // left alone). nullptr with error set to a one-line reason when it cannot.
  // Its descriptors are watched in poller, whose clock it reads.
  static std::unique_ptr<MonitorServer> Open(const std::string& path, int node, Poller& poller, std::string& error);
  ~MonitorServer();  // closes every connection and removes the socket
  MonitorServer(const MonitorServer&) = delete;
  MonitorServer& operator=(const MonitorServer&) = delete;

  const std::string& Path() const { return path_; }
  bool Attached() const { return client_ >= 0; }

  // The screen as it is now; sent as whatever changed since the monitor last got a frame.
  void Publish(std::span<const std::uint8_t, kMonitorCellBytes> cells, int cursorX, int cursorY);
  void Bell();
  // The keys taken so far, without reading; Pump takes the monitor's between waits.
  std::optional<PcKey> ReadKey();
  bool KeyWaiting() const;
  void Pump();
  // The line a `nodes` query gets after "OK node N\t": asked for only when one comes.
  void SetInfoSource(std::function<std::string()> source) { info_ = std::move(source); }

  static constexpr std::size_t kKeyQueueMax = 64;
  static constexpr std::int64_t kStallMs = 10000;
  static constexpr std::int64_t kKeyLookMs = 5;

 private:
  MonitorServer(std::string path, int node, int listenFd, Poller& poller);
  static bool OnListenReady(void* self, short revents);
  static bool OnPendingReady(void* self, short revents);
  static bool OnClientReady(void* self, short revents);
  void Accept();
  void Answer(int fd, std::uint8_t hello);
  bool TakeKeys();
  void Flush();
  void Detach();
  void Drop(int fd);

  std::string path_;
  int node_;
  int listen_;
  Poller& poller_;
  std::uint64_t dev_ = 0, ino_ = 0;  // the socket file we made, so that we remove only it
  std::vector<int> pending_;  // connected, hello not read yet
  int client_ = -1;
  std::string out_;
  std::int64_t lastProgress_ = 0;
  std::int64_t keysLookedAt_ = 0;
  MonitorFrameEncoder encoder_;
  MonitorKeyReader keyReader_;
  std::deque<PcKey> keys_;
  std::function<std::string()> info_;
};

}  // namespace quiv::platform
