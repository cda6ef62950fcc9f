"""The sysop's side of a call on the real door: the status bar pages on F1-F10 and the hot
keys, with the door's local console on a pseudo-terminal rendered by pyte."""
import os
import shutil
import socket
import subprocess
import time

import pexpect
import pyte
import pytest

F_KEYS = ["\x1bOP", "\x1bOQ", "\x1bOR", "\x1bOS", "\x1b[15~",
          "\x1b[17~", "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~"]
UP, DOWN = "\x1b[A", "\x1b[B"


def alt(letter):
    return "\x1b" + letter


def sample_node(quivtool, node, *args):
    r = subprocess.run([quivtool, "sample-node", str(node), *args],
                       capture_output=True, timeout=30, check=True)
    return dict(line.split("=", 1) for line in r.stdout.decode().splitlines() if "=" in line)


def exit_fields(quivtool, node):
    out = subprocess.run([quivtool, "dump", str(node / "EXITINFO.BBS")], capture_output=True,
                         timeout=30, check=True).stdout.decode()
    fields = {}
    for line in out.splitlines():
        key, sep, value = line.partition("=")
        if sep:
            fields[key.strip()] = value.strip()
    return fields


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class SysopScreen:
    """The door with its local console on a pty; the pty's output kept as a pyte screen."""

    def __init__(self, velto, node, env, faketime=None):
        full = {"PATH": "/usr/bin:/bin", "HOME": str(node), "TERM": "xterm", **env}
        cmd, args = (velto, []) if faketime is None else ("faketime", ["-f", faketime, velto])
        self.child = pexpect.spawn(cmd, args, cwd=str(node), env=full, dimensions=(25, 80))
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = b""

    def pump(self, seconds):
        try:
            data = self.child.read_nonblocking(65536, timeout=seconds)
        except pexpect.TIMEOUT:
            return True
        except pexpect.EOF:
            return False
        self.raw += data
        self.stream.feed(data)
        return True

    def row(self, n):
        return self.screen.display[n - 1]

    def wait_for(self, test, seconds=20, what=""):
        deadline = time.monotonic() + seconds
        while not test():
            if time.monotonic() > deadline or not self.pump(0.1) and not test():
                raise AssertionError(f"never saw {what}:\n" + "\n".join(self.screen.display))
        return True

    def wait_row(self, n, text, seconds=20):
        return self.wait_for(lambda: text in self.row(n), seconds, f"{text!r} in row {n}")

    def send(self, keys):
        self.child.send(keys)

    def wait_exit(self, seconds=20):
        deadline = time.monotonic() + seconds
        while self.child.isalive():
            if time.monotonic() > deadline:
                raise AssertionError("the door did not end:\n" + "\n".join(self.screen.display))
            self.pump(0.1)
        self.child.close()
        return self.child.exitstatus

    def close(self):
        if self.child.isalive():
            self.child.terminate(force=True)


@pytest.fixture
def local_node(quivtool, tmp_path):
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--local", "--minutes", "30")
    return node, env


def test_function_keys_show_every_page(velto, quivtool, local_node):
    node, env = local_node
    door = SysopScreen(velto, node, env)
    try:
        door.wait_row(25, "[F9]=Help")
        marks = ["[PAGE ON]", "Voice#:", "UpLoads:", "Last Caller:", "Msgs posted",
                 "QUIV door kit", "No EMSI session", "", "ALT: [C]hat", ""]
        for page, (key, mark) in enumerate(zip(F_KEYS, marks), start=1):
            door.send(key)
            if mark:
                door.wait_row(24, mark)
            else:
                door.wait_for(lambda: door.row(24).strip() == "" and door.row(25).strip() == "",
                              what=f"page {page} blank")
        door.send(F_KEYS[3])
        door.wait_row(24, "Last Caller:")
        door.send(alt("q"))
        assert door.wait_exit() == 0
    finally:
        door.close()
    assert exit_fields(quivtool, node)["StatusLine"] == "4", "the sysop's last page is kept"


def test_cursor_keys_give_and_take_a_minute_each(velto, quivtool, local_node):
    node, env = local_node
    door = SysopScreen(velto, node, env)
    try:
        door.wait_row(25, "Time: 30 mins")
        for key, shown in [(UP, "Time: 31 mins"), (UP, "Time: 32 mins"), (DOWN, "Time: 31 mins")]:
            door.send(key)
            door.wait_row(25, shown)
        door.send(alt("q"))
        assert door.wait_exit() == 0
    finally:
        door.close()
    fields = exit_fields(quivtool, node)
    assert (fields["TimeLimit"], fields["Elapsed"]) == ("31", "4")


def test_security_key_applies_the_limits_of_the_level(velto, quivtool, local_node):
    node, env = local_node
    door = SysopScreen(velto, node, env)
    try:
        door.wait_row(25, "Security: 100")
        door.send(alt("s"))
        door.wait_row(24, "Enter new security: 100_")
        door.send("2")
        door.wait_row(24, "Enter new security: 2_")
        door.send("x0\r")  # a letter is ignored
        door.wait_row(25, "Security: 20    Time: 40 mins")
        door.send(alt("q"))
        assert door.wait_exit() == 0
    finally:
        door.close()
    fields = exit_fields(quivtool, node)
    # Level 20 of the sample LIMITS.RA: 45 minutes a day less 5 used, the local download limit.
    assert (fields["Security"], fields["TimeLimit"], fields["DownloadLimit"]) == ("20", "40", "400")


needs_faketime = pytest.mark.skipif(shutil.which("faketime") is None, reason="faketime not installed")


@needs_faketime
def test_shell_key_runs_comspec_with_the_clock_stopped(velto, quivtool, local_node, tmp_path):
    node, env = local_node
    script = tmp_path / "shell.sh"
    # The door's clock runs sixty times fast: three real seconds in the shell are three
    # minutes the caller must not be charged. The sleep itself runs on the real clock.
    script.write_text(f"""#!/bin/sh
pwd > shell-ran.txt
echo IN THE SHELL
{quivtool} set EXITINFO.BBS TimeLimit=77 >/dev/null
env -u LD_PRELOAD -u FAKETIME sleep 3
""")
    script.chmod(0o755)
    door = SysopScreen(velto, node, {**env, "COMSPEC": str(script)}, faketime="+0 x60")
    try:
        door.wait_row(25, "[F9]=Help")
        door.send(alt("j"))
        door.wait_for(lambda: b"IN THE SHELL" in door.raw, what="the shell's output")
        door.wait_row(25, "Time: 77 mins", seconds=30)
        door.send(alt("q"))
        assert door.wait_exit() == 0
    finally:
        door.close()
    assert (node / "shell-ran.txt").read_text().strip() == str(node)
    # At most the part-minute counted before the shell and after it; never the shell's three.
    assert exit_fields(quivtool, node)["TimeLimit"] in ("76", "77")


def test_other_keys_lock_out_page_and_sysop_next(velto, quivtool, local_node):
    node, env = local_node
    door = SysopScreen(velto, node, env)
    try:
        door.wait_row(25, "[F9]=Help")
        door.send(alt("n"))
        door.wait_row(25, "[SN]")
        door.send(alt("o"))
        door.wait_row(24, "Paging options: Paging Hours/Off/oN. (H/O/N)")
        door.send("zo")
        door.wait_row(24, "[PAGE OFF]")
        door.send(alt("l"))
        door.wait_for(lambda: any("your access to this system has been suspended" in row
                                  for row in door.screen.display), what="the lock-out notice")
        assert door.wait_exit() == 0
    finally:
        door.close()
    assert (node / "system" / "PageStat.RA").read_bytes() == b"2\r\n"
    fields = exit_fields(quivtool, node)
    assert (fields["Security"], fields["TimeLimit"], fields["SysopNext"]) == ("0", "0", "true")


def test_hang_up_closes_the_callers_connection(velto, quivtool, tmp_path):
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--remote", "--minutes", "30")
    port = free_port()
    door = SysopScreen(velto, node, {**env, "QUIV_COM1": f"listen:127.0.0.1:{port}"})
    sock = None
    try:
        deadline = time.monotonic() + 20
        while sock is None:
            try:
                sock = socket.create_connection(("127.0.0.1", port), timeout=1)
            except OSError:
                assert time.monotonic() < deadline, "the door never listened"
                door.pump(0.05)
        door.wait_row(25, "[F9]=Help")
        door.send(F_KEYS[2])
        door.wait_row(24, "UpLoads:")
        door.send(alt("h"))
        sock.settimeout(0.2)
        closed_by = time.monotonic() + 20
        while True:
            assert time.monotonic() < closed_by, "the caller's connection stayed open"
            door.pump(0)
            try:
                if sock.recv(65536) == b"":
                    break
            except socket.timeout:
                continue
            except ConnectionResetError:
                break
        assert door.wait_exit() == 0
    finally:
        if sock:
            sock.close()
        door.close()
    assert exit_fields(quivtool, node)["StatusLine"] == "3", "the record was written back"
    logs = [p for p in (node / "system").iterdir() if p.suffix.upper() == ".LOG"]
    assert b"Carrier lost." in b"".join(p.read_bytes() for p in logs)


def test_terminate_during_the_shell_ends_the_call_once_it_returns(velto, quivtool, local_node, tmp_path):
    node, env = local_node
    script = tmp_path / "shell.sh"
    script.write_text("""#!/bin/sh
kill -TERM $PPID
sleep 0.5
kill -0 $PPID && echo door-still-there > after-term.txt
""")
    script.chmod(0o755)
    door = SysopScreen(velto, node, {**env, "COMSPEC": str(script)})
    try:
        door.wait_row(25, "[F9]=Help")
        door.send(F_KEYS[2])
        door.wait_row(24, "UpLoads:")
        door.send(alt("j"))
        assert door.wait_exit() == 0
    finally:
        door.close()
    assert (node / "after-term.txt").read_text() == "door-still-there\n"
    assert exit_fields(quivtool, node)["StatusLine"] == "3", "ended in order, record written back"
