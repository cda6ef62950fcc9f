"""The call's watchdogs on the real door: an idle caller is warned and disconnected, a caller
whose time runs out is warned each minute and then let go, and a dropped connection ends the
call. The door's clock runs sixty times fast under faketime, so four minutes take four seconds."""
import os
import shutil
import subprocess
import time

import pytest

from conftest import LISTEN, TelnetCaller, start_door

FAST = "+0 x60"


def sample_node(quivtool, node, *args):
    r = subprocess.run([quivtool, "sample-node", str(node), "--remote", *args],
                       capture_output=True, timeout=30, check=True)
    return dict(line.split("=", 1) for line in r.stdout.decode().splitlines() if "=" in line)


class Call:
    """The door on a listen: link (its clock sixty times fast when asked), this test as the
    telnet caller."""

    def __init__(self, velto, node, env, fast):
        env = {**env, "QUIV_COM1": LISTEN}
        if fast:
            self.door = start_door("faketime", node, env, args=("-f", FAST, velto), console=False)
        else:
            self.door = start_door(velto, node, env, console=False)
        self.caller = TelnetCaller(self.door)
        self.start = time.monotonic()

    def arrived(self, text, timeout=30):
        """Seconds from the connection until text had arrived; None if it never did."""
        if not self.caller.wait_until(lambda c: text in c.received, timeout):
            return None
        return time.monotonic() - self.start

    def read_to_end(self, timeout=30):
        self.caller.wait_until(lambda c: c.closed, timeout)

    @property
    def received(self):
        return self.caller.received

    def close(self):
        self.caller.close()
        self.door.close()


def read_log(node):
    logs = [p for p in (node / "system").iterdir() if p.suffix.upper() == ".LOG"]
    return b"".join(p.read_bytes() for p in logs)


def exit_field(quivtool, node, name):
    out = subprocess.run([quivtool, "dump", str(node / "EXITINFO.BBS")], capture_output=True,
                         timeout=30, check=True).stdout.decode()
    for line in out.splitlines():
        key, _, value = line.partition("=")
        if key.strip() == name:
            return value.strip()
    raise AssertionError(f"no field {name} in\n{out}")


needs_faketime = pytest.mark.skipif(shutil.which("faketime") is None, reason="faketime not installed")

WARNING = b"You are about to be disconnected for inactivity!\x07\r\n"
TIMEOUT = b"* User Inactivity Timeout, Disconnecting *\x07\r\n"
ENTER = b"Press Enter"


@needs_faketime
def test_idle_caller_is_warned_at_three_minutes_and_let_go_at_four(velto, quivtool, tmp_path):
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--minutes", "30")
    elapsed = int(exit_field(quivtool, node, "Elapsed"))
    call = Call(velto, node, env, fast=True)
    try:
        assert call.arrived(ENTER) is not None, call.received
        warned = call.arrived(WARNING)
        assert warned is not None, call.received
        ended = call.arrived(TIMEOUT)
        assert ended is not None, call.received
        call.read_to_end()
        assert call.door.wait() == 0
    finally:
        call.close()
    # Sixty fake minutes to the real one: neither can come before its three or four real
    # seconds (a busy machine may make either later).
    assert warned >= 2.5 and ended >= 3.5, (warned, ended)
    tail = call.received[call.received.index(ENTER):]
    assert tail.index(WARNING) < tail.index(TIMEOUT)
    assert b"Time remaining" not in tail
    assert b"Keyboard inactivity timeout. User disconnected.\r\n" in read_log(node)
    # The four idle minutes came off the caller's time, and the record says so.
    assert exit_field(quivtool, node, "TimeLimit") == "26"
    assert int(exit_field(quivtool, node, "Elapsed")) == elapsed + 4


@needs_faketime
def test_caller_with_three_minutes_gets_two_warnings_and_the_end(velto, quivtool, tmp_path):
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--minutes", "3")
    elapsed = int(exit_field(quivtool, node, "Elapsed"))
    call = Call(velto, node, env, fast=True)
    try:
        call.read_to_end()
        assert call.door.wait() == 0
    finally:
        call.close()
    got = call.received
    want = [b"WARNING -- Time remaining: 2 minutes!\x07\r\n",
            b"WARNING -- Time remaining: 1 minutes!\x07\r\n",
            b"Sorry, daily time limit exceeded -- call back tomorrow.\r\n"]
    at = [got.find(w) for w in want]
    assert all(a >= 0 for a in at) and at == sorted(at), got[-400:]
    assert got.endswith(want[-1]), got[-400:]
    assert b"3 minutes" not in got and WARNING not in got
    assert exit_field(quivtool, node, "TimeLimit") == "0"
    assert int(exit_field(quivtool, node, "Elapsed")) == elapsed + 3


def test_dropped_connection_ends_the_call(velto, quivtool, tmp_path):
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--minutes", "30")
    # The fast clock only hurries the presentation on; the hang-up is seen without it.
    call = Call(velto, node, env, fast=shutil.which("faketime") is not None)
    try:
        assert call.arrived(ENTER) is not None, call.received
        call.caller.close()
        assert call.door.wait(20) == 0
    finally:
        call.close()
    assert b"Carrier lost.\r\n" in read_log(node)


def cpu_seconds(pid):
    return int(open(f"/proc/{pid}/schedstat").read().split()[0]) / 1e9


def test_door_waiting_for_a_key_idles(velto, quivtool, tmp_path):
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--minutes", "30")
    call = Call(velto, node, env, fast=False)
    try:
        assert call.arrived(ENTER) is not None, call.received
        # Measuring idleness takes a stretch of time by its nature; a spinning wait would
        # use the whole of it.
        c0, t0 = cpu_seconds(call.door.proc.pid), time.monotonic()
        time.sleep(3)
        share = (cpu_seconds(call.door.proc.pid) - c0) / (time.monotonic() - t0)
        assert call.door.proc.poll() is None
    finally:
        call.close()
    assert share < 0.02, f"{share:.2%} of a core while waiting for a key"



def test_enter_sent_the_moment_the_prompt_shows_ends_the_line(velto, quivtool, tmp_path):
    # The caller's stack acknowledges the last of the screen only with this key: the door
    # must not have waited for that, and then taken the key for type-ahead of the screen.
    node = tmp_path / "node"
    env = {**sample_node(quivtool, node, "--minutes", "30", "--plain"),
           "QUIV_COM1": LISTEN}
    with start_door(velto, node, env) as door:
        caller = TelnetCaller(door)
        try:
            assert caller.wait_for_text("Press Enter to continue", 30), caller.received[-100:]
            assert door.console.wait_for_text("Press Enter to continue"), door.console.text()
            caller.send(b"\r")
            assert caller.wait_until(lambda c: b"velto on QUIV" in c.received, 10), caller.received[-100:]
            assert door.wait(20) == 0
        finally:
            caller.close()


def test_local_call_ends_when_the_sysops_terminal_hangs_up(velto, quivtool, tmp_path):
    # A local call: the sysop at the console is the caller. The console named by
    # QUIV_CONSOLE is not the door's controlling terminal, so no hang-up signal comes.
    node = tmp_path / "node"
    r = subprocess.run([quivtool, "sample-node", str(node), "--minutes", "30"],
                       capture_output=True, timeout=30, check=True)
    env = dict(line.split("=", 1) for line in r.stdout.decode().splitlines() if "=" in line)
    exitinfo = node / "EXITINFO.BBS"
    size = exitinfo.stat().st_size
    os.utime(exitinfo, (1, 1))  # so that the write-back shows even when no field changed
    door = start_door(velto, node, env)
    try:
        assert door.console.wait_for_text("Press Enter", 30), door.console.text()
        door.console.close()
        door.console = None  # nothing left to draw on
        assert door.wait(20) == 0
    finally:
        door.close()
    assert b"Carrier lost.\r\n" in read_log(node)
    assert exitinfo.stat().st_mtime > 1 and exitinfo.stat().st_size == size  # written back
