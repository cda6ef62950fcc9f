"""The sysop monitor: a door serving its local screen on QUIV_MONITOR's socket during a telnet
call, and `quivtool monitor` attached through a pty (rendered by pyte, 80x26: the node's 25
rows and the hint) steering it as the node's local keyboard."""
import fcntl
import os
import pathlib
import shutil
import struct
import subprocess
import tempfile
import termios

import pytest

from conftest import KEYS, LISTEN, MonitorWatcher, SysopConsole, TelnetCaller, start_door
from test_sysop_console import exit_fields, sample_node, see_row

DETACH = b"\x1d"  # Ctrl-]


class MonitorTerminal(SysopConsole):
    """`quivtool monitor PATH` on a pty of its own."""

    def __init__(self, quivtool, path):
        super().__init__()
        import pyte
        self.screen = pyte.Screen(80, 26)
        self.stream = pyte.ByteStream(self.screen)
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 26, 80, 0, 0))
        self.proc = subprocess.Popen([quivtool, "monitor", str(path)], stdin=self.slave,
                                     stdout=self.slave, stderr=subprocess.PIPE,
                                     start_new_session=True)

    def wait(self, timeout=10):
        """Exit code and standard error; keeps reading the pty meanwhile."""
        import time
        deadline = time.monotonic() + timeout
        while self.proc.poll() is None:
            assert time.monotonic() < deadline, "the monitor did not end"
            self.pump(0.05)
        self.pump(0)
        return self.proc.returncode, self.proc.stderr.read().decode()

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.proc.stderr.close()
        super().close()


def cells(screen, rows=25):
    return [[(c.data, c.fg, c.bg, c.bold, c.reverse) for c in
             (screen.screen.buffer[r][x] for x in range(80))] for r in range(rows)]


def same_screen(door, monitor):
    """The monitor shows the door's 25 rows cell for cell (after both have drawn)."""
    def check(_):
        door.console.pump(0)
        return cells(door.console) == cells(monitor) and door.console.cursor == monitor.cursor
    return monitor.wait_until(check)


@pytest.fixture
def sock_dir():
    # Not under pytest's 0700 tree, nor under a private TMPDIR: a foreign user must be able
    # to reach the socket.
    d = pathlib.Path(tempfile.mkdtemp(prefix="velto-mon-", dir="/tmp"))
    d.chmod(0o755)
    yield d
    shutil.rmtree(d, ignore_errors=True)


def test_monitor_watches_and_steers_a_remote_call(velto, quivtool, tmp_path, sock_dir):
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--remote", "--minutes", "30", "--node", "3")
    sock = sock_dir / "node3.sock"
    env = {**env, "QUIV_COM1": LISTEN, "QUIV_MONITOR": str(sock_dir / "node*N.sock")}
    with start_door(velto, node, env) as door:
        caller = TelnetCaller(door)
        monitors = []
        try:
            assert caller.wait_until(lambda c: "V  E  L  T  O" in c.text()), caller.text()
            see_row(door, 25, "[F9]=Help")
            assert sock.is_socket() and (sock.stat().st_mode & 0o777) == 0o600

            first = MonitorTerminal(quivtool, sock)
            monitors.append(first)
            assert first.wait_until(lambda m: "Ctrl-] detaches" in m.row(26)), first.text()
            assert same_screen(door, first), f"door:\n{door.console.text()}\nmonitor:\n{first.text()}"

            second = MonitorTerminal(quivtool, sock)
            monitors.append(second)
            code, err = second.wait()
            assert code != 0 and "node 3 already has a monitor attached" in err, err

            listing = subprocess.run([quivtool, "nodes", str(sock_dir)], capture_output=True,
                                     timeout=10, check=True).stdout.decode()
            assert "node 3" in listing and "30 min left" in listing and "monitor attached" in listing, listing

            first.send(KEYS["f4"])
            see_row(door, 24, "Last Caller:")
            assert same_screen(door, first), first.text()

            first.send(DETACH)
            code, err = first.wait()
            assert code == 0, err
            assert "detached" in first.raw_output.decode(errors="replace")
            assert not caller.closed and door.proc.poll() is None, "detaching ended the call"

            again = MonitorTerminal(quivtool, sock)
            monitors.append(again)
            assert same_screen(door, again), again.text()
            again.send(KEYS["f3"])
            see_row(door, 24, "UpLoads:")
            assert same_screen(door, again), again.text()

            again.send(KEYS["alt-h"])
            assert caller.wait_until(lambda c: c.closed, timeout=20), "the connection stayed open"
            assert door.wait() == 0
            code, _ = again.wait()
            assert code == 0
        finally:
            caller.close()
            for m in monitors:
                m.close()
    assert exit_fields(quivtool, node)["StatusLine"] == "3", "the record was written back"
    assert not sock.exists(), "the socket outlived the door"


@pytest.mark.skipif(os.geteuid() != 0, reason="needs root to connect as another user")
def test_a_foreign_user_is_refused_even_through_an_open_socket(velto, quivtool, tmp_path, sock_dir):
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--local")
    sock = sock_dir / "node1.sock"
    with start_door(velto, node, {**env, "QUIV_MONITOR": str(sock_dir / "node*N.sock")}) as door:
        see_row(door, 25, "[F9]=Help")
        sock.chmod(0o666)  # as if someone had opened it up: the credentials still decide
        # The door may refuse and close before the hello is sent; its line is still there.
        probe = ("import socket,sys\ns=socket.socket(socket.AF_UNIX)\ns.connect(sys.argv[1])\n"
                 "try:\n    s.sendall(b'M')\nexcept OSError:\n    pass\n"
                 "sys.stdout.write(s.makefile('rb').readline().decode())\n")
        out = subprocess.run(["/usr/bin/python3", "-c", probe, str(sock)], capture_output=True,
                             timeout=30, user=65534, group=65534).stdout.decode()
        assert out.startswith("NO refused: user 65534"), out
        door.console.send(KEYS["alt-q"])
        assert door.wait() == 0
    assert not sock.exists()


def test_an_unsafe_directory_means_no_monitor_and_a_clear_reason(velto, quivtool, tmp_path, sock_dir):
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--local")
    sock_dir.chmod(0o1777)
    with start_door(velto, node, {**env, "QUIV_MONITOR": str(sock_dir / "node*N.sock")}) as door:
        see_row(door, 25, "[F9]=Help")
        assert not (sock_dir / "node1.sock").exists()
        door.console.send(KEYS["alt-q"])
        assert door.wait() == 0
        assert "is writable by others" in door.stderr(), door.stderr()


def test_a_headless_door_is_watched_and_driven_through_the_monitor(velto, quivtool, tmp_path, sock_dir):
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--local")
    sock = sock_dir / "node1.sock"
    with start_door(velto, node, {**env, "QUIV_MONITOR": str(sock_dir / "node*N.sock")},
                    console=False) as door:
        watcher = MonitorWatcher(sock, door)
        try:
            assert watcher.wait_until(lambda w: "[F9]=Help" in w.row(25)), watcher.text()
            assert watcher.answer == "OK node 1"
            watcher.send(KEYS["f4"])
            assert watcher.wait_until(lambda w: "Last Caller:" in w.row(24)), watcher.text()
            second = MonitorWatcher(sock, door)
            assert second.wait_until(lambda w: w.closed), "a second monitor stayed"
            assert second.answer == "NO refused: node 1 already has a monitor attached"
            watcher.send(KEYS["alt-q"])
            assert door.wait() == 0
            assert watcher.wait_until(lambda w: w.closed)
        finally:
            watcher.close()
    assert not sock.exists()


def test_a_crashed_doors_socket_is_replaced_and_listed_as_not_answering(velto, quivtool, tmp_path, sock_dir):
    import socket
    for name in ("node1.sock", "node2.sock"):  # left behind by doors that died
        s = socket.socket(socket.AF_UNIX)
        s.bind(str(sock_dir / name))
        s.close()
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--local")
    with start_door(velto, node, {**env, "QUIV_MONITOR": str(sock_dir / "node*N.sock")},
                    console=False) as door:
        watcher = MonitorWatcher(sock_dir / "node1.sock", door)
        try:
            assert watcher.wait_until(lambda w: "[F9]=Help" in w.row(25)), watcher.text()
            listing = subprocess.run([quivtool, "nodes", str(sock_dir)], capture_output=True,
                                     timeout=10, check=True).stdout.decode().splitlines()
            assert len(listing) == 2, listing
            assert "node 1" in listing[0] and "monitor attached" in listing[0], listing
            assert "node2.sock" in listing[1] and "not answering" in listing[1], listing
            watcher.send(KEYS["alt-q"])
            assert door.wait() == 0
        finally:
            watcher.close()
    assert not (sock_dir / "node1.sock").exists()


def test_control_characters_in_a_name_are_glyphs_on_the_screen_and_in_the_node_list(velto, quivtool, tmp_path,
                                                                                     sock_dir):
    # ESC, ^F, ^K and BEL in the record's name are shown, never acted on: no screen clear, no
    # macro, no colour code, no bell.
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--local")
    subprocess.run([quivtool, "set", node / "EXITINFO.BBS", r'UserName="A\x1B[2J\x06A`F14:\x0B[B\x07Z"'],
                   check=True, timeout=10)
    shown = "A\u2190[2J\u2660A`F14:\u2642[B\u2022Z"
    with start_door(velto, node, {**env, "QUIV_MONITOR": str(sock_dir / "node*N.sock")}) as door:
        see_row(door, 25, "[F9]=Help")
        assert door.console.row(24).startswith(shown + " of "), door.console.text()
        assert b"\x07" not in door.console.raw_output
        listing = subprocess.run([quivtool, "nodes", str(sock_dir)], capture_output=True,
                                 timeout=10, check=True).stdout.decode()
        assert listing.split("\t")[1:3] == ["node 1", shown], listing
        door.console.send(KEYS["alt-q"])
        assert door.wait() == 0
