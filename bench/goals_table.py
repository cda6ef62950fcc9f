#!/usr/bin/env python3
"""The speed goals, each against a baseline measured in the same run, in one table.

    goals_table.py BUILD_DIR

Runs the goal benchmarks of BUILD_DIR/quiv_bench (JSON), then whole-process drivers on the
real door (BUILD_DIR/velto on a sample node, a telnet caller on loopback): idle CPU and
wake-ups, key echo latency against a bare echo server, start to first byte against
BUILD_DIR/first_byte_baseline, peak memory. BENCH_IDLE_SECONDS (default 10) sets the idle
window. Machines are shared and noisy: read ratios, not absolute numbers."""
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

BUILD = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build").resolve()
TICK = os.sysconf("SC_CLK_TCK")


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


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def wakeups(pid):
    return proc_status(pid, "voluntary_ctxt_switches") + proc_status(pid, "nonvoluntary_ctxt_switches")


def echo_latencies(send, wait_echo, count=400):
    times = []
    for i in range(count):
        start = time.perf_counter()
        send(b"a")
        wait_echo()
        times.append(time.perf_counter() - start)
        send(b"\b")  # keeps the door's line short; its echo is not timed
        wait_echo()
    times.sort()
    if os.environ.get("BENCH_ECHO_DEBUG"):
        print("echo p50/p90/p99/max ms", [round(times[int(len(times) * q)] * 1000, 3) for q in (0.5, 0.9, 0.99)], round(times[-1] * 1000, 3), file=sys.stderr)
    return times[int(len(times) * 0.99) - 1]


def door_call(tmp):
    """Idle CPU and wake-ups, key echo p99 and peak memory, all on one call."""
    node = pathlib.Path(tmp) / "node"
    env = sample_node(node)
    door = start_door(str(BUILD / "velto"), node, {**env, "QUIV_COM1": LISTEN}, console=False)
    try:
        caller = TelnetCaller(door)
        caller.wait_until(lambda c: b"Press Enter" in c.received, 60)
        until_line_read(caller)
        pid = door.proc.pid
        seconds = float(os.environ.get("BENCH_IDLE_SECONDS", "10"))
        t0, c0, w0 = time.monotonic(), cpu_ticks(pid), wakeups(pid)
        caller.pump(seconds)  # nothing arrives while the door waits
        elapsed = time.monotonic() - t0
        idle_cpu = (cpu_ticks(pid) - c0) / TICK / elapsed * 100
        idle_wakeups = (wakeups(pid) - w0) / elapsed

        sock = caller.sock
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

        def wait_echo():
            mark = len(caller.received)
            caller.wait_until(lambda c: len(c.received) > mark, 5)
        p99 = echo_latencies(caller.send, wait_echo)

        for _ in range(30):
            caller.send(b"\r")
            if caller.wait_until(lambda c: b"velto on QUIV" in c.received, 1):
                break
        peak = proc_status(pid, "VmHWM")
        caller.wait_until(lambda c: c.closed, 30)
        door.wait(30)
    finally:
        door.close()
    return idle_cpu, idle_wakeups, p99, peak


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


def bare_echo_p99():
    server = subprocess.Popen([sys.executable, "-c", ECHO_SERVER], stdout=subprocess.PIPE)
    try:
        port = int(server.stdout.readline())
        sock = socket.create_connection(("127.0.0.1", port))
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        return echo_latencies(sock.sendall, lambda: sock.recv(16))
    finally:
        server.kill()
        server.wait()


def first_byte(argv, cwd, env):
    """Seconds from the start until the first byte: both programs bind a free port and name it
    on standard error, so both pay for that line alike."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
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


def start_times(tmp, runs=15):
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
        door.append(first_byte([str(BUILD / "velto")], node, full))
        floor.append(first_byte([str(BUILD / "first_byte_baseline"), *map(str, files)], node, full))
    return statistics.median(door), statistics.median(floor)


def main():
    rates = micro_benchmarks()
    with tempfile.TemporaryDirectory() as tmp:
        idle_cpu, idle_wakeups, p99, peak = door_call(tmp)
        bare = bare_echo_p99()
        start, floor = start_times(tmp)

    mb = 1024 * 1024
    rows = []

    def ratio_row(path, value, base, unit, goal, need):
        ratio = value / base if base else float("nan")
        rows.append((path, f"{value:.1f} {unit}", f"{base:.1f} {unit}", f"{ratio:.2f}x", goal,
                     "yes" if need(ratio) else "NO"))

    ratio_row("local road (AVATAR capture + ANSI) vs libvterm, 128-byte pieces",
              rates.get("BM_LocalRoad128", 0) / mb, rates.get("BM_Libvterm128", 0) / mb, "MB/s",
              ">= 3x", lambda r: r >= 3)
    ratio_row("display to loopback telnet caller, whole road, console headless",
              rates.get("BM_DisplayArtWholeRoad/pty:0", 0) / mb, rates.get("BM_RawLoopback128", 0) / mb,
              "MB/s", ">= 3x send(128)", lambda r: r >= 3)
    ratio_row("the same, sysop console drawing on a pty",
              rates.get("BM_DisplayArtWholeRoad/pty:1", 0) / mb, rates.get("BM_DisplayArtWholeRoad/pty:0", 0) / mb,
              "MB/s", ">= 0.70x headless", lambda r: r >= 0.7)
    rows.append(("idle wait for a key: CPU", f"{idle_cpu:.3f} %", "1 core", "", "< 0.5 %",
                 "yes" if idle_cpu < 0.5 else "NO"))
    rows.append(("idle wait for a key: wake-ups", f"{idle_wakeups:.1f} /s", "", "", "<= ~20 /s",
                 "yes" if idle_wakeups <= 20 else "NO"))
    rows.append(("key echo p99 (door line read vs bare echo server)", f"{p99 * 1000:.3f} ms",
                 f"{bare * 1000:.3f} ms", f"+{(p99 - bare) * 1000:.3f} ms", "<= +2 ms",
                 "yes" if p99 - bare <= 0.002 else "NO"))
    ratio_row("door start to first byte (median) vs minimal program", start * 1000, floor * 1000, "ms",
              "<= 2x", lambda r: r <= 2)
    rows.append(("peak memory of a door in a call (VmHWM)", f"{peak / 1024:.2f} MiB", "", "", "<= 8 MiB",
                 "yes" if peak <= 8192 else "NO"))

    headers = ("path", "measured", "baseline", "ratio", "goal", "met")
    widths = [max(len(str(r[i])) for r in rows + [headers]) for i in range(len(headers))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(headers))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))


if __name__ == "__main__":
    main()
