"""Faults during a real call: the caller hangs up, or the door is sent SIGTERM or SIGHUP, at
byte offsets of the presentation picked at random (from a fixed seed, so a failure repeats).
Every run must end with exit code 0 and EXITINFO.BBS written back with every other byte as it
was read, and leave every other file of the node as it was.

The quick sets run in CI; the full sweep (at least 50 offsets per fault) runs when
QUIV_FAULT_SWEEP=1 (scripts/faults.sh). Calls of one set run side by side, each on its own
node, so a set takes about as long as its longest call."""
import concurrent.futures
import os
import pathlib
import random
import re
import signal
import socket
import struct
import subprocess

import pytest

from conftest import LISTEN, TelnetCaller, start_door

EXITINFO_SIZE = 2363
STAMP = slice(1307, 1313)  # TimeOfCreation, string[5], set on every write-back
SWEEP = os.environ.get("QUIV_FAULT_SWEEP") == "1"
PARALLEL = 6


def make_node(quivtool, node, *flags):
    out = subprocess.run([quivtool, "sample-node", str(node), "--remote", *flags],
                         capture_output=True, timeout=30, check=True).stdout.decode()
    env = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    # A stamp the door cannot leave in place: its change proves the record went back.
    subprocess.run([quivtool, "set", str(node / "EXITINFO.BBS"), "TimeOfCreation=--:--"],
                   check=True, capture_output=True, timeout=30)
    return env


def snapshot(root):
    return {p.relative_to(root): p.read_bytes() for p in sorted(root.rglob("*"))
            if p.is_file() and not p.is_symlink() and not p.name.startswith(".door-output")}


def written_back(before, after):
    """Why after is not before written back by the door, or None."""
    if len(after) != EXITINFO_SIZE:
        return f"EXITINFO.BBS is {len(after)} bytes"
    stamp = after[STAMP]
    if not (stamp[0] == 5 and stamp[1:3].isdigit() and stamp[3:4] == b":" and stamp[4:6].isdigit()):
        return f"EXITINFO.BBS not written back (stamp {stamp!r})"
    changed = [i for i in range(EXITINFO_SIZE) if before[i] != after[i] and not STAMP.start <= i < STAMP.stop]
    if changed:
        return f"EXITINFO.BBS bytes changed at {changed[:20]}"
    return None


def other_files_kept(before, after):
    """Why the node's other files differ, or None (the log may only grow by whole lines)."""
    problems = []
    for name in sorted(set(before) | set(after)):
        if name.name.upper() == "EXITINFO.BBS":
            continue
        old, new = before.get(name), after.get(name)
        if name.suffix.upper() == ".LOG" and new is not None:
            if not new.startswith(old or b"") or not new.endswith(b"\n"):
                problems.append(f"{name}: log not appended by whole lines")
        elif old != new:
            problems.append(f"{name}: {'left behind' if old is None else 'changed or removed'}")
    return "; ".join(problems) or None


class Call:
    """The door on a listen: link, headless, and a telnet caller that can stop at any byte."""

    def __init__(self, velto, node, env):
        self.door = start_door(velto, node, {**env, "QUIV_COM1": LISTEN,
                                             "QUIV_LISTEN_TIMEOUT": "60"}, console=False)
        self.caller = TelnetCaller(self.door, timeout=60)
        self.entered = False

    def read_to(self, offset, timeout=60):
        """Reads until offset data bytes have come (pressing Enter at the line read when the
        offset lies beyond it); False if the call ended first."""
        def far_enough(c):
            if not self.entered and b"Press Enter" in c.received and len(c.received) < offset:
                c.send(b"\r")  # repeated on later rounds until the door takes it
            return len(c.received) >= offset
        return self.caller.wait_until(far_enough, timeout)

    def hang_up(self, reset):
        if reset:  # an abortive close: the door sees a reset rather than an end of stream
            self.caller.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.caller.close()

    def finish(self, timeout=60):
        try:
            return self.door.wait(timeout)
        finally:
            self.door.close()


def run_fault(velto, quivtool, node, fault, offset):
    """One call with one fault at offset; None when the door ended as it must, else why not."""
    env = make_node(quivtool, node)
    before = snapshot(node)
    call = Call(velto, node, env)
    try:
        reached = call.read_to(offset)
        if fault == "hangup":
            call.hang_up(reset=offset % 2 == 1)
        elif fault in ("SIGTERM", "SIGHUP"):
            call.door.signal(getattr(signal, fault))
        if fault != "hangup":
            try:
                call.caller.wait_until(lambda c: c.closed, 60)
            except OSError:  # gone while the caller answered a negotiation
                pass
            call.caller.close()
        code = call.finish()
        err = call.door.stderr()
    except AssertionError as e:
        call.door.close()
        return f"{fault} at {offset}: {e}"
    after = snapshot(node)
    why = [f"exit code {code}"] if code != 0 else []
    exitinfo = next(p for p in before if p.name == "EXITINFO.BBS")
    why += filter(None, [written_back(before[exitinfo], after.get(exitinfo, b"")),
                         other_files_kept(before, after)])
    if why:
        return f"{fault} at {offset} ({'reached' if reached else 'call ended first'}): " + "; ".join(why) + "\n" + err
    return None


def run_set(velto, quivtool, tmp_path, runs):
    with concurrent.futures.ThreadPoolExecutor(PARALLEL) as pool:
        futures = [pool.submit(run_fault, velto, quivtool, tmp_path / f"{fault}-{offset}", fault, offset)
                   for fault, offset in runs]
        failures = [f.result() for f in futures]
    failures = [f for f in failures if f]
    assert not failures, f"{len(failures)} of {len(runs)} runs failed:\n" + "\n".join(failures)


# The presentation sends about 1550 bytes before the line read and about 3150 in all (ANSI).
def offsets(count, seed, top=3100):
    return sorted(random.Random(seed).sample(range(1, top), count))


QUICK_HANGUPS = [0, 1, 40] + offsets(5, 11)
QUICK_SIGNALS = [0] + offsets(2, 12)


def test_caller_hangs_up_anywhere(velto, quivtool, tmp_path):
    run_set(velto, quivtool, tmp_path, [("hangup", o) for o in QUICK_HANGUPS])


def test_sigterm_and_sighup_anywhere(velto, quivtool, tmp_path):
    run_set(velto, quivtool, tmp_path, [(sig, o) for sig in ("SIGTERM", "SIGHUP") for o in QUICK_SIGNALS])


SWEEP_SEEDS = {"hangup": 21, "SIGTERM": 22, "SIGHUP": 23}


@pytest.mark.skipif(not SWEEP, reason="the full sweep runs with QUIV_FAULT_SWEEP=1")
@pytest.mark.parametrize("fault", ["hangup", "SIGTERM", "SIGHUP"])
def test_fault_sweep(velto, quivtool, tmp_path, fault):
    run_set(velto, quivtool, tmp_path, [(fault, o) for o in [0] + offsets(56, SWEEP_SEEDS[fault])])


# --- The BBS's files failing under the door

WRITE_FAILED = ("Error while opening: ", " (Write)", "Please check this out and run again.")


def file_fault_call(velto, quivtool, faultfs, node, fault, during=None):
    """A call on a sysop console with a file fault; the caller presses Enter at the line read
    after during(node) has run. Returns (exit code, console text, files before, after)."""
    import fcntl
    env = make_node(quivtool, node)
    exitinfo = str(node / "EXITINFO.BBS")
    if fault:
        kind, _, where = fault.partition(":")
        env = {**env, "LD_PRELOAD": faultfs,
               "QUIV_FAULT": f"{kind}:{exitinfo if where == 'exitinfo' else node}"}
    if fault == "log on /dev/full":
        env.pop("LD_PRELOAD"), env.pop("QUIV_FAULT")
        (node / "system" / "RA.LOG").symlink_to("/dev/full")
    before = snapshot(node)
    held = None
    with start_door(velto, node, {**env, "QUIV_COM1": LISTEN,
                                  "QUIV_LISTEN_TIMEOUT": "60"}) as door:
        caller = TelnetCaller(door, timeout=60)
        try:
            assert caller.wait_for_text("Press Enter", 60), caller.text()
            if during == "lock":
                held = open(exitinfo, "r+b")
                fcntl.lockf(held, fcntl.LOCK_EX | fcntl.LOCK_NB)
            elif during == "delete":
                os.unlink(exitinfo)
            for _ in range(30):
                caller.send(b"\r")
                if door.console.wait_until(lambda _: door.proc.poll() is not None, 2):
                    break
            code = door.wait(60)
            text = door.console.text()
        finally:
            caller.close()
            if held:
                held.close()
    return code, text, before, snapshot(node)


FILE_FAULTS = [
    ("eacces:exitinfo", None),   # EXITINFO.BBS read-only
    ("enospc:exitinfo", None),   # the disk full when the record is written
    ("erofs:node", None),        # the node directory read-only
    (None, "lock"),              # another process holds EXITINFO.BBS when it is written
    (None, "delete"),            # EXITINFO.BBS deleted during the call
    ("log on /dev/full", None),  # the log cannot be written: the door goes on
]


WRITE_REASONS = {"eacces:exitinfo": "access denied", "enospc:exitinfo": "write error",
                 "lock": "in use by another process (sharing violation)", "delete": "file not found"}


def file_fault_outcome(velto, quivtool, faultfs, node, fault, during):
    """Why the call with this fault did not end as documented, or None."""
    name = fault or during
    try:
        code, text, before, after = file_fault_call(velto, quivtool, faultfs, node, fault, during)
    except AssertionError as e:
        return f"{name}: {e}"
    why = [f"exit code {code}"] if code != 0 else []
    exitinfo = next(k for k in before if k.name == "EXITINFO.BBS")
    if fault == "log on /dev/full":
        if WRITE_FAILED[0] in text:
            why.append("write-back reported as failed")
        why += filter(None, [written_back(before[exitinfo], after.get(exitinfo, b"")),
                             other_files_kept(before, after)])
    else:
        why += [f"no {part!r} on the sysop's screen" for part in WRITE_FAILED if part not in text]
        if "\\EXITINFO.BBS" in text:  # the node's path is a host path: slashes only
            why.append("a backslash before the file name in the message")
        if during == "delete":
            if exitinfo in after:
                why.append("EXITINFO.BBS made anew from the image")  # never from a stale image
            before = {k: v for k, v in before.items() if k != exitinfo}
        elif after.get(exitinfo) != before[exitinfo]:
            why.append("EXITINFO.BBS changed")
        # The log says why (unless the fault keeps it from being written), and the steps
        # after the write-back still run: the activity file goes.
        log = after.get(pathlib.Path("system", "RA.LOG"), b"")
        if fault != "erofs:node" and not re.search(
                rb"\r\n> [^\r\n]* EXITINFO\.BBS not written back: [^\r\n]*EXITINFO\.BBS: "
                + re.escape(WRITE_REASONS[name].encode()) + rb"\r\n", b"\r\n" + log):
            why.append(f"no log line with the reason: {log!r}")
        why += filter(None, [other_files_kept(before, after)])
    return f"{name}: " + "; ".join(why) + "\n" + text if why else None


def test_bbs_file_faults_end_as_documented(velto, quivtool, faultfs, tmp_path):
    with concurrent.futures.ThreadPoolExecutor(PARALLEL) as pool:
        futures = [pool.submit(file_fault_outcome, velto, quivtool, faultfs, tmp_path / f"case{i}", *case)
                   for i, case in enumerate(FILE_FAULTS)]
        failures = [f.result() for f in futures if f.result()]
    assert not failures, "\n".join(failures)


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))


def unread_bytes(port):
    """Bytes waiting in the receive queue of the door's established socket on port."""
    with open("/proc/net/tcp") as f:
        for line in f.read().splitlines()[1:]:
            fields = line.split()
            if int(fields[1].split(":")[1], 16) == port and fields[3] == "01":
                return int(fields[4].split(":")[1], 16)
    return 0


def until_line_read(caller):
    """Types x until it is echoed: keys typed while the display still ran are flushed at its end."""
    for _ in range(60):
        mark = len(caller.received)
        caller.send(b"x")
        if caller.wait_until(lambda c: b"x" in c.received[mark:], 0.5):
            return
    raise AssertionError("the line read never echoed a key")


def test_a_megabyte_of_noise_from_the_caller_while_the_door_waits(velto, quivtool, tmp_path):
    """Random bytes with telnet commands cut anywhere (subnegotiations never closed, options
    nobody asked for), a megabyte three times over, but no Enter: the door reads it all at its
    line read, answers what it must, stays small, and the sysop's Enter still moves the call
    on to its normal end."""
    node = tmp_path / "node"
    env = make_node(quivtool, node)
    before = snapshot(node)
    rng = random.Random(5)
    telnet = [bytes([255, 250]), bytes([255, 253]), bytes([255, 251]), bytes([255, 254]),
              bytes([255, 252]), bytes([255, 240]), bytes([255, 255]), bytes([255]), b"\x1b[", b"\r\0"]
    chunks = []
    for _ in range(256):
        noise = bytearray(rng.randbytes(4096))
        for _ in range(24):
            at = rng.randrange(len(noise))
            noise[at:at] = rng.choice(telnet)
        chunks.append(bytes(noise).replace(b"\r", b"\0"))  # CR NUL would be Enter too
    with start_door(velto, node, {**env, "QUIV_COM1": LISTEN,
                                  "QUIV_LISTEN_TIMEOUT": "60"}) as door:
        caller = TelnetCaller(door, timeout=60)
        try:
            assert caller.wait_for_text("Press Enter", 60), caller.text()
            until_line_read(caller)
            rss = []
            for _ in range(3):  # later megabytes must not keep growing what the first one did
                for chunk in chunks:
                    caller.sock.setblocking(True)
                    caller.sock.sendall(chunk)
                    caller.sock.setblocking(False)
                    caller.pump(0)  # the door's answers are read as they come
                    door.console.pump(0)
                assert caller.wait_until(lambda c: unread_bytes(door.listen_port()) == 0, 120), "the door stopped reading"
                assert door.proc.poll() is None, door.stderr()
                rss.append(rss_kib(door.proc.pid))
            assert not caller.closed
            for _ in range(30):
                door.console.send(b"\r")
                if door.console.wait_until(lambda _: door.proc.poll() is not None, 2):
                    break
            assert door.wait(60) == 0
            assert door.console.text().count("velto on QUIV") >= 1  # the last display was shown
        finally:
            caller.close()
    if not os.environ.get("ASAN_OPTIONS"):  # the sanitizers' quarantine holds freed memory
        # Buffers settle over the first megabytes; a byte kept per byte read would add 1 MiB.
        assert rss[2] - rss[1] < 512 and rss[2] <= 8192, f"RSS after each megabyte: {rss} KiB"
    after = snapshot(node)
    exitinfo = next(k for k in before if k.name == "EXITINFO.BBS")
    assert written_back(before[exitinfo], after[exitinfo]) is None
    assert other_files_kept(before, after) is None
