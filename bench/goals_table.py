#!/usr/bin/env python3
"""The speed goals, each against a baseline measured in the same run, in one table.

    goals_table.py BUILD_DIR

Runs the goal benchmarks of BUILD_DIR/quiv_bench (JSON), the library's rows, then
whole-process drivers on the real door (BUILD_DIR/velto on a sample node, a telnet caller on
loopback): the display of a large file against 128-byte send() loops (bench/door_display.py),
idle CPU and wake-ups, key echo latency against a bare echo server, start to first byte
against BUILD_DIR/first_byte_baseline, peak memory; many small screens in a row on a
DOOR32.SYS socket against send() loops (bench/door_files.py), PSS per door at 10 and 50 doors
(bench/door_memory.py). The "runs" column says which rows run the
real door; those are the goals. The door and the caller run pinned on cores of their own
(BENCH_CPUS, see door_display.py). BENCH_IDLE_SECONDS (default 10) sets the idle window.
Machines are shared and noisy: read ratios, not absolute numbers."""
import json
import os
import pathlib
import socket
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
from conftest import LISTEN, TelnetCaller, read_listen_port, start_door  # noqa: E402
from test_fault_injection import until_line_read  # noqa: E402

sys.path.insert(0, str(ROOT / "bench"))
import door_display  # noqa: E402
import door_files  # noqa: E402
import door_memory  # noqa: E402

BUILD = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build").resolve()


def micro_benchmarks():
    names = "BM_LocalRoad128|BM_Libvterm128|BM_RawLoopback128|BM_DisplayArtWholeRoad"
    # The wall-clock rates of the loopback runs swing with the scheduling of the caller's
    # thread, and a shared machine's load drifts: each goal takes the median of several
    # runs, interleaved with its baseline's so that a busy spell slows both alike.
    out = subprocess.run([str(BUILD / "quiv_bench"), f"--benchmark_filter={names}",
                          "--benchmark_format=json", "--benchmark_min_time=0.5",
                          "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true",
                          "--benchmark_enable_random_interleaving=true"],
                         capture_output=True, check=True, timeout=900).stdout
    rates = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            rates[b["run_name"].split("/real_time")[0]] = b.get("bytes_per_second", 0.0)
    return rates


def sample_node(node):
    out = subprocess.run([str(BUILD / "quivtool"), "sample-node", str(node), "--remote", "--ansi"],
                         capture_output=True, check=True, timeout=30).stdout.decode()
    return dict(line.split("=", 1) for line in out.splitlines() if "=" in line)


def proc_status(pid, key):
    with open(f"/proc/{pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith(key + ":"))


def wakeups(pid):
    return proc_status(pid, "voluntary_ctxt_switches") + proc_status(pid, "nonvoluntary_ctxt_switches")


def echo_latencies(sock, erase_echo, count=200):
    """The p99 of the time from a key to its echo, sent and read straight on the socket for
    the door and the bare server alike. Each key is taken back with a backspace (its echo,
    erase_echo bytes, untimed), so the door's line stays short."""
    def read(n):
        while n > 0:
            data = sock.recv(64)
            if not data:
                raise AssertionError("the connection closed during the echo test")
            n -= len(data)
    times = []
    for _ in range(count):
        start = time.perf_counter()
        sock.sendall(b"a")
        read(1)
        times.append(time.perf_counter() - start)
        sock.sendall(b"\b")
        read(erase_echo)
    times.sort()
    return times[int(len(times) * 0.99) - 1]


def door_call(tmp, door_cpu, rounds=5):
    """Idle CPU and wake-ups, key echo p99 against a bare echo server (the median of rounds,
    each one door round and one bare round) and peak memory, all on one call."""
    node = pathlib.Path(tmp) / "node"
    env = sample_node(node)
    door = start_door(str(BUILD / "velto"), node, {**env, "QUIV_COM1": LISTEN}, console=False)
    bare = BareEcho()
    try:
        os.sched_setaffinity(door.proc.pid, {door_cpu})
        caller = TelnetCaller(door)
        caller.wait_until(lambda c: b"Press Enter" in c.received, 60)
        until_line_read(caller)
        pid = door.proc.pid
        # The idle window in rounds, each its own CPU share (scheduler time, to the
        # nanosecond) and wake-up rate; the medians are the figures.
        seconds = float(os.environ.get("BENCH_IDLE_SECONDS", "10")) / rounds
        shares, rates = [], []
        for _ in range(rounds):
            t0, c0, w0 = time.monotonic(), door_display.cpu_ns(pid), wakeups(pid)
            caller.pump(seconds)  # nothing arrives while the door waits
            elapsed = time.monotonic() - t0
            shares.append((door_display.cpu_ns(pid) - c0) / 1e9 / elapsed * 100)
            rates.append((wakeups(pid) - w0) / elapsed)
        idle_cpu, idle_wakeups = statistics.median(shares), statistics.median(rates)

        sock = caller.sock
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        sock.settimeout(5)
        door_p99, bare_p99 = [], []
        for _ in range(rounds):
            door_p99.append(echo_latencies(sock, 3))  # a backspace echoes as BS, blank, BS
            bare_p99.append(bare.p99())
        sock.setblocking(False)

        for _ in range(30):
            caller.send(b"\r")
            if caller.wait_until(lambda c: b"velto on QUIV" in c.received, 1):
                break
        peak = proc_status(pid, "VmHWM")
        caller.wait_until(lambda c: c.closed, 30)
        door.wait(30)
    finally:
        door.close()
        bare.close()
    return idle_cpu, idle_wakeups, statistics.median(door_p99), statistics.median(bare_p99), peak


ECHO_SERVER = """
import socket, sys
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", 0)); s.listen(1); print(s.getsockname()[1], flush=True)
c, _ = s.accept(); c.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
while True:
    d = c.recv(4096)
    if not d: break
    c.sendall(d)
"""


class BareEcho:
    """The floor for the key echo: a server that sends back what it gets, on the door's core."""

    def __init__(self):
        door_cpu = door_display.cpus()[0]
        self.server = subprocess.Popen(["taskset", "-c", str(door_cpu), sys.executable, "-c", ECHO_SERVER],
                                       stdout=subprocess.PIPE)
        port = int(self.server.stdout.readline())
        self.sock = socket.create_connection(("127.0.0.1", port))
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def p99(self):
        return echo_latencies(self.sock, 1)

    def close(self):
        self.sock.close()
        self.server.kill()
        self.server.wait()


def first_byte(argv, cwd, env, cpu):
    """Seconds from the start until the first byte: both programs bind a free port and name it
    on standard error, so both pay for that line alike."""
    start = time.perf_counter()
    proc = subprocess.Popen(["taskset", "-c", str(cpu), *argv], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        sock = socket.create_connection(("127.0.0.1", read_listen_port(proc.stderr)), timeout=5)
        sock.recv(1)
        took = time.perf_counter() - start
        sock.close()
        return took
    finally:
        proc.kill()
        proc.wait()


def start_times(tmp, door_cpu, runs=15):
    node = pathlib.Path(tmp) / "start"
    env = sample_node(node)
    system = pathlib.Path(env["RA"])
    files = [node / "EXITINFO.BBS", node / "DORINFO1.DEF"] + \
        [system / n for n in ("CONFIG.RA", "MODEM.RA", "USERON.BBS", "LANGUAGE.RA", "LIMITS.RA", "ENGLISH.RAL")] + \
        [BUILD / "velto.chk"]
    door, floor = [], []
    for _ in range(runs):
        full = {"PATH": "/usr/bin:/bin", "HOME": str(node), "QUIV_CONSOLE": "none", **env,
                "QUIV_COM1": LISTEN}
        door.append(first_byte([str(BUILD / "velto")], node, full, door_cpu))
        floor.append(first_byte([str(BUILD / "first_byte_baseline"), *map(str, files)], node, full, door_cpu))
    return statistics.median(door), statistics.median(floor)


def main():
    rates = micro_benchmarks()
    display = door_display.measure(BUILD)
    files = door_files.measure(BUILD)
    memory = door_memory.measure(BUILD)
    door_cpu, caller_cpu, _ = door_display.cpus()
    before = os.sched_getaffinity(0)
    os.sched_setaffinity(0, {caller_cpu})
    try:
        with tempfile.TemporaryDirectory() as tmp:
            idle_cpu, idle_wakeups, p99, bare, peak = door_call(tmp, door_cpu)
            start, floor = start_times(tmp, door_cpu)
    finally:
        os.sched_setaffinity(0, before)

    mb = 1024 * 1024
    rows = []

    def row(path, runs, measured, baseline, ratio, goal, met):
        rows.append((path, runs, measured, baseline, ratio, goal, met if runs == "door" else f"({met})"))

    def ratio_row(path, runs, value, base, unit, goal, need):
        ratio = value / base if base else float("nan")
        row(path, runs, f"{value:.1f} {unit}", f"{base:.1f} {unit}", f"{ratio:.2f}x", goal,
            "yes" if need(ratio) else "NO")

    ratio_row("local road (AVATAR capture + ANSI) vs libvterm, 128-byte pieces", "library",
              rates.get("BM_LocalRoad128", 0) / mb, rates.get("BM_Libvterm128", 0) / mb, "MB/s",
              ">= 3x", lambda r: r >= 3)
    ratio_row("DisplayFile to a loopback caller, no door open, headless", "library",
              rates.get("BM_DisplayArtWholeRoad/pty:0", 0) / mb, rates.get("BM_RawLoopback128", 0) / mb,
              "MB/s", ">= 3x send(128)", lambda r: r >= 3)
    ratio_row("the same, sysop console drawing on a pty", "library",
              rates.get("BM_DisplayArtWholeRoad/pty:1", 0) / mb, rates.get("BM_DisplayArtWholeRoad/pty:0", 0) / mb,
              "MB/s", ">= 0.70x headless", lambda r: r >= 0.7)

    nodelay, delay = display["send(128) TCP_NODELAY"], display["send(128)"]
    for name, label in (("door listen", "listen:"), ("door DOOR32.SYS", "DOOR32.SYS socket")):
        d = display[name]
        ratio_row(f"display to a telnet caller ({label}), headless, vs send(128) TCP_NODELAY", "door",
                  d["rate"], nodelay["rate"], "MB/s", ">= 3x", lambda r: r >= 3)
        ratio_row(f"the same ({label}) vs send(128) without TCP_NODELAY", "door",
                  d["rate"], delay["rate"], "MB/s", ">= 1.5x", lambda r: r >= 1.5)
    shown = display["door listen, console on a pty"]
    ratio_row("display (listen:), sysop console drawing on a pty, vs send(128) without TCP_NODELAY", "door",
              shown["rate"], delay["rate"], "MB/s", ">= 1.0x", lambda r: r >= 1.0)
    # Headless no longer draws at all, so this ratio says what drawing costs, no goal.
    row("the same vs headless", "door", f"{shown['rate']:.1f} MB/s", f"{display['door listen']['rate']:.1f} MB/s",
        f"{shown['rate'] / display['door listen']['rate']:.2f}x", "", "-")
    # Headless, the local screen is kept, not drawn (kit/term/local_mirror.h); shown, it is.
    for name, label, most in (("door listen", "listen:", 2.5), ("door DOOR32.SYS", "DOOR32.SYS", 2.5),
                              ("door listen, console on a pty", "listen:, console on a pty", 4)):
        d = display[name]
        row(f"door CPU (user+sys) per MB displayed ({label})", "door", f"{d['cpu']:.1f} ms",
            f"{nodelay['cpu']:.1f} ms", "send(128) TCP_NODELAY", f"<= {most} ms", "yes" if d["cpu"] <= most else "NO")
    for name, label in (("door listen", "listen:"), ("door DOOR32.SYS", "DOOR32.SYS")):
        d = display[name]
        row(f"send calls per MB displayed ({label})", "door", f"{d['sends']:.0f}", f"{nodelay['sends']:.0f}",
            f"1 per {mb / d['sends'] / 1024:.1f} KiB" if d["sends"] else "", "<= 256 (1 per 4 KiB)",
            "yes" if d["sends"] <= 256 else "NO")
    row("first byte of the display call: listen: (from connect), DOOR32.SYS (from start)", "door",
        f"{display['door listen']['first']:.2f} / {display['door DOOR32.SYS']['first']:.2f} ms",
        f"{nodelay['first']:.2f} ms", "send loop, from connect", "", "-")
    row("idle wait for a key: CPU", "door", f"{idle_cpu:.4f} %", "1 core", "", "< 0.5 %",
        "yes" if idle_cpu < 0.5 else "NO")
    row("idle wait for a key: wake-ups", "door", f"{idle_wakeups:.1f} /s", "", "", "<= ~20 /s",
        "yes" if idle_wakeups <= 20 else "NO")
    row("key echo p99 (door line read vs bare echo server)", "door", f"{p99 * 1000:.3f} ms",
        f"{bare * 1000:.3f} ms", f"+{(p99 - bare) * 1000:.3f} ms", "<= +0.15 ms",
        "yes" if p99 - bare <= 0.00015 else "NO")
    # Many small screens in a row on a DOOR32.SYS socket, each figure from spawn to the last
    # byte; rates are the same bytes over each time (bench/door_files.py).
    eleven, e128, e16k = (files[k] for k in ("door eleven files", "send(128) eleven files", "send(16K) eleven files"))
    mb = files["eleven files bytes"] / (1024 * 1024)
    ratio_row("eleven art files in a row (DOOR32.SYS socket) vs the same bytes in send(128)", "door",
              mb / eleven, mb / e128, "MB/s", ">= 0.7x", lambda r: r >= 0.7)
    ratio_row("the same vs send(16K) (the loopback's limit)", "door", mb / eleven, mb / e16k, "MB/s", "",
              lambda r: True)
    ratio_row("a 2 KB screen, spawn to last byte, vs send(128)", "door", files["door 2 KB screen"] * 1000,
              files["send(128) 2 KB screen"] * 1000, "ms", "<= 1.3x", lambda r: r <= 1.3)
    short = files["short timeouts"]
    row("waits shorter than a tick that ran out, first byte to the end of two small files (strace)", "door",
        "no strace" if short is None else str(short), "", "", "0", "yes" if short == 0 else "NO")
    for n, m in memory.items():
        row(f"PSS per door at {n} doors (private dirty)", "door", f"{m['pss']:.0f} KB ({m['private_dirty']:.0f} KB)",
            "", "", "<= 250 KB at 50", "-" if n != 50 else ("yes" if m["pss"] <= 250 else "NO"))
    ratio_row("door start to first byte (median) vs minimal program", "door", start * 1000, floor * 1000, "ms",
              "<= 2x", lambda r: r <= 2)
    row("peak memory of a door in a call (VmHWM)", "door", f"{peak / 1024:.2f} MiB", "", "", "<= 8 MiB",
        "yes" if peak <= 8192 else "NO")

    headers = ("path", "runs", "measured", "baseline", "ratio", "goal", "met")
    widths = [max(len(str(r[i])) for r in rows + [headers]) for i in range(len(headers))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(headers))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))
    print("runs: door = the built velto in a sample node, a caller on loopback TCP; library = kit "
          "calls in quiv_bench, shown for reference, met in brackets. Display: medians of "
          f"{os.environ.get('BENCH_RUNS', '5')} interleaved runs, door on CPU {door_cpu}, caller on CPU {caller_cpu}.")


if __name__ == "__main__":
    main()
