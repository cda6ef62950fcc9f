#!/usr/bin/env python3
"""The real door's display speed: the built velto in a sample node shows a large display
file (bench/display_art.h's art, several MB) as its first display to a caller on a loopback
TCP socket, the caller being this process, reading in 64 KiB pieces. Interleaved in the same
run, two baselines send the same file to the same caller in 128-byte send() calls
(BUILD/send_loop), with TCP_NODELAY and without it.

    door_display.py BUILD_DIR     prints one line per variant (medians)

Variants: the door on listen:127.0.0.1:0, console headless; the same with the sysop's console
drawing on a pty (read away by a cat on a core of its own); the door handed the connected
socket in DOOR32.SYS; the two send loops. Each run measures, from the display's first byte
to its last as the caller sees them: MB/s, CPU of the sender (user+sys, all threads, from
/proc/PID/task/*/schedstat) per MB, send calls per MB (the BUILD/count_sends.so preload),
and the time from the connection (listen) or the start (DOOR32.SYS) to the first byte.

The sender runs on one core, the caller on another (BENCH_CPUS="door,caller[,console]";
default: the last cores this process may use). BENCH_RUNS (default 5) runs of each, in a
shuffled order per round; BENCH_DISPLAY_MB (default 8) the display's size."""
import os
import pathlib
import random
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from conftest import LISTEN, read_listen_port  # noqa: E402

MB = 1024 * 1024
BEGIN = b"\x1b[0m\r\n-- the benchmark display begins --\r\n"
END = b"\x1b[0m\r\n-- the benchmark display ends --\r\n"
IAC, DONT, DO, WONT, WILL = 255, 254, 253, 252, 251
BINARY, ECHO, SGA = 0, 1, 3

VARIANTS = ("door listen", "door listen, console on a pty", "door DOOR32.SYS",
            "send(128) TCP_NODELAY", "send(128)")


def cpus():
    chosen = os.environ.get("BENCH_CPUS")
    if chosen:
        got = [int(c) for c in chosen.split(",")]
    else:
        allowed = sorted(os.sched_getaffinity(0))
        got = allowed[-3:] if len(allowed) >= 3 else allowed * 3
    door, caller = got[0], got[1 % len(got)]
    console = got[2] if len(got) > 2 else caller
    return door, caller, console


def cpu_ns(pid):
    """Time on a CPU, user and system, of every thread of pid."""
    total = 0
    for task in pathlib.Path(f"/proc/{pid}/task").iterdir():
        try:
            total += int((task / "schedstat").read_text().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


class Counter:
    """The send counter the preload keeps in a shared file: (calls, bytes)."""

    def __init__(self, path):
        self.path = path
        path.write_bytes(bytes(16))

    def read(self):
        data = self.path.read_bytes()
        return int.from_bytes(data[0:8], "little"), int.from_bytes(data[8:16], "little")


def answers(data):
    """A caller's minimal telnet answers to the negotiation in data."""
    out = bytearray()
    for i in range(len(data) - 2):
        if data[i] != IAC:
            continue
        cmd, opt = data[i + 1], data[i + 2]
        if cmd == WILL:
            out += bytes([IAC, DO if opt in (BINARY, ECHO, SGA) else DONT, opt])
        elif cmd == DO:
            out += bytes([IAC, WILL if opt in (BINARY, SGA) else WONT, opt])
    return bytes(out)


def receive(sock, pid, counter, start, display_bytes):
    """Reads until the display's end; returns the run's figures."""
    buf = bytearray(65536)
    view = memoryview(buf)
    tail = b""
    first = began = None
    cpu0 = sends0 = None
    while True:
        n = sock.recv_into(buf)
        now = time.perf_counter()
        if n == 0:
            raise AssertionError("the sender closed before the display's end")
        chunk = bytes(view[:n])
        window = tail + chunk
        if first is None:
            first = now
        if began is None:
            reply = answers(window)
            if reply:
                sock.sendall(reply)
            if BEGIN in window:
                began = now
                cpu0, sends0 = cpu_ns(pid), counter.read()[0]
        if began is not None and END in window:
            cpu1, sends1 = cpu_ns(pid), counter.read()[0]
            break
        tail = window[-len(END):]
    seconds = now - began
    mb = display_bytes / MB
    return {"rate": mb / seconds, "cpu": (cpu1 - cpu0) / 1e6 / mb, "sends": (sends1 - sends0) / mb,
            "first": (first - start) * 1000}


class Bench:
    def __init__(self, build, tmp):
        self.build = pathlib.Path(build).resolve()
        self.tmp = pathlib.Path(tmp)
        self.door_cpu, self.caller_cpu, self.console_cpu = cpus()
        size = int(float(os.environ.get("BENCH_DISPLAY_MB", "8")) * MB)
        art = self.tmp / "art"
        subprocess.run([str(self.build / "display_art"), str(size), str(art)], check=True, timeout=60)
        self.display = BEGIN + art.read_bytes() + END
        # The door shows velto.chk from the directory its binary is in: a copy of its own,
        # with the large display in its place.
        self.home = self.tmp / "home"
        self.home.mkdir()
        for name in ("velto", "velto.t2b", "velto.sav"):
            shutil.copy2(self.build / name, self.home / name)
        (self.home / "velto.chk").write_bytes(self.display)
        self.node = self.tmp / "node"
        out = subprocess.run([str(self.build / "quivtool"), "sample-node", str(self.node), "--remote", "--ansi"],
                             capture_output=True, check=True, timeout=30).stdout.decode()
        self.node_env = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        self.counter = Counter(self.tmp / "sends")

    def env(self, console):
        return {"PATH": "/usr/bin:/bin", "HOME": str(self.node), "TERM": "xterm", **self.node_env,
                "QUIV_CONSOLE": console, "LD_PRELOAD": str(self.build / "count_sends.so"),
                "QUIV_COUNT_SENDS": str(self.counter.path)}

    def pinned(self, argv):
        return ["taskset", "-c", str(self.door_cpu), *argv]

    def run(self, variant):
        self.counter.path.write_bytes(bytes(16))
        if variant == "door DOOR32.SYS":
            return self.door32()
        if variant.startswith("door listen"):
            return self.listen(console="pty" in variant)
        return self.send_loop("NODELAY" in variant)

    def connect_and_receive(self, proc):
        port = read_listen_port(proc.stderr)
        start = time.perf_counter()
        sock = socket.create_connection(("127.0.0.1", port))
        try:
            return receive(sock, proc.pid, self.counter, start, len(self.display) - len(BEGIN) - len(END))
        finally:
            sock.close()

    def listen(self, console):
        drain = master = slave = None
        try:
            if console:
                master, slave = os.openpty()
                drain = subprocess.Popen(["taskset", "-c", str(self.console_cpu), "cat"], stdin=master,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            env = {**self.env(os.ttyname(slave) if console else "none"), "QUIV_COM1": LISTEN}
            proc = subprocess.Popen(self.pinned([str(self.home / "velto")]), cwd=self.node, env=env,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE, start_new_session=True)
            try:
                return self.connect_and_receive(proc)
            finally:
                proc.kill()
                proc.wait()
        finally:
            for fd in (slave, master):
                if fd is not None:
                    os.close(fd)
            if drain:
                drain.kill()
                drain.wait()

    def door32(self):
        with socket.socket() as listener:
            listener.bind(("127.0.0.1", 0))
            listener.listen(1)
            sock = socket.create_connection(listener.getsockname())
            door_end, _ = listener.accept()
        try:
            drop = self.node / "DOOR32.SYS"
            fields = [2, door_end.fileno(), 38400, "Test BBS 1.0", 7, "Jane Caller", "Janey", 50, 60, 1, 3]
            drop.write_bytes("".join(f"{f}\r\n" for f in fields).encode())
            start = time.perf_counter()
            proc = subprocess.Popen(self.pinned([str(self.home / "velto"), str(drop)]), cwd=self.node,
                                    env={k: v for k, v in self.env("none").items() if k != "QUIV_COM1"}, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, pass_fds=(door_end.fileno(),),
                                    start_new_session=True)
            door_end.close()
            try:
                return receive(sock, proc.pid, self.counter, start, len(self.display) - len(BEGIN) - len(END))
            finally:
                proc.kill()
                proc.wait()
                drop.unlink()
        finally:
            sock.close()
            door_end.close()

    def send_loop(self, nodelay):
        proc = subprocess.Popen(self.pinned([str(self.build / "send_loop"), str(self.home / "velto.chk"),
                                             "nodelay" if nodelay else "delay"]),
                                env={"LD_PRELOAD": str(self.build / "count_sends.so"),
                                     "QUIV_COUNT_SENDS": str(self.counter.path)},
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            return self.connect_and_receive(proc)
        finally:
            proc.kill()
            proc.wait()


def measure(build, runs=None):
    """{variant: {figure: median}} over interleaved runs."""
    runs = runs or int(os.environ.get("BENCH_RUNS", "5"))
    before = os.sched_getaffinity(0)
    with tempfile.TemporaryDirectory() as tmp:
        bench = Bench(build, tmp)
        os.sched_setaffinity(0, {bench.caller_cpu})
        try:
            seen = {v: [] for v in VARIANTS}
            order = random.Random(1994)
            for _ in range(runs):
                for variant in order.sample(VARIANTS, len(VARIANTS)):
                    seen[variant].append(bench.run(variant))
        finally:
            os.sched_setaffinity(0, before)
    return {v: {k: statistics.median(r[k] for r in rs) for k in rs[0]} for v, rs in seen.items()}


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else ROOT / "build-bench"
    for variant, f in measure(build).items():
        print(f"{variant:32} {f['rate']:8.1f} MB/s {f['cpu']:7.2f} ms CPU/MB {f['sends']:9.1f} sends/MB "
              f"{f['first']:7.2f} ms to the first byte")


if __name__ == "__main__":
    main()
