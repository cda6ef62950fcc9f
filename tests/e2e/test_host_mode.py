"""The door under today's Linux BBS hosts: a drop file on the command line (DOOR32.SYS,
DOOR.SYS, DORINFO1.DEF), the caller on an inherited socket, on standard input and output
(a pty or a pipe pair) or connected back to the host, and a UTF-8 caller."""
import errno
import os
import pathlib
import pty
import re
import select
import socket
import subprocess
import time

import pytest

import pyte

from conftest import TelnetCaller, _Screen, _SocketScreen
from test_monitor import sock_dir  # noqa: F401 (a fixture)


def crlf(*lines):
    return "".join(f"{line}\r\n" for line in lines).encode("cp437")


def door32(comm, handle, emulation=1, minutes=60, baud=38400):
    return crlf(comm, handle, baud, "Test BBS 1.0", 7, "Jane Caller", "Janey", 50, minutes, emulation, 3)


def door_sys(port="COM1:"):
    return crlf(port, 38400, 8, 3, 38400, "Y", "N", "Y", "Y", "Jane Caller", "Springfield",
                "555-0100", "555-0101", "", 50, 12, "12/01/26", 3600, 60, "GR", 24)


def dorinfo(port="COM1"):
    return crlf("Test BBS", "Sam", "Sysop", port, "38400 BAUD,N,8,1", 0, "JANE", "CALLER",
                "Springfield", 1, 50, 60, -1)


class SocketCaller(TelnetCaller):
    """A telnet caller on a socket end the test made (inherited by the door, or accepted
    from a door that connected back)."""

    def __init__(self, sock):
        sock.setblocking(False)
        _SocketScreen.__init__(self, sock)
        self.stream = pyte.Stream(self.screen)
        self.received = b""
        self._pending = b""


class StreamCaller(_Screen):
    """A caller on a pty master or a pipe pair: bytes as they are, no telnet."""

    def __init__(self, read_fd, write_fd, charset="cp437"):
        super().__init__()
        self.stream = pyte.Stream(self.screen)
        self.read_fd, self.write_fd, self.charset = read_fd, write_fd, charset
        self.received = b""
        self.closed = False

    def pump(self, timeout=0.0):
        if self.closed:
            return False
        ready, _, _ = select.select([self.read_fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.read_fd, 65536)
        except OSError:  # a pty master reads EIO once the door has gone
            data = b""
        if not data:
            self.closed = True
            return False
        self.received += data
        self.stream.feed(data.decode(self.charset, errors="replace"))
        return True

    def finished(self):
        return self.closed

    def send(self, data):
        os.write(self.write_fd, data if isinstance(data, bytes) else data.encode())

    def close(self):
        pass


def start(velto, cwd, args, env, **popen):
    full = {"PATH": "/usr/bin:/bin", "HOME": str(cwd), "TERM": "xterm", "QUIV_CONSOLE": "none", **env}
    err = open(pathlib.Path(cwd) / ".door-stderr", "wb")
    popen.setdefault("stdin", subprocess.DEVNULL)
    popen.setdefault("stdout", err)
    proc = subprocess.Popen([velto, *args], cwd=str(cwd), env=full, stderr=err, start_new_session=True, **popen)
    err.close()
    return proc


def stderr_of(cwd):
    return (pathlib.Path(cwd) / ".door-stderr").read_bytes().decode(errors="replace")


def finish_call(proc, caller, cwd):
    """The presentation reaches its Enter prompt on the caller's screen; Enter ends it."""
    try:
        assert caller.wait_for_text("Press Enter", 30), caller.text() + stderr_of(cwd)
        for _ in range(30):  # keys typed while a display is still being sent are flushed
            caller.send(b"\r")
            deadline = time.monotonic() + 2
            while proc.poll() is None and time.monotonic() < deadline:
                caller.pump(0.05)
            if proc.poll() is not None:
                break
        assert proc.wait(timeout=60) == 0, stderr_of(cwd)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        caller.close()


def assert_nothing_written(node, before):
    after = sorted(p.name for p in node.iterdir() if not p.name.startswith(".door"))
    assert after == before


def loopback_pair():
    """The caller's end and the host's end of one telnet connection on loopback."""
    with socket.socket() as listener:
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        caller_sock = socket.create_connection(listener.getsockname())
        host_end, _ = listener.accept()
    return caller_sock, host_end


def test_door32_names_an_inherited_loopback_socket(velto, tmp_path):
    node = tmp_path / "node3"
    node.mkdir()
    caller_sock, door_end = loopback_pair()
    (node / "door32.sys").write_bytes(door32(2, door_end.fileno()))
    before = sorted(p.name for p in node.iterdir())
    proc = start(velto, tmp_path, [str(node / "door32.sys")], {}, pass_fds=(door_end.fileno(),))
    door_end.close()
    finish_call(proc, SocketCaller(caller_sock), node)
    assert_nothing_written(node, before)


@pytest.mark.parametrize("name, content, env, link", [
    ("DOOR.SYS", door_sys(), {}, "pty"),
    ("DORINFO1.DEF", dorinfo(), {}, "pty"),
    ("DOOR32.SYS", door32(2, -1), {}, "pty"),
    ("DOOR.SYS", door_sys(), {"QUIV_COM1": "stdio"}, "pty"),
    ("DOOR.SYS", door_sys(), {}, "socket"),
], ids=["DOOR.SYS", "DORINFO1.DEF", "DOOR32.SYS", "QUIV_COM1=stdio", "DOOR.SYS on a socket"])
def test_a_pty_host_needs_no_quiv_com1(velto, tmp_path, name, content, env, link):
    """Such hosts write COM1 or handle -1 and run the door on a pty (or a socket): that is the
    caller, and with no QUIV_CONSOLE the door draws no sysop's screen on it."""
    (tmp_path / name).write_bytes(content)
    if link == "pty":
        ours, door_end = pty.openpty()
    else:
        ours, door_end = (s.detach() for s in socket.socketpair())
    full = {"PATH": "/usr/bin:/bin", "HOME": str(tmp_path), "TERM": "xterm", **env}
    err = open(tmp_path / ".door-stderr", "wb")
    proc = subprocess.Popen([velto, str(tmp_path / name)], cwd=tmp_path, env=full, stdin=door_end,
                            stdout=door_end, stderr=err, start_new_session=True)
    err.close()
    os.close(door_end)
    caller = StreamCaller(ours, ours)
    try:
        finish_call(proc, caller, tmp_path)
    finally:
        os.close(ours)
    assert b"\x1b[?1049h" not in caller.received  # the console's take-over of a terminal
    assert stderr_of(tmp_path) == ""


def test_dorinfo_caller_connected_back(velto, tmp_path):
    (tmp_path / "DORINFO1.DEF").write_bytes(dorinfo())
    with socket.socket() as listener:
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        port = listener.getsockname()[1]
        # Found without an argument: there is no CONFIG.RA here.
        proc = start(velto, tmp_path, [], {"QUIV_COM1": f"connect:127.0.0.1:{port}"})
        listener.settimeout(20)
        try:
            sock, _ = listener.accept()
        except socket.timeout:
            proc.kill()
            pytest.fail("the door never connected back:\n" + stderr_of(tmp_path))
    finish_call(proc, SocketCaller(sock), tmp_path)


class PipeHost:
    """A host that runs the door on a pipe pair: the caller's end, and the door's standard
    error in a file of its own."""

    def __init__(self, velto, cwd, args, env):
        to_door_r, self.to_door_w = os.pipe()
        self.from_door_r, from_door_w = os.pipe()
        self.proc = start(velto, cwd, args, env, stdin=to_door_r, stdout=from_door_w)
        os.close(to_door_r)
        os.close(from_door_w)
        self.caller = StreamCaller(self.from_door_r, self.to_door_w)

    def hang_up(self):
        """The caller goes away while the door waits for Enter."""
        assert self.caller.wait_for_text("Press Enter", 30), self.caller.text()
        os.close(self.to_door_w)
        os.close(self.from_door_r)
        self.caller.closed = True
        assert self.proc.wait(timeout=30) == 0


LOG_LINE = rb"> \d\d-[A-Z][a-z]{2} \d\d:\d\d:\d\d RA03 "


@pytest.mark.parametrize("minutes", [-1, "99999999999999999999", "-99999999999999999999"])
def test_door32_handle_minus_one_on_a_pipe_pair_falls_back_to_stdio(velto, tmp_path, minutes):
    """Hosts write "unlimited" as they like: -1, or a value too long for any integer."""
    (tmp_path / "DOOR32.SYS").write_bytes(door32(2, -1, minutes=minutes, baud=115200))
    host = PipeHost(velto, tmp_path, ["DOOR32.SYS"], {})
    try:
        finish_call(host.proc, host.caller, tmp_path)
    finally:
        os.close(host.from_door_r)
        os.close(host.to_door_w)
    # Unlimited minutes and a speed past 65535 are every such host's call: nothing to say.
    assert stderr_of(tmp_path) == ""
    assert not (tmp_path / "QUIV.LOG").exists()


def test_the_log_goes_to_the_drop_files_directory_or_to_quiv_log(velto, tmp_path):
    """The door's own directory is seldom the host user's to write; the node's is. The call is
    such a host's usual one (unlimited minutes, 115200 bps): the hang-up is all there is to log."""
    import re
    node = tmp_path / "node3"
    node.mkdir()
    (node / "DOOR32.SYS").write_bytes(door32(2, -1, minutes=-1, baud=115200))
    PipeHost(velto, tmp_path, [str(node / "DOOR32.SYS")], {}).hang_up()
    assert re.fullmatch(LOG_LINE + rb"Carrier lost\.\r\n", (node / "QUIV.LOG").read_bytes())

    logs = tmp_path / "Logs"
    logs.mkdir()
    (node / "QUIV.LOG").unlink()
    PipeHost(velto, tmp_path, [str(node / "DOOR32.SYS")], {"QUIV_LOG": f"{logs}/velto-*N.log"}).hang_up()
    assert [p.name for p in logs.iterdir()] == ["velto-3.log"]
    assert re.fullmatch(LOG_LINE + rb"Carrier lost\.\r\n", (logs / "velto-3.log").read_bytes())
    assert not (node / "QUIV.LOG").exists()


def language_ra(quivtool, directory, ral):
    subprocess.run([quivtool, "make", "language", str(directory / "LANGUAGE.RA"), f"RalFileName={ral}"],
                   check=True, timeout=30)


def test_a_log_that_cannot_be_opened_is_said_once_on_standard_error(velto, quivtool, tmp_path):
    """Two lines lost (the missing .RAL file the sysop named, then the hang-up), one notice."""
    language_ra(quivtool, tmp_path, "/nowhere/LOST.RAL")
    (tmp_path / "DOOR32.SYS").write_bytes(door32(2, -1))
    lost = tmp_path / "missing" / "q.log"
    host = PipeHost(velto, tmp_path, ["DOOR32.SYS"], {"QUIV_LOG": str(lost)})
    host.hang_up()
    assert stderr_of(tmp_path) == (f"velto: the log {lost} cannot be opened (no such directory);"
                                   " QUIV_LOG names one the door may write\n")


def test_the_lost_log_notice_never_reaches_the_caller(velto, quivtool, tmp_path):
    """On a pty host standard error is the caller's terminal."""
    language_ra(quivtool, tmp_path, "/nowhere/LOST.RAL")
    (tmp_path / "DOOR32.SYS").write_bytes(door32(2, -1))
    master, slave = pty.openpty()
    full = {"PATH": "/usr/bin:/bin", "HOME": str(tmp_path), "TERM": "xterm",
            "QUIV_LOG": str(tmp_path / "missing" / "q.log")}
    proc = subprocess.Popen([velto, "DOOR32.SYS"], cwd=tmp_path, env=full, stdin=slave, stdout=slave,
                            stderr=slave, start_new_session=True)
    os.close(slave)
    caller = StreamCaller(master, master)
    try:
        finish_call(proc, caller, tmp_path)
    finally:
        os.close(master)
    assert b"cannot be opened" not in caller.received
    assert b"Unable to use" not in caller.received  # the language warnings are the sysop's too


@pytest.mark.parametrize("name, content, why", [
    ("DOOR.SYS", door_sys(), "line 1: COM1"),
    ("DORINFO1.DEF", dorinfo("COM2"), "line 4: COM2"),
    ("DOOR32.SYS", door32(2, -1), "line 2: comm handle -1 is not an open socket"),
], ids=["DOOR.SYS", "DORINFO1.DEF", "DOOR32.SYS"])
def test_a_start_that_cannot_find_its_caller_says_what_to_set(velto, tmp_path, name, content, why):
    """Standard input and output that are no pty, socket or pipe carry no caller, and no serial
    port is opened on a guess."""
    (tmp_path / name).write_bytes(content)
    port = 1 if name != "DORINFO1.DEF" else 2
    with open(tmp_path / ".door-stdout", "wb") as out:
        r = subprocess.run([velto, name], cwd=tmp_path, env={"PATH": "/usr/bin:/bin", "HOME": str(tmp_path)},
                           stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.PIPE, timeout=10)
    assert r.returncode == 1
    assert r.stderr.decode() == (f"velto: {tmp_path}/{name} {why}, and standard input and output are not a pty,"
                                 f" socket or pipe: set QUIV_COM1 (serial:/dev/ttyS{port - 1} for a modem, or stdio,"
                                 " fd:N, connect:HOST:PORT)\n")
    assert sorted(p.name for p in tmp_path.iterdir()) == [".door-stdout", name, "QUIV.LOG"]
    # A log line takes 255 characters of a message.
    assert re.fullmatch(LOG_LINE.replace(b"RA03", b"RA01") + re.escape(r.stderr[7:-1][:255]) + rb"\r\n",
                        (tmp_path / "QUIV.LOG").read_bytes())


def test_utf8_caller_sees_the_blocks_as_u2588(velto, tmp_path):
    (tmp_path / "door32.sys").write_bytes(door32(2, -1))
    master, slave = pty.openpty()
    proc = start(velto, tmp_path, ["door32.sys"], {"QUIV_CALLER_CHARSET": "utf8"}, stdin=slave, stdout=slave)
    os.close(slave)
    caller = StreamCaller(master, master, "utf-8")
    try:
        finish_call(proc, caller, tmp_path)
    finally:
        os.close(master)
    assert "\u2588".encode() in caller.received
    assert b"\xdb" not in caller.received.replace("\u2588".encode(), b"")


@pytest.mark.parametrize("bad, message", [
    (crlf(2, 5, 38400), "line 4: missing (BBS name)"),
    (crlf(2, "five", 38400), "line 2: comm handle is not a number: \"five\""),
    # A byte-order mark at the start is an editor's and skipped; anywhere else it is shown.
    (b"\xef\xbb\xbf" + crlf(2, "fi\tve", 38400), r'line 2: comm handle is not a number: "fi\tve"'),
    (b"\xef\xbb\xbf\xef\xbb\xbf" + crlf(2, 5), r'line 1: comm type is not a number: "\xEF\xBB\xBF2"'),
], ids=["short", "handle five", "tab after a mark", "two marks"])
def test_a_bad_drop_file_is_one_line_naming_file_and_line(velto, tmp_path, bad, message):
    # On standard error and in the log beside the drop file (QUIV.LOG, node 1: the file said
    # none the door could read); every invisible byte of a value shown escaped.
    (tmp_path / "door32.sys").write_bytes(bad)
    r = subprocess.run([velto, str(tmp_path / "door32.sys")], cwd=tmp_path, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=30, env={"PATH": "/usr/bin:/bin", "QUIV_CONSOLE": "none"})
    assert r.returncode == 1
    said = f"{tmp_path}/door32.sys {message}"
    assert r.stderr == f"velto: {said}\n".encode()
    assert re.fullmatch(LOG_LINE.replace(b"RA03", b"RA01") + re.escape(said.encode()) + rb"\r\n",
                        (tmp_path / "QUIV.LOG").read_bytes())


def _empty(d):
    d.mkdir()


def _dir_named_door32(d):
    (d / "DOOR32.SYS").mkdir(parents=True)


def _self_link_inside(d):
    d.mkdir()
    (d / "DOOR32.SYS").symlink_to("DOOR32.SYS")


def _fifo_inside(d):
    d.mkdir()
    os.mkfifo(d / "door32.sys")


def _loop(d):
    d.symlink_to(d.name)


LOOP = os.strerror(errno.ELOOP)  # "Too many levels of symbolic links"
NO_NODE = "no drop file (DOOR32.SYS, DOOR.SYS or DORINFO<n>.DEF) nor CONFIG.RA in the directory"
ARGUMENTS = {  # id: (make it under d, the argument below d, the line after "velto: ")
    "a directory without drop files": (_empty, "", "{d}: " + NO_NODE),
    "a directory named DOOR32.SYS": (_dir_named_door32, "DOOR32.SYS", "{d}/DOOR32.SYS: " + NO_NODE),
    "a self-linking DOOR32.SYS in the directory": (
        _self_link_inside, "", "{d}/DOOR32.SYS: " + LOOP + ", not a drop file (a regular file is expected)"),
    "a FIFO named DOOR32.SYS in the directory": (
        _fifo_inside, "", "{d}/door32.sys: a FIFO, not a drop file (a regular file is expected)"),
    "a FIFO named DOOR32.SYS as the argument": (
        _fifo_inside, "door32.sys", "{d}/door32.sys: a FIFO (expected a drop file or a node directory)"),
    "a symlink loop as the argument": (_loop, "", "{d}: " + LOOP + " (expected a drop file or a node directory)"),
}


@pytest.mark.parametrize("case", list(ARGUMENTS))
def test_an_argument_that_is_no_drop_file_is_one_line_and_exit_1(velto, tmp_path, case):
    make, below, message = ARGUMENTS[case]
    d = tmp_path / "node"
    make(d)
    arg = str(d / below) if below else str(d)
    logs = tmp_path / "logs"
    logs.mkdir()
    before = sorted(tmp_path.rglob("*"))
    # The sysop's own log takes the line too (node 1: no node is known before the drop file).
    r = subprocess.run([velto, arg], cwd=tmp_path, stdin=subprocess.DEVNULL, capture_output=True, timeout=30,
                       env={"PATH": "/usr/bin:/bin", "QUIV_CONSOLE": "none", "QUIV_LOG": f"{logs}/velto-*N.log"})
    assert (r.returncode, r.stderr.decode()) == (1, "velto: " + message.format(d=d) + "\n")
    log = logs / "velto-1.log"
    assert re.fullmatch(LOG_LINE.replace(b"RA03", b"RA01") + re.escape(message.format(d=d).encode()) + rb"\r\n",
                        log.read_bytes())
    assert sorted(tmp_path.rglob("*")) == sorted(before + [log])


def test_help_and_version_touch_nothing(velto, tmp_path):
    for arg in ("--help", "--version"):
        r = subprocess.run([velto, arg], cwd=tmp_path, capture_output=True, timeout=30,
                           env={"PATH": "/usr/bin:/bin"})
        assert r.returncode == 0
        assert r.stdout.startswith(b"usage: velto" if arg == "--help" else b"velto")
        assert list(tmp_path.iterdir()) == []


WRONG_COMMAND_LINES = {  # id: (the arguments, the first line after "velto: ")
    "an unknown option": (["--bogus"], 'unknown argument "--bogus"'),
    "a short unknown option": (["-x"], 'unknown argument "-x"'),
    "an option with a control character": (["--a\tb\x1b"], 'unknown argument "--a\\tb\\x1B"'),
    "a second argument": (["{d}", "extra"], 'one argument at most: "extra" is one too many'),
}


@pytest.mark.parametrize("case", list(WRONG_COMMAND_LINES))
def test_a_wrong_command_line_names_the_argument_then_the_usage_exit_2(velto, tmp_path, case):
    args, first = WRONG_COMMAND_LINES[case]
    r = subprocess.run([velto, *(a.format(d=tmp_path) for a in args)], cwd=tmp_path, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=30, env={"PATH": "/usr/bin:/bin", "QUIV_CONSOLE": "none"})
    lines = r.stderr.decode().splitlines()
    assert (r.returncode, r.stdout, lines[0]) == (2, b"", "velto: " + first)
    assert lines[1].startswith("usage: velto "), lines
    assert list(tmp_path.iterdir()) == []


def test_with_config_ra_and_no_argument_the_remoteaccess_path_is_taken(velto, quivtool, tmp_path):
    """A DOOR32.SYS left beside RemoteAccess's files changes nothing: the call is EXITINFO.BBS's
    and the record is written back as ever."""
    import signal
    node = tmp_path / "node"
    out = subprocess.run([quivtool, "sample-node", str(node)], capture_output=True, timeout=30,
                         check=True).stdout.decode()
    env = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    (node / "DOOR32.SYS").write_bytes(door32(2, -1))  # would be an error in host mode
    exitinfo = node / "EXITINFO.BBS"
    subprocess.run([quivtool, "set", exitinfo, "TimeOfCreation=--:--"], check=True)
    before = exitinfo.read_bytes()
    activity = node / "system" / "UserDoes.1"
    # A local call needs someone who could answer it: a monitor stands in for the sysop.
    proc = start(velto, node, [], {**env, "QUIV_MONITOR": str(tmp_path / "node.sock")})
    try:
        deadline = time.monotonic() + 20
        while not activity.exists():
            assert proc.poll() is None, stderr_of(node)
            assert time.monotonic() < deadline, "the door never opened"
            time.sleep(0.02)
        proc.send_signal(signal.SIGTERM)
        assert proc.wait(timeout=20) == 0
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    after = exitinfo.read_bytes()
    assert after[1307:1313] != before[1307:1313]  # stamped: written back
    assert after[:1307] + after[1313:] == before[:1307] + before[1313:]


def test_first_byte_comes_at_once_without_language_files(velto, tmp_path):
    """Under a host the built-in texts are the normal case: no warnings, no pauses, no log.
    The best of three starts, so that one slow spell of a shared machine does not count."""
    (tmp_path / "DOOR32.SYS").write_bytes(door32(2, -1))
    best = None
    for _ in range(3):
        to_door_r, to_door_w = os.pipe()
        from_door_r, from_door_w = os.pipe()
        began = time.monotonic()
        proc = start(velto, tmp_path, ["DOOR32.SYS"], {}, stdin=to_door_r, stdout=from_door_w)
        os.close(to_door_r)
        os.close(from_door_w)
        try:
            ready, _, _ = select.select([from_door_r], [], [], 10)
            assert ready and os.read(from_door_r, 1), stderr_of(tmp_path)
            took = time.monotonic() - began
            best = took if best is None else min(best, took)
        finally:
            proc.kill()
            proc.wait()
            os.close(from_door_r)
            os.close(to_door_w)
    assert best < 0.05, f"first byte after {best * 1000:.1f} ms"
    print(f"first byte after {best * 1000:.1f} ms")


def test_comm_type_0_with_the_callers_socket_on_line_2_is_that_callers_link(velto, tmp_path):
    """How some hosts on Linux write every call: comm type 0, the live socket on line 2. The
    caller gets the presentation, the log says how the link was taken, and when the caller
    hangs up the door ends (no door left behind on a dead socket)."""
    import re
    node = tmp_path / "node3"
    node.mkdir()
    caller_sock, host_end = loopback_pair()
    fd = host_end.fileno()
    (node / "door32.sys").write_bytes(door32(0, fd, baud=0))
    proc = start(velto, tmp_path, [str(node / "door32.sys")], {}, pass_fds=(fd,))
    host_end.close()
    caller = SocketCaller(caller_sock)
    try:
        assert caller.wait_for_text("Press Enter", 30), caller.text() + stderr_of(tmp_path)
        caller_sock.shutdown(socket.SHUT_RDWR)
        caller_sock.close()
        caller.closed = True
        assert proc.wait(timeout=30) == 0
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    assert stderr_of(tmp_path) == ""
    note = (f"{node / 'door32.sys'} line 1: comm type 0 (local), but line 2 is an open socket (descriptor {fd}): "
            f"the caller's link, telnet (fd:{fd})").encode()
    assert re.fullmatch(LOG_LINE + re.escape(note) + rb"\r\n" + LOG_LINE + rb"Carrier lost\.\r\n",
                        (node / "QUIV.LOG").read_bytes()), (node / "QUIV.LOG").read_bytes()


@pytest.mark.parametrize("name, content, line", [
    ("door32.sys", door32(0, -1, baud=0), 1),
    ("Door.Sys", door_sys("COM0:"), 1),
    ("dorinfo1.def", dorinfo("COM0"), 4),
], ids=["DOOR32.SYS", "DOOR.SYS", "DORINFO1.DEF"])
def test_quiv_com1_is_the_link_whatever_the_comm_type_says(velto, tmp_path, name, content, line):
    """The log's note names the drop file as it is on disk, as every other message does."""
    from conftest import LISTEN, listening_port
    node = tmp_path / "node3"
    node.mkdir()
    (node / name).write_bytes(content)
    proc = start(velto, tmp_path, [str(node / name)], {"QUIV_COM1": LISTEN})
    deadline = time.monotonic() + 20
    while not listening_port(stderr_of(tmp_path)):
        assert proc.poll() is None and time.monotonic() < deadline, stderr_of(tmp_path)
        time.sleep(0.02)
    sock = socket.create_connection(("127.0.0.1", listening_port(stderr_of(tmp_path))), timeout=10)
    finish_call(proc, SocketCaller(sock), node)
    assert f"{node / name} line {line}: a local call, but QUIV_COM1 is set: it is the caller's link\r\n".encode() \
        in (node / "QUIV.LOG").read_bytes()


@pytest.mark.parametrize("handle", [-1, 77])
def test_a_local_call_nobody_can_answer_is_refused_at_start(velto, tmp_path, handle):
    """No sysop's terminal, no monitor, and line 2 no open socket: nobody could answer the
    call, so the door says so in one line at once instead of waiting out the inactivity limit."""
    import re
    node = tmp_path / "node3"
    node.mkdir()
    (node / "door32.sys").write_bytes(door32(0, handle, baud=0))
    proc = start(velto, tmp_path, [str(node / "door32.sys")], {})
    assert proc.wait(timeout=10) == 0
    line = (f"{node / 'door32.sys'}: a local call with nobody to answer it: no sysop's terminal "
            "(QUIV_CONSOLE) and no QUIV_MONITOR; for a remote caller set QUIV_COM1")
    assert stderr_of(tmp_path) == f"velto: {line}\n"
    # The log keeps what of the line its 255 characters hold.
    log = (node / "QUIV.LOG").read_bytes()
    assert re.fullmatch(LOG_LINE + rb"(.*)\r\n", log) and line.encode().startswith(log[23:-2]), log


def test_a_shell_from_the_monitor_never_gets_a_stdio_callers_link(velto, tmp_path, sock_dir):
    """The caller on standard input and output, the sysop on a monitor (no terminal): the
    sysop's shell gets /dev/null, not the door's standard channels, so it neither reads the
    caller's keys nor writes to the caller."""
    from conftest import KEYS, MonitorWatcher
    node = tmp_path / "node3"
    node.mkdir()
    (node / "DOOR.SYS").write_bytes(door_sys())
    script = tmp_path / "shell.sh"
    script.write_text("#!/bin/sh\nreadlink /proc/$$/fd/0 > in.txt\necho SHELL-SAYS-HI\necho SHELL-SAYS-HI >&2\n"
                      "echo done > ready.txt\n")
    script.chmod(0o755)
    sock = sock_dir / "node.sock"
    host = PipeHost(velto, tmp_path, [str(node / "DOOR.SYS")], {"QUIV_MONITOR": str(sock), "COMSPEC": str(script)})
    watcher = MonitorWatcher(sock, None)
    try:
        assert host.caller.wait_for_text("Press Enter", 30), host.caller.text()
        assert watcher.wait_for_text("Press Enter"), watcher.text()
        watcher.send(KEYS["alt-j"])
        deadline = time.monotonic() + 20
        while not (node / "ready.txt").exists():
            assert time.monotonic() < deadline and host.proc.poll() is None, stderr_of(tmp_path)
            host.caller.pump(0.05)
            watcher.pump(0)
        # The caller's Enter is read once the shell has returned, whenever it was typed.
        for _ in range(30):
            host.caller.send(b"\r")
            deadline = time.monotonic() + 2
            while host.proc.poll() is None and time.monotonic() < deadline:
                host.caller.pump(0.05)
                watcher.pump(0)
            if host.proc.poll() is not None:
                break
        assert host.proc.wait(timeout=20) == 0
    finally:
        watcher.close()
        if host.proc.poll() is None:
            host.proc.kill()
            host.proc.wait()
        os.close(host.from_door_r)
        os.close(host.to_door_w)
    assert (node / "in.txt").read_text() == "/dev/null\n"
    assert b"SHELL-SAYS-HI" not in host.caller.received
    assert "SHELL-SAYS-HI" not in stderr_of(tmp_path)


@pytest.mark.parametrize("kind, name", [("door32", "DOOR32.SYS"), ("doorsys", "DOOR.SYS"), ("dorinfo", "DORINFO1.DEF")])
def test_a_sample_host_node_takes_its_call_on_quiv_com1(velto, quivtool, tmp_path, kind, name):
    """quivtool sample-node --host: the one drop file, the call on the QUIV_COM1 it prints
    (a DOOR32.SYS's line 2 is -1, where a host writes its socket), nothing written back."""
    from conftest import LISTEN, TelnetCaller, sample_node, start_door
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--host", kind, "--remote", "--node", "3")
    assert env == {"QUIV_COM1": "listen:127.0.0.1:2323"}
    assert [p.name for p in node.iterdir()] == [name]
    drop = (node / name).read_bytes()
    if kind == "door32":
        assert drop == crlf(2, -1, 38400, "QUIV SAMPLE BBS", 1, "Sample Caller", "Sample", 100, 60, 1, 3)
    with start_door(velto, tmp_path, {"QUIV_COM1": LISTEN}, args=[str(node / name)], console=False) as door:
        caller = TelnetCaller(door)
        try:
            assert caller.wait_for_text("Press Enter", 30), caller.text() + door.stderr()
            caller.send(b"\r")
            assert door.wait(30) == 0, door.stderr()
            assert "listening on" in door.stderr()
        finally:
            caller.close()
    assert [p.name for p in node.iterdir()] == [name]  # a call in order: no log line, nothing back
    assert (node / name).read_bytes() == drop


@pytest.mark.parametrize("kind, name, who", [
    ("door32", "DOOR32.SYS", "Sample Caller of "),  # DOOR32.SYS has no city
    ("doorsys", "DOOR.SYS", "Sample Caller of Springfield"),
    ("dorinfo", "DORINFO1.DEF", "SAMPLE CALLER of SPRINGFIELD"),
])
def test_a_host_call_shows_the_sysop_the_status_bar(velto, quivtool, tmp_path, kind, name, who):
    """No host file names a status page: the sysop's screen starts on the caller's page, as a
    BBS's call does, and the door's text keeps out of the bar's two rows."""
    from conftest import LISTEN, TelnetCaller, sample_node, start_door
    node = tmp_path / "node"
    sample_node(quivtool, node, "--host", kind, "--remote")
    with start_door(velto, tmp_path, {"QUIV_COM1": LISTEN}, args=[str(node / name)]) as door:
        caller = TelnetCaller(door)
        try:
            assert caller.wait_for_text("Press Enter", 30), caller.text() + door.stderr()
            con = door.console
            assert con.wait_until(lambda c: "[F9]=Help" in c.row(25)), con.text()
            assert con.row(24).startswith(who + " at 38400"), con.row(24)
            assert con.row(25).startswith("Security: 100   Time: 60 mins"), con.row(25)
            caller.send(b"\r")
            assert door.wait(30) == 0, door.stderr()
        finally:
            caller.close()
