"""The end-to-end harness: the real binaries, the sysop's screen on a pseudo-terminal rendered
with pyte, and a telnet caller on a loopback socket. Every wait is on an event (output on the
pty, bytes on the socket, the process ending), bounded by a timeout; nothing sleeps blind.

Fixtures (paths of the binaries; the test is skipped when one is not built):
    velto, quivtool, kitprobe   from $VELTO / $QUIVTOOL / $KITPROBE, else build/<name>
    faultfs                     the file-fault shim for LD_PRELOAD, $FAULTFS or build/faultfs.so
    hello_door                  the README's example door, $HELLODOOR or build/examples/hello_door

Helpers:
    LISTEN                      "listen:127.0.0.1:0", for QUIV_COMn: the program binds a free
                                port and names it on standard error; nothing else picks ports,
                                so tests run side by side never take each other's
    listening_port(text) -> int or None   that port, from what the program wrote so far
    read_listen_port(pipe) -> int         the same from a standard-error pipe (reads one line)
    sample_node(quivtool, dir, *args) -> env   a node by quivtool sample-node, and its env
                                (RA=..., a QUIV_DRIVE_x, a remote node's QUIV_COM1=listen:...)

    start_door(binary, cwd, env=None, args=(), console=True, console_rows=None) -> Door
        Starts the program in directory cwd with a clean environment (PATH, HOME=cwd,
        TERM=xterm) plus env. console=True gives it a sysop terminal: a pty pair made here,
        QUIV_CONSOLE naming its slave; console=False sets QUIV_CONSOLE=none. console_rows: the
        pty says it has that many rows of 80 columns (else it names no size). The program's own
        standard input is /dev/null; standard output and error go to door.stderr_path.

    Door
        .console                SysopConsole, or None
        .proc                   the subprocess.Popen
        .wait(timeout=20)       exit code (negative: killed by that signal); fails on timeout
        .signal(sig)            sends a signal
        .stderr()               what the program wrote to stdout/stderr so far
        .listen_port(timeout=20) the port its LISTEN link took (waits for the line)
        .close()                kills the program if it still runs, closes the pty
      Use as a context manager: `with start_door(...) as door:`.

    SysopConsole(rows=None) (the pty the door draws on; an 80x25 pyte screen, or 80xrows)
        .resize(rows)           the terminal's size changes (the program is not signalled)
        .send(data)             keys as the terminal sends them (str or bytes): "ab\\x7fc\\r"
                                is a, b, Backspace, c, Enter; KEYS has named sequences
        .wait_for_text(text, timeout=10) -> bool   text appears anywhere on the screen
        .wait_until(predicate, timeout=10) -> bool predicate(console) holds
        .pump(timeout)          reads what the door drew, waiting at most timeout seconds
        .row(n)                 row n (1-based) as text, trailing blanks removed
        .text()                 the whole screen, rows joined by newlines
        .cursor                 (column, row), 1-based
        .attr(column, row)      pyte's character record of a cell (fg, bg, bold, ...)
        .cooked()               True when the terminal is back in cooked mode (ICANON, ECHO)
        .raw_output             every byte the door wrote to the terminal

    run_on_sysop_terminal(program, cwd, env, during=None, timeout=20) -> (code, SysopConsole)
        Runs the program with the sysop's pty as its own standard input, output and error (as
        when a sysop starts it from a shell), HOME=cwd, until it ends; during(console, proc), if
        given, runs first. .given_back() on the console then splits what it wrote at the last
        time the door gave the terminal back: (while drawing, after).

    MonitorWatcher(path, door=None, timeout=20)  (for QUIV_MONITOR=path, once the door is open)
        Attaches to the door's monitor socket in the monitor's own protocol and keeps the
        sysop's screen from it, like SysopConsole: .send(data) (KEYS sequences become PC
        keys), .wait_for_text, .wait_until, .pump, .row, .text, .cursor, .closed, .close();
        .answer is the door's first line ("OK node N" or "NO reason").

    TelnetCaller(door, timeout=20)   (for QUIV_COM1=LISTEN)
        Connects to the port the door named (door: a Door, or anything with .proc, .console
        and .stderr()), answers the door's telnet negotiation minimally (WILL -> DO for ECHO,
        SGA, BINARY; DO -> WILL for BINARY and SGA, else WONT/DONT), strips telnet commands
        and renders what arrives, as code page 437, on its own 80x25 pyte screen.
        .send(data)             bytes as the caller types them (FFh doubled)
        .wait_for_text(text, timeout=10), .wait_until(pred, timeout=10), .pump(timeout)
        .received               the data bytes (telnet commands removed)
        .row(n), .text(), .cursor as for the console
        .closed                 True once the door has closed the connection
        .close()
"""
import fcntl
import os
import pathlib
import re
import select
import signal
import socket
import struct
import subprocess
import termios
import time

import pyte
import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]

# In the sanitizer build the programs need the sanitizers' options even where a test gives
# them a clean environment of their own; faketime's preload must not trip ASan's check that
# its runtime comes first.
_SANITIZER_ENV = {k: v for k, v in os.environ.items()
                  if k in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")}
if _SANITIZER_ENV:
    _popen_init = subprocess.Popen.__init__

    def _popen_with_sanitizer_env(self, *args, **kwargs):
        if kwargs.get("env") is not None:
            kwargs["env"] = {**_SANITIZER_ENV, **kwargs["env"]}
        _popen_init(self, *args, **kwargs)

    subprocess.Popen.__init__ = _popen_with_sanitizer_env
    try:
        import pexpect

        _spawn_init = pexpect.spawn.__init__

        def _spawn_with_sanitizer_env(self, *args, **kwargs):
            if kwargs.get("env") is not None:
                kwargs["env"] = {**_SANITIZER_ENV, **kwargs["env"]}
            _spawn_init(self, *args, **kwargs)

        pexpect.spawn.__init__ = _spawn_with_sanitizer_env
    except ImportError:
        pass

KEYS = {
    "enter": b"\r", "backspace": b"\x7f", "esc": b"\x1b", "up": b"\x1b[A", "down": b"\x1b[B",
    "right": b"\x1b[C", "left": b"\x1b[D", "home": b"\x1b[H", "end": b"\x1b[F",
    "pgup": b"\x1b[5~", "pgdn": b"\x1b[6~", "ins": b"\x1b[2~", "del": b"\x1b[3~",
    **{f"f{n}": s for n, s in zip(range(1, 11), [b"\x1bOP", b"\x1bOQ", b"\x1bOR", b"\x1bOS",
                                                 b"\x1b[15~", b"\x1b[17~", b"\x1b[18~",
                                                 b"\x1b[19~", b"\x1b[20~", b"\x1b[21~"])},
    **{f"alt-f{n}": s for n, s in zip(range(1, 11), [b"\x1b[1;3P", b"\x1b[1;3Q", b"\x1b[1;3R",
                                                     b"\x1b[1;3S", b"\x1b[15;3~", b"\x1b[17;3~",
                                                     b"\x1b[18;3~", b"\x1b[19;3~",
                                                     b"\x1b[20;3~", b"\x1b[21;3~"])},
    **{f"alt-{c}": b"\x1b" + c.encode() for c in "abcdefghijklmnopqrstuvwxyz"},
}


def _binary(env, name):
    path = os.environ.get(env) or str(ROOT / "build" / name)
    if not os.path.exists(path):
        pytest.skip(f"{name} not built")
    return os.path.abspath(path)


@pytest.fixture
def velto():
    return _binary("VELTO", "velto")


@pytest.fixture
def quivtool():
    return _binary("QUIVTOOL", "quivtool")


@pytest.fixture
def kitprobe():
    return _binary("KITPROBE", "kitprobe")


@pytest.fixture
def hello_door():
    return _binary("HELLODOOR", "examples/hello_door")


@pytest.fixture
def faultfs():
    """The preloaded file-fault shim (tests/e2e/faultfs.cpp), $FAULTFS or build/faultfs.so."""
    return _binary("FAULTFS", "faultfs.so")


LISTEN = "listen:127.0.0.1:0"
_LISTENING = re.compile(r": listening on (?:\[[^\]]*\]|[^\s:]+):(\d+)$", re.M)


def listening_port(text):
    m = _LISTENING.search(text)
    return int(m.group(1)) if m else None


def read_listen_port(pipe):
    """Reads standard error's first line byte by byte (a buffered read could swallow what a
    test reads from the pipe later) and returns the port it names."""
    line = b""
    while not line.endswith(b"\n"):
        byte = os.read(pipe.fileno(), 1)
        if not byte:
            break
        line += byte
    port = listening_port(line.decode(errors="replace"))
    assert port, f"the program did not say where it listens: {line!r}"
    return port


def wait_listen_port(door, timeout=20):
    """The port door's LISTEN link took, once its line is in door.stderr(); keeps drawing its
    console meanwhile."""
    deadline = time.monotonic() + timeout
    while True:
        port = listening_port(door.stderr())
        if port:
            return port
        if door.proc.poll() is not None or time.monotonic() > deadline:
            raise AssertionError("the door never said where it listens:\n" + door.stderr())
        if door.console:
            door.console.pump(0.02)
        else:
            select.select([], [], [], 0.02)


class HeldLock:
    """A whole-file write lock on path as another node's open holds it (an OFD lock)."""

    def __init__(self, path):
        self.fd = os.open(path, os.O_RDWR)
        fcntl.fcntl(self.fd, fcntl.F_OFD_SETLK, struct.pack("hhqqi4x", fcntl.F_WRLCK, 0, 0, 0, 0))

    def release(self):
        os.close(self.fd)


def sample_node(quivtool, node, *args):
    """Writes a node with `quivtool sample-node DIR ARGS...`; returns the environment it prints
    (RA=..., a QUIV_DRIVE_x where a path is too long for the BBS's fields, and for a remote
    node QUIV_COM1=listen:127.0.0.1:2323, which a test replaces with its own port)."""
    r = subprocess.run([quivtool, "sample-node", str(node), *args],
                       capture_output=True, timeout=30, check=True)
    return dict(line.split("=", 1) for line in r.stdout.decode().splitlines() if "=" in line)



def _as_bytes(data):
    return data.encode("utf-8") if isinstance(data, str) else bytes(data)


class _Screen:
    """A pyte screen and the queries both sides share."""

    def __init__(self, rows=25):
        self.screen = pyte.Screen(80, rows)
        self.stream = pyte.ByteStream(self.screen)

    def row(self, n):
        return self.screen.display[n - 1].rstrip()

    def text(self):
        return "\n".join(line.rstrip() for line in self.screen.display)

    @property
    def cursor(self):
        return self.screen.cursor.x + 1, self.screen.cursor.y + 1

    def attr(self, column, row):
        return self.screen.buffer[row - 1][column - 1]

    def wait_for_text(self, text, timeout=10):
        return self.wait_until(lambda me: text in me.text(), timeout)

    def wait_until(self, predicate, timeout=10):
        deadline = time.monotonic() + timeout
        while not predicate(self):
            left = deadline - time.monotonic()
            if left <= 0 or not self.pump(min(left, 0.5)) and self.finished():
                return predicate(self)
        return True

    def finished(self):
        return False


class SysopConsole(_Screen):
    def __init__(self, rows=None):
        super().__init__(rows or 25)
        self.master, self.slave = os.openpty()
        if rows:
            self.resize(rows)
        self.path = os.ttyname(self.slave)
        fcntl.fcntl(self.master, fcntl.F_SETFL, fcntl.fcntl(self.master, fcntl.F_GETFL) | os.O_NONBLOCK)
        self.raw_output = b""
        self._gone = False

    def given_back(self):
        """What the door wrote here (while drawing, after it last gave the terminal back)."""
        at = self.raw_output.rindex(b"\x1b[?1049l")
        return self.raw_output[:at], self.raw_output[at:]

    def pump(self, timeout=0.0):
        """Reads what is there (waiting up to timeout for the first bytes); True if any came."""
        if self._gone:
            return False
        ready, _, _ = select.select([self.master], [], [], timeout)
        got = False
        while ready:
            try:
                data = os.read(self.master, 65536)
            except BlockingIOError:
                break
            except OSError:  # every slave closed
                self._gone = True
                break
            if not data:
                break
            got = True
            self.raw_output += data
            self.stream.feed(data)
        return got

    def finished(self):
        return self._gone

    def send(self, data):
        os.write(self.master, _as_bytes(data))

    def resize(self, rows):
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, 80, 0, 0))
        self.screen.resize(rows, 80)

    def cooked(self):
        lflag = termios.tcgetattr(self.slave)[3]
        return bool(lflag & termios.ICANON) and bool(lflag & termios.ECHO)

    def close(self):
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass


class Door:
    def __init__(self, binary, cwd, env=None, args=(), console=True, console_rows=None):
        cwd = pathlib.Path(cwd)
        self.console = SysopConsole(console_rows) if console else None
        full_env = {"PATH": "/usr/bin:/bin", "HOME": str(cwd), "TERM": "xterm",
                    "QUIV_CONSOLE": self.console.path if console else "none", **(env or {})}
        self.stderr_path = cwd / f".door-output-{os.getpid()}-{id(self)}"
        with open(self.stderr_path, "wb") as err:
            self.proc = subprocess.Popen([binary, *args], cwd=str(cwd), env=full_env,
                                         stdin=subprocess.DEVNULL, stdout=err, stderr=err,
                                         start_new_session=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def wait(self, timeout=20):
        """The exit code; keeps drawing the console meanwhile so the door never blocks on it."""
        deadline = time.monotonic() + timeout
        while self.proc.poll() is None:
            if time.monotonic() > deadline:
                raise AssertionError("the door did not end:\n" + self.stderr())
            if self.console:
                self.console.pump(0.05)
            else:
                try:
                    self.proc.wait(timeout=0.05)
                except subprocess.TimeoutExpired:
                    pass
        if self.console:
            self.console.pump(0)
        return self.proc.returncode

    def signal(self, sig):
        self.proc.send_signal(sig)

    def stderr(self):
        try:
            return self.stderr_path.read_bytes().decode(errors="replace")
        except OSError:
            return ""

    def listen_port(self, timeout=20):
        return wait_listen_port(self, timeout)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if self.console:
            self.console.close()
        try:
            self.stderr_path.unlink()
        except OSError:
            pass


def start_door(binary, cwd, env=None, args=(), console=True, console_rows=None):
    return Door(binary, cwd, env, args, console, console_rows)


def run_on_sysop_terminal(program, cwd, env, during=None, timeout=20):
    sysop = SysopConsole()
    full = {"PATH": "/usr/bin:/bin", "TERM": "xterm", "HOME": str(cwd), **env}
    proc = subprocess.Popen([program], cwd=cwd, env=full, stdin=sysop.slave, stdout=sysop.slave,
                            stderr=sysop.slave, start_new_session=True)
    try:
        if during:
            during(sysop, proc)
        deadline = time.monotonic() + timeout
        while proc.poll() is None and time.monotonic() < deadline:
            sysop.pump(0.05)
        code = proc.wait(timeout=5)
        sysop.pump(0.2)
    finally:
        if proc.poll() is None:
            proc.kill()
        sysop.close()
    return code, sysop


def _connect(family, address, door, timeout):
    """A connection to the door's socket, retried while the door is still starting."""
    deadline = time.monotonic() + timeout
    while True:
        sock = socket.socket(family, socket.SOCK_STREAM)
        try:
            sock.settimeout(1)
            sock.connect(address)
            sock.setblocking(False)
            return sock
        except OSError:
            sock.close()
            alive = door is None or door.proc.poll() is None
            if not alive or time.monotonic() > deadline:
                raise AssertionError("the door never listened"
                                     + ("" if door is None else ":\n" + door.stderr()))
            if door is not None and door.console:
                door.console.pump(0.02)
            else:
                select.select([], [], [], 0.02)


class _SocketScreen(_Screen):
    """A screen fed from a socket to the door; subclasses say how bytes come and go."""

    def __init__(self, sock):
        super().__init__()
        self.sock = sock
        self.closed = False

    def _take(self, data):
        self.stream.feed(data)

    def _outgoing(self, data):
        return data

    def pump(self, timeout=0.0):
        if self.closed:
            return False
        ready, _, _ = select.select([self.sock], [], [], timeout)
        got = False
        while ready:
            try:
                data = self.sock.recv(65536)
            except BlockingIOError:
                break
            except OSError:
                data = b""
            if not data:
                self.closed = True
                break
            got = True
            self._take(data)
        return got

    def finished(self):
        return self.closed

    def send(self, data):
        self.sock.setblocking(True)
        self.sock.sendall(self._outgoing(_as_bytes(data)))
        self.sock.setblocking(False)

    def close(self):
        self.sock.close()


# PC scan codes of the KEYS sequences, for the monitor, which takes keys rather than bytes.
_SCANS = {"up": 0x48, "down": 0x50, "left": 0x4B, "right": 0x4D, "home": 0x47, "end": 0x4F,
          "pgup": 0x49, "pgdn": 0x51, "ins": 0x52, "del": 0x53,
          **{f"f{n}": 0x3A + n for n in range(1, 11)},
          **{f"alt-f{n}": 0x67 + n for n in range(1, 11)},
          **{f"alt-{c}": s for c, s in zip("abcdefghijklmnopqrstuvwxyz",
                                           [0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                            0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                            0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C])}}
_SEQUENCES = sorted(((KEYS[name], scan) for name, scan in _SCANS.items()), key=lambda x: -len(x[0]))


class MonitorWatcher(_SocketScreen):
    """The monitor's own protocol: hello "M", the door's answer line (.answer: "OK node N" or
    "NO reason"), then whole and changed screens as cells; keys go as (char, scan) pairs."""

    def __init__(self, path, door=None, timeout=20):
        super().__init__(_connect(socket.AF_UNIX, str(path), door, timeout))
        self.sock.sendall(b"M")
        self.answer = None
        self.cells = bytearray(b" \x07" * 2000)
        self._cursor = (1, 1)
        self._pending = b""

    def _take(self, data):
        data = self._pending + data
        if self.answer is None:
            if b"\n" not in data:
                self._pending = data
                return
            line, data = data.split(b"\n", 1)
            self.answer = line.decode(errors="replace")
        while len(data) >= 3 and len(data) >= 3 + (data[1] | data[2] << 8):
            n = data[1] | data[2] << 8
            kind, body, data = data[0], data[3:3 + n], data[3 + n:]
            if kind in b"FD" and len(body) >= 2:
                self._cursor = (body[0], body[1])
                body = body[2:]
                if kind == ord("F"):
                    self.cells[:len(body[:4000])] = body[:4000]
                while kind == ord("D") and len(body) >= 4:
                    at, count = body[0] | body[1] << 8, body[2] | body[3] << 8
                    run = body[4:4 + count][:max(0, 4000 - at)]
                    self.cells[at:at + len(run)] = run
                    body = body[4 + count:]
        self._pending = data

    def _outgoing(self, data):
        out = bytearray()
        i = 0
        while i < len(data):
            for seq, scan in _SEQUENCES:
                if data.startswith(seq, i):
                    out += bytes([0, scan])
                    i += len(seq)
                    break
            else:
                out += bytes([8 if data[i] == 0x7F else data[i], 0])
                i += 1
        return bytes(out)

    def row(self, n):
        return bytes(self.cells[(n - 1) * 160:n * 160:2]).replace(b"\0", b" ").decode("cp437").rstrip()

    def text(self):
        return "\n".join(self.row(n) for n in range(1, 26))

    @property
    def cursor(self):
        return self._cursor


IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
BINARY, ECHO, SGA = 0, 1, 3


class TelnetCaller(_SocketScreen):
    def __init__(self, door, timeout=20):
        assert not isinstance(door, int), "TelnetCaller takes the door; it reads the door's port"
        port = wait_listen_port(door, timeout)
        super().__init__(_connect(socket.AF_INET, ("127.0.0.1", port), door, timeout))
        self.door = door
        self.stream = pyte.Stream(self.screen)
        self.received = b""
        self._pending = b""  # a telnet command cut between two reads

    def pump(self, timeout=0.0):
        # The door's console is read too: a door blocks on a sysop's terminal nobody reads,
        # and a caller waiting on such a door would wait for nothing.
        console = getattr(getattr(self, "door", None), "console", None)
        if console:
            console.pump(0)
        return super().pump(timeout)

    def _decode(self, data):
        data = self._pending + data
        self._pending = b""
        out = bytearray()
        i = 0
        while i < len(data):
            b = data[i]
            if b != IAC:
                out.append(b)
                i += 1
                continue
            if i + 1 >= len(data):
                self._pending = data[i:]
                break
            cmd = data[i + 1]
            if cmd == IAC:
                out.append(IAC)
                i += 2
            elif cmd in (DO, DONT, WILL, WONT):
                if i + 2 >= len(data):
                    self._pending = data[i:]
                    break
                self._answer(cmd, data[i + 2])
                i += 3
            elif cmd == SB:
                end = data.find(bytes([IAC, SE]), i + 2)
                if end < 0:
                    self._pending = data[i:]
                    break
                i = end + 2
            else:
                i += 2
        return bytes(out)

    def _answer(self, cmd, option):
        if cmd == WILL:
            reply = DO if option in (ECHO, SGA, BINARY) else DONT
        elif cmd == DO:
            reply = WILL if option in (BINARY, SGA) else WONT
        else:
            return
        try:
            self.sock.sendall(bytes([IAC, reply, option]))
        except (BrokenPipeError, ConnectionResetError):
            pass  # the door has hung up; its offers are still read from what it sent before

    def _take(self, data):
        text = self._decode(data)
        self.received += text
        self.stream.feed(text.decode("cp437"))

    def _outgoing(self, data):
        return data.replace(b"\xff", b"\xff\xff")


def pytest_collection_modifyitems(config, items):
    """QUIV_E2E_SHARD=I/N keeps every Nth test from the Ith: ctest runs a long file as N entries."""
    shard = os.environ.get("QUIV_E2E_SHARD")
    if not shard:
        return
    index, count = (int(part) for part in shard.split("/"))
    kept = [item for n, item in enumerate(items) if n % count == index]
    config.hook.pytest_deselected(items=[item for item in items if item not in kept])
    items[:] = kept
