#!/usr/bin/env python3
"""Many small screens in a row through the real door: BUILD/show_files (a kit door that shows
the display files SHOW_FILES names, one after another) handed a connected loopback TCP socket
in DOOR32.SYS, as a BBS host would, the caller being this process. Beside it in the same run,
BUILD/send_loop handed the same kind of socket sends the same bytes (what the caller got from
the door) in 128-byte sends, or in 16-KiB ones (the loopback's limit).

    door_files.py BUILD_DIR     prints the figures (medians)

Figures, each from the program's spawn to the last byte the caller reads:
  eleven files   the corpus's eleven ANSI files in a row (tests/data/corpus)
  2 KB screen    one screen of about 2 KB
and, from an strace of the door showing two small files, the polls between its first byte and
its end whose timeout was shorter than a tick (55 ms) and ran out: a wait that only a timer
ended, where nothing was left to wait for (needs strace; None without it).
BENCH_RUNS (default 5) interleaved runs of each; the door and the sender run on the door's
core, the caller on its own (BENCH_CPUS, see door_display.py)."""
import os
import pathlib
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "bench"))
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
import door_display  # noqa: E402
from test_host_mode import door32, loopback_pair  # noqa: E402

CORPUS = ROOT / "tests" / "data" / "corpus"
TICK_MS = 55
_POLL = re.compile(r"^\d+\s+(?:\S+\s+)?(?:poll|ppoll)\(.*?,\s*(\d+)\)\s*=\s*0 \(Timeout\)", re.M)
_SEND = re.compile(r"^\d+\s+(?:\S+\s+)?(?:sendto|send|write|sendmsg)\((\d+),", re.M)


def eleven_files(tmp):
    """The corpus's eleven ANSI files as the door shows art: the picture without its SAUCE
    record, and without control codes other than ESC, CR and LF, which the door would take
    as text macros (^A waits for Enter)."""
    files = sorted(p for p in CORPUS.iterdir() if p.suffix.lower() == ".ans")
    assert len(files) == 11, files
    out = []
    for n, f in enumerate(files):
        art = f.read_bytes().split(b"\x1a")[0]
        path = pathlib.Path(tmp) / f"ART{n:02d}.ANS"
        path.write_bytes(bytes(b for b in art if b >= 32 or b in (10, 13, 27)))
        out.append(path)
    return out


def small_screen(tmp, size=2048):
    """A screen of about size bytes: rows of coloured text, as a menu is."""
    rows, n = [], 0
    while n < size:
        row = f"\x1b[1;3{n % 7 + 1}m{n:5d} " + "menu item text " * 4 + "\x1b[0m\r\n"
        rows.append(row)
        n += len(row)
    path = pathlib.Path(tmp) / "SCREEN.ANS"
    path.write_bytes("".join(rows).encode()[:size])
    return path


def short_timeouts(trace):
    """Polls that ran out with a timeout below a tick, after the door's first byte to fd."""
    text = pathlib.Path(trace).read_text(errors="replace")
    return sum(1 for m in _POLL.finditer(text) if int(m.group(1)) < TICK_MS)


class Runner:
    def __init__(self, build, tmp):
        self.build = pathlib.Path(build).resolve()
        self.tmp = pathlib.Path(tmp)
        self.door_cpu, self.caller_cpu, _ = door_display.cpus()
        self.node = self.tmp / "node"
        out = subprocess.run([str(self.build / "quivtool"), "sample-node", str(self.node), "--remote", "--ansi"],
                             capture_output=True, check=True, timeout=30).stdout.decode()
        self.node_env = {k: v for k, v in (line.split("=", 1) for line in out.splitlines() if "=" in line)
                         if k != "QUIV_COM1"}


    def _run(self, argv, env, door_end, caller):
        start = time.perf_counter()
        proc = subprocess.Popen(["taskset", "-c", str(self.door_cpu), *argv], cwd=self.node, env=env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                pass_fds=(door_end.fileno(),), start_new_session=True)
        door_end.close()
        got = bytearray()
        last = start
        try:
            while True:
                data = caller.recv(65536)
                if not data:
                    break
                got += data
                last = time.perf_counter()
        finally:
            caller.close()
            proc.wait(30)
        return last - start, bytes(got)

    def door(self, files, trace=None):
        """(seconds from spawn to the last byte, the bytes the caller got)."""
        caller, door_end = loopback_pair()
        drop = self.node / "DOOR32.SYS"
        drop.write_bytes(door32(2, door_end.fileno()))
        env = {"PATH": "/usr/bin:/bin", "HOME": str(self.node), "TERM": "xterm", **self.node_env,
               "QUIV_CONSOLE": "none", "SHOW_FILES": " ".join(str(f) for f in files)}
        argv = [str(self.build / "show_files"), str(drop)]
        if trace:
            argv = ["strace", "-f", "-tt", "-o", str(trace), "-e", "trace=poll,ppoll,sendto,send,write,sendmsg,ioctl", *argv]
        return self._run(argv, env, door_end, caller)

    def raw(self, data, chunk):
        path = self.tmp / "raw"
        path.write_bytes(data)
        caller, door_end = loopback_pair()
        argv = [str(self.build / "send_loop"), str(path), "nodelay", str(chunk), f"fd:{door_end.fileno()}"]
        return self._run(argv, {"PATH": "/usr/bin:/bin"}, door_end, caller)[0]

    def two_files_trace(self):
        if not shutil.which("strace"):
            return None
        files = eleven_files(self.tmp)[:2]
        trace = self.tmp / "trace"
        self.door(files, trace)
        text = trace.read_text(errors="replace")
        # From the door's first byte on the caller's socket (the DOOR32.SYS descriptor).
        first = next((m.start() for m in _SEND.finditer(text)), 0)
        trace.write_text(text[first:])
        return short_timeouts(trace)


def measure(build, runs=None):
    runs = runs or int(os.environ.get("BENCH_RUNS", "5"))
    before = os.sched_getaffinity(0)
    with tempfile.TemporaryDirectory() as tmp:
        r = Runner(build, tmp)
        os.sched_setaffinity(0, {r.caller_cpu})
        try:
            eleven = eleven_files(tmp)
            screen = [small_screen(tmp)]
            _, eleven_bytes = r.door(eleven)
            _, screen_bytes = r.door(screen)
            kinds = {
                "door eleven files": lambda: r.door(eleven)[0],
                "send(128) eleven files": lambda: r.raw(eleven_bytes, 128),
                "send(16K) eleven files": lambda: r.raw(eleven_bytes, 16384),
                "door 2 KB screen": lambda: r.door(screen)[0],
                "send(128) 2 KB screen": lambda: r.raw(screen_bytes, 128),
            }
            seen = {k: [] for k in kinds}
            order = random.Random(27)
            for _ in range(runs):
                for k in order.sample(list(kinds), len(kinds)):
                    seen[k].append(kinds[k]())
            short = r.two_files_trace()
        finally:
            os.sched_setaffinity(0, before)
    out = {k: statistics.median(v) for k, v in seen.items()}
    out["eleven files bytes"] = len(eleven_bytes)
    out["2 KB screen bytes"] = len(screen_bytes)
    out["short timeouts"] = short
    return out


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else ROOT / "build-bench"
    for k, v in measure(build).items():
        print(f"{k:28} {v * 1000:9.2f} ms" if isinstance(v, float) else f"{k:28} {v}")


if __name__ == "__main__":
    main()
