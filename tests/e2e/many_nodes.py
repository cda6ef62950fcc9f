"""Many doors at once on loopback, each its own node and telnet caller, all sharing one RA
system directory (USERON.BBS with a slot per node, PAGESTAT.RA, the log). Every caller must see
the whole presentation; half of them hang up during the closing credit, so that every second
door writes a carrier-lost line to the shared log at about the same time as the others.

    run(velto, quivtool, base, count) -> report dict; raises AssertionError on any fault

Used by test_many_nodes.py (a few nodes, in CI) and scripts/scale.sh (100 nodes)."""
import os
import re
import pathlib
import resource
import select
import shutil
import socket
import subprocess
import time

from conftest import LISTEN, TelnetCaller

EXITINFO_SIZE = 2363
STAMP = slice(1307, 1313)
LAST_DISPLAY_END = b"exactly as you left."
USERON_RECORD = 214


class _Door:
    """What TelnetCaller looks at while it connects: is the door still there, what it said."""

    def __init__(self, proc, output):
        self.proc, self.console, self._output = proc, None, output

    def stderr(self):
        return self._output.read_bytes().decode(errors="replace")


class _NoScreen:
    def feed(self, _text):
        pass


def _tool(quivtool, *args):
    return subprocess.run([quivtool, *map(str, args)], capture_output=True, timeout=60,
                          check=True).stdout.decode()


def make_nodes(quivtool, base, count):
    """Node directories base/node<N> (N = 1..count) sharing node1's system directory."""
    base = pathlib.Path(base)
    shutil.rmtree(base, ignore_errors=True)
    envs = []
    for n in range(1, count + 1):
        node = base / f"node{n}"
        out = _tool(quivtool, "sample-node", node, "--remote", "--ansi", "--node", n,
                    "--name", f"Caller {n}")
        env = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        _tool(quivtool, "set", node / "EXITINFO.BBS", "TimeOfCreation=--:--")
        if n == 1:
            system = node / "system"  # its CONFIG.RA names the files in it
            shared = {k: v for k, v in env.items() if k == "RA" or k.startswith("QUIV_DRIVE_")}
        else:
            shutil.rmtree(node / "system")
            # A long base is named through a drive letter: node 1's mapping, as the system's.
            env = {k: v for k, v in env.items() if not k.startswith("QUIV_DRIVE_")}
        env.update(shared)
        envs.append((node, env))
    useron = system / "USERON.BBS"
    useron.unlink()
    for n in range(1, count + 1):
        _tool(quivtool, "make", "--append", "useron", useron, f"Name=Caller {n}", f"Handle=C{n}",
              f"Line={n}", "Baud=38400", f"City=Town {n}", "StatDesc=Browsing", f"NoCalls={n}")
    (system / "PAGESTAT.RA").write_bytes(b"1\r\n")
    return envs


def _hangs_up(n):
    return n % 2 == 0


def run(velto, quivtool, base, count, timeout=120):
    base = pathlib.Path(base)
    nodes = make_nodes(quivtool, base, count)
    system = pathlib.Path(nodes[0][1]["RA"])
    useron_before = (system / "USERON.BBS").read_bytes()
    exitinfo_before = {node: (node / "EXITINFO.BBS").read_bytes() for node, _ in nodes}
    shared_before = {p.name: p.read_bytes() for p in system.iterdir() if p.is_file()}

    usage0 = resource.getrusage(resource.RUSAGE_CHILDREN)
    started = time.monotonic()
    doors, callers = [], {}
    for n, (node, env) in enumerate(nodes, 1):
        full = {"PATH": "/usr/bin:/bin", "HOME": str(node), "QUIV_CONSOLE": "none", **env,
                "QUIV_COM1": LISTEN, "QUIV_LISTEN_TIMEOUT": str(timeout)}
        err = open(node / ".door-output", "wb")
        doors.append((n, node, subprocess.Popen([velto], cwd=node, env=full, stdin=subprocess.DEVNULL,
                                                stdout=err, stderr=err)))
        err.close()
    for n, node, proc in doors:
        caller = TelnetCaller(_Door(proc, node / ".door-output"), timeout=timeout)
        caller.stream = _NoScreen()  # a hundred pyte screens would cost more than the doors
        callers[n] = caller

    deadline = started + timeout
    last_enter = {}
    open_callers = dict(callers)
    while open_callers and time.monotonic() < deadline:
        socks = {c.sock: n for n, c in open_callers.items()}
        ready, _, _ = select.select(list(socks), [], [], 0.1)
        for sock in ready:
            open_callers[socks[sock]].pump(0)
        now = time.monotonic()
        for n, c in list(open_callers.items()):
            if c.closed:
                del open_callers[n]
                continue
            if LAST_DISPLAY_END in c.received:
                if _hangs_up(n):
                    c.closed = True
                    c.close()
                    del open_callers[n]
            elif b"Press Enter" in c.received and now - last_enter.get(n, 0) > 0.3:
                # Keys typed while the display was still going out are flushed at its end.
                last_enter[n] = now
                try:
                    c.send(b"\r")
                except OSError:
                    pass
    codes = {}
    for n, node, proc in doors:
        try:
            codes[n] = proc.wait(max(1, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            proc.kill()
            codes[n] = proc.wait()
    wall = time.monotonic() - started
    usage1 = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (usage1.ru_utime - usage0.ru_utime) + (usage1.ru_stime - usage0.ru_stime)

    faults = []
    for n, node, proc in doors:
        c = callers[n]
        if not c.sock._closed:
            c.close()
        if codes[n] != 0:
            faults.append(f"node {n}: exit code {codes[n]}: {(node / '.door-output').read_bytes()[-300:]!r}")
        if LAST_DISPLAY_END not in c.received or b"Press Enter" not in c.received:
            faults.append(f"node {n}: the caller did not see the whole presentation ({len(c.received)} bytes)")
        before, after = exitinfo_before[node], (node / "EXITINFO.BBS").read_bytes()
        stamp = after[STAMP]
        if len(after) != EXITINFO_SIZE or not (stamp[0] == 5 and stamp[3:4] == b":"):
            faults.append(f"node {n}: EXITINFO.BBS not written back")
        elif before[:STAMP.start] + before[STAMP.stop:] != after[:STAMP.start] + after[STAMP.stop:]:
            faults.append(f"node {n}: EXITINFO.BBS changed beyond its stamp")
    useron_after = (system / "USERON.BBS").read_bytes()
    if len(useron_after) != len(useron_before):
        faults.append(f"USERON.BBS is {len(useron_after)} bytes, was {len(useron_before)}")
    else:
        for r in range(len(useron_before) // USERON_RECORD):
            at = slice(r * USERON_RECORD, (r + 1) * USERON_RECORD)
            if useron_after[at] != useron_before[at]:
                faults.append(f"USERON.BBS record {r} (node {r + 1}) changed")
    log = (system / "RA.LOG").read_bytes() if (system / "RA.LOG").exists() else b""
    lines = log.split(b"\n")
    if lines and lines[-1] != b"":
        faults.append("the log ends in a partial line")
    lines = [line.rstrip(b"\r") for line in lines if line]
    expected_lost = sum(1 for n in callers if _hangs_up(n))
    # Pieces of two lines run together would break the pattern or hold a second stamp.
    whole = re.compile(rb"^. \d\d-[A-Za-z]{3} \d\d:\d\d:\d\d RA\d+ [^\x00-\x1f]*$")
    stamp = re.compile(rb"\d\d-[A-Za-z]{3} \d\d:\d\d:\d\d")
    broken = [line for line in lines if not whole.match(line) or len(stamp.findall(line)) != 1]
    if broken:
        faults.append(f"{len(broken)} log lines not whole: {broken[:5]}")
    lost = sum(1 for line in lines if line.endswith(b"Carrier lost."))
    if lost != expected_lost:
        faults.append(f"{lost} carrier-lost lines in the log for {expected_lost} hang-ups")
    for name, data in shared_before.items():
        if name in ("USERON.BBS", "RA.LOG"):
            continue
        if (system / name).read_bytes() != data:
            faults.append(f"{name} changed")
    leftovers = sorted(p.name for p in system.iterdir() if p.name.upper().startswith("USERDOES."))
    if leftovers:
        faults.append(f"activity files left: {leftovers[:10]}")
    report = {"nodes": count, "wall seconds": round(wall, 2), "cpu seconds": round(cpu, 3),
              "cpu per call": round(cpu / count, 4), "log lines": len(lines),
              "hang-ups": expected_lost}
    assert not faults, f"{len(faults)} faults in {count} calls:\n" + "\n".join(faults[:40]) + f"\n{report}"
    return report


if __name__ == "__main__":
    import sys
    import tempfile
    root = pathlib.Path(__file__).resolve().parents[2]
    build = pathlib.Path(os.environ.get("BUILD", root / "build")).resolve()  # the doors run in their nodes
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 100
    with tempfile.TemporaryDirectory() as tmp:
        print(run(str(build / "velto"), str(build / "quivtool"), pathlib.Path(tmp) / "bbs", count))
