"""The call's watchdogs on the real door: an idle caller is warned and disconnected, a caller
whose time runs out is warned each minute and then let go, and a dropped connection ends the
call. The door's clock runs sixty times fast under faketime, so four minutes take four seconds."""
import os
import shutil
import socket
import subprocess
import time

import pytest

FAST = "+0 x60"


def sample_node(quivtool, node, *args):
    r = subprocess.run([quivtool, "sample-node", str(node), "--remote", *args],
                       capture_output=True, timeout=30, check=True)
    return dict(line.split("=", 1) for line in r.stdout.decode().splitlines() if "=" in line)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Call:
    """The door on a listen: link, with this test as the telnet caller."""

    def __init__(self, velto, node, env, faketime=None):
        port = free_port()
        full_env = {"PATH": "/usr/bin:/bin", "HOME": str(node), "QUIV_CONSOLE": "none",
                    "QUIV_COM1": f"listen:127.0.0.1:{port}", **env}
        cmd = [velto] if faketime is None else ["faketime", "-f", faketime, velto]
        self.door = subprocess.Popen(cmd, cwd=str(node), env=full_env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        deadline = time.monotonic() + 20
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=1)
                break
            except OSError:
                if self.door.poll() is not None or time.monotonic() > deadline:
                    raise AssertionError("the door never listened: "
                                         + self.door.stderr.read().decode(errors="replace"))
                time.sleep(0.02)
        self.start = time.monotonic()
        self.received = b""
        self.seen_at = {}

    def read_until(self, marker, seconds=30):
        """Reads what the door sends until marker has arrived; returns the real seconds since
        the connection, or None at the end of the connection or the time."""
        deadline = time.monotonic() + seconds
        self.sock.settimeout(0.2)
        while marker not in self.received:
            if time.monotonic() > deadline:
                return None
            try:
                data = self.sock.recv(65536)
            except socket.timeout:
                continue
            except ConnectionResetError:
                data = b""
            if not data:
                return None
            self.received += data
        return self.seen_at.setdefault(marker, time.monotonic() - self.start)

    def read_to_end(self, seconds=30):
        self.read_until(b"\0never\0", seconds)

    def wait(self, seconds=30):
        return self.door.wait(timeout=seconds)

    def close(self):
        try:
            self.sock.close()
        finally:
            if self.door.poll() is None:
                self.door.kill()
                self.door.wait()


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
    call = Call(velto, node, env, FAST)
    try:
        assert call.read_until(ENTER) is not None, call.received
        warned = call.read_until(WARNING)
        assert warned is not None, call.received
        ended = call.read_until(TIMEOUT)
        assert ended is not None, call.received
        call.read_to_end()
        assert call.wait() == 0
    finally:
        call.close()
    # Fake minutes cannot pass faster than fake time does: three and four real seconds.
    assert warned >= 2.5 and ended - warned >= 0.8, (warned, ended)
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
    call = Call(velto, node, env, FAST)
    try:
        call.read_to_end()
        assert call.wait() == 0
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
    call = Call(velto, node, env, FAST if shutil.which("faketime") else None)
    try:
        assert call.read_until(ENTER) is not None, call.received
        call.sock.close()
        assert call.wait(20) == 0
    finally:
        call.close()
    assert b"Carrier lost.\r\n" in read_log(node)


def cpu_seconds(pid):
    return int(open(f"/proc/{pid}/schedstat").read().split()[0]) / 1e9


def test_door_waiting_for_a_key_idles(velto, quivtool, tmp_path):
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--minutes", "30")
    call = Call(velto, node, env)
    try:
        assert call.read_until(ENTER) is not None, call.received
        # Measuring idleness takes a stretch of time by its nature; a spinning wait would
        # use the whole of it.
        c0, t0 = cpu_seconds(call.door.pid), time.monotonic()
        time.sleep(3)
        share = (cpu_seconds(call.door.pid) - c0) / (time.monotonic() - t0)
        assert call.door.poll() is None
    finally:
        call.close()
    assert share < 0.02, f"{share:.2%} of a core while waiting for a key"
