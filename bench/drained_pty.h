// A pty whose other end is read away as fast as the door draws: the sysop's terminal for
// benchmarks that render the local console.
#pragma once

#include <pty.h>
#include <unistd.h>

#include <thread>

struct DrainedPty {
  DrainedPty() {
    openpty(&master, &slave, nullptr, nullptr, nullptr);
    reader = std::thread([this] {
      char buf[65536];
      while (read(master, buf, sizeof buf) > 0) {
      }
    });
  }
  ~DrainedPty() {
    close(slave);
    close(master);
    reader.join();
  }
  DrainedPty(const DrainedPty&) = delete;
  DrainedPty& operator=(const DrainedPty&) = delete;
  int master = -1, slave = -1;
  std::thread reader;
};
