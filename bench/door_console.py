#!/usr/bin/env python3
"""The door's waits with the sysop's console on a pty: idle CPU and wake-ups, and the p99 of a
key's echo to the caller, typed by the caller and typed on the sysop's keyboard.

    door_console.py BUILD_DIR

The same call as goals_table.py's idle and echo rows (velto on a sample node, a telnet caller
on loopback, both pinned), with a console whose screen a thread reads all the while, as a
sysop's terminal does. Machines are shared and noisy: compare runs side by side."""
import os
import pathlib
import select
import socket
import statistics
import sys
import tempfile
import threading
import time

import goals_table as g
from conftest import LISTEN, TelnetCaller, start_door  # noqa: E402
from test_fault_injection import until_line_read  # noqa: E402


def drain(fd, stop):
    while not stop.is_set():
        if select.select([fd], [], [], 0.2)[0]:
            try:
                os.read(fd, 65536)
            except BlockingIOError:
                pass
            except OSError:
                return


def local_echo(master, sock, count=200):
    """A key typed on the sysop's keyboard to its echo on the caller's socket; each taken
    back with DEL (its echo BS, blank, BS, untimed)."""
    def read(n):
        while n > 0:
            n -= len(sock.recv(64))
    times = []
    for _ in range(count):
        start = time.perf_counter()
        os.write(master, b"a")
        read(1)
        times.append(time.perf_counter() - start)
        os.write(master, b"\x7f")
        read(3)
    times.sort()
    return times[int(len(times) * 0.99) - 1]


def measure(build, door_cpu, rounds=5):
    with tempfile.TemporaryDirectory() as tmp:
        node = pathlib.Path(tmp) / "node"
        env = g.sample_node(node)
        door = start_door(str(build / "velto"), node, {**env, "QUIV_COM1": LISTEN}, console=True)
        stop = threading.Event()
        try:
            os.sched_setaffinity(door.proc.pid, {door_cpu})
            caller = TelnetCaller(door)
            caller.wait_until(lambda c: b"Press Enter" in c.received, 60)
            until_line_read(caller)
            threading.Thread(target=drain, args=(door.console.master, stop), daemon=True).start()
            pid = door.proc.pid
            seconds = float(os.environ.get("BENCH_IDLE_SECONDS", "10")) / rounds
            shares, rates = [], []
            for _ in range(rounds):
                t0, c0, w0 = time.monotonic(), g.door_display.cpu_ns(pid), g.wakeups(pid)
                time.sleep(seconds)
                elapsed = time.monotonic() - t0
                shares.append((g.door_display.cpu_ns(pid) - c0) / 1e9 / elapsed * 100)
                rates.append((g.wakeups(pid) - w0) / elapsed)
            sock = caller.sock
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            sock.settimeout(5)
            remote, local = [], []
            for _ in range(rounds):
                remote.append(g.echo_latencies(sock, 3))
                local.append(local_echo(door.console.master, sock))
        finally:
            stop.set()
            door.close()
    return statistics.median(shares), statistics.median(rates), statistics.median(remote), statistics.median(local)


def main():
    door_cpu, caller_cpu, _ = g.door_display.cpus()
    os.sched_setaffinity(0, {caller_cpu})
    idle_cpu, wakeups, remote, local = measure(g.BUILD, door_cpu)
    print(f"sysop console on a pty: idle CPU {idle_cpu:.4f} %, idle wake-ups {wakeups:.1f} /s, "
          f"key echo p99 caller {remote * 1000:.3f} ms, sysop's keyboard {local * 1000:.3f} ms")


if __name__ == "__main__":
    main()
