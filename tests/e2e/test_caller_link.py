"""The caller link end to end: a small door on the port layer (commprobe) waits on a listen:
socket, and this test is its telnet caller, checking the exact bytes on the wire, that a
hang-up is lost carrier, and that the exit path drains the output before letting go."""
import os
import re
import socket
import subprocess

import pytest

from conftest import LISTEN, ROOT, read_listen_port

IAC, DONT, DO, WONT, WILL = 255, 254, 253, 252, 251
ECHO, SGA, BINARY = 1, 3, 0
OPENING = bytes([IAC, WILL, ECHO, IAC, WILL, SGA, IAC, WILL, BINARY, IAC, DO, BINARY])
HELLO = b"HELLO \xff\xff\r\n\x1b[1;33mcolour\x1b[0m\r\n"


@pytest.fixture
def commprobe():
    path = os.environ.get("COMMPROBE") or str(ROOT / "build" / "commprobe")
    if not os.path.exists(path):
        pytest.skip("commprobe not built")
    return path


class Caller:
    """The caller on the raw wire: no telnet decoding here (the shared TelnetCaller renders
    a screen), because these tests check every byte, negotiation included."""

    def __init__(self, probe, rcvbuf=None):
        env = {"PATH": "/usr/bin:/bin", "QUIV_CONSOLE": "none",
               "QUIV_COM1": LISTEN, "QUIV_LISTEN_TIMEOUT": "20"}
        self.proc = subprocess.Popen([probe], env=env, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
        port = read_listen_port(self.proc.stderr)
        s = socket.socket()
        if rcvbuf:
            s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, rcvbuf)
        s.connect(("127.0.0.1", port))
        self.sock = s
        self.sock.settimeout(20)
        self.got = b""

    def until(self, marker):
        while marker not in self.got:
            data = self.sock.recv(65536)
            assert data, f"connection ended before {marker!r}; had {self.got[-200:]!r}"
            self.got += data
        head, _, rest = self.got.partition(marker)
        self.got = rest
        return head + marker

    def to_end(self):
        while True:
            data = self.sock.recv(65536)
            if not data:
                return
            self.got += data

    def send(self, data):
        self.sock.sendall(data)

    def finish(self, seconds=20):
        out, err = self.proc.communicate(timeout=seconds)
        return self.proc.returncode, out, err


def test_exact_bytes_both_ways_then_drained_before_release(commprobe):
    c = Caller(commprobe, rcvbuf=16384)
    try:
        assert c.until(OPENING) == OPENING
        assert c.until(HELLO) == HELLO
        # Agreeing to the door's proposals draws no further answers.
        c.send(bytes([IAC, DO, ECHO, IAC, DO, SGA, IAC, DO, BINARY, IAC, WILL, BINARY]))
        # Keys: CR NUL and CR LF arrive as CR, IAC IAC as FF, commands and
        # subnegotiations vanish, refused options are answered once.
        c.send(b"a\r\0" + bytes([IAC, IAC]) + b"x\r\n")
        want = b"got 61\r\ngot 0D\r\ngot FF\r\ngot 78\r\ngot 0D\r\n"
        assert c.until(want) == want
        # The answer to a negotiation goes out as soon as it is read, ahead of the door's text.
        c.send(bytes([IAC, 241, IAC, 250, 31, 0, 80, 0, 24, IAC, 240, IAC, DO, 31]) + b"z")
        reply = bytes([IAC, WONT, 31])
        assert c.until(b"got 7A\r\n") == reply + b"got 7A\r\n"
        # The call's descriptor is named for programs the door runs, and is close-on-exec:
        # a program gets it only where the door hands it over, never by inheriting it.
        m = re.fullmatch(rb"QUIV_COM1=fd:(\d+)\n", c.proc.stderr.readline())
        assert m
        fd = int(m.group(1))
        assert os.readlink(f"/proc/{c.proc.pid}/fd/{fd}").startswith("socket:")
        flags = next(line for line in open(f"/proc/{c.proc.pid}/fdinfo/{fd}") if line.startswith("flags:"))
        assert int(flags.split()[1], 8) & os.O_CLOEXEC == os.O_CLOEXEC
        c.send(b"q")
        # The caller stops reading: the probe has queued its block and must still be
        # waiting for it to drain, not gone.
        line = c.proc.stderr.readline()
        assert line == b"draining\n"
        assert c.proc.poll() is None
        c.to_end()
        block = b"".join(b"\x1b[1;3%dmline %d \xff\xff\r\n" % (i % 8, i) for i in range(40000))
        assert c.got == block
        code, out, err = c.finish()
        assert (code, out, err) == (0, b"", b"released\n")
    finally:
        c.sock.close()
        if c.proc.poll() is None:
            c.proc.kill()


def test_hang_up_is_lost_carrier(commprobe):
    for how in ("close", "reset"):
        c = Caller(commprobe)
        try:
            c.until(HELLO)
            if how == "reset":
                c.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
            c.sock.close()
            code, out, err = c.finish()
            assert (how, code) == (how, 0)
            assert re.fullmatch(rb"QUIV_COM1=fd:\d+\ncarrier lost\nreleased\n", err)
        finally:
            if c.proc.poll() is None:
                c.proc.kill()


def test_a_port_that_cannot_be_opened(commprobe):
    with socket.socket() as taken:
        taken.bind(("127.0.0.1", 0))
        taken.listen(1)
        port = taken.getsockname()[1]
        env = {"PATH": "/usr/bin:/bin", "QUIV_CONSOLE": "none",
               "QUIV_COM1": f"listen:127.0.0.1:{port}"}
        r = subprocess.run([commprobe], env=env, capture_output=True, timeout=20)
    # The kit's message goes to the local screen (headless here); the reason is the door's
    # failure line (the probe prints those as it ends), and the program ends with 0.
    assert r.returncode == 0
    assert r.stdout == b""
    assert r.stderr == f"QUIV_COM1=listen:127.0.0.1:{port}: Address already in use\nreleased\n".encode()


def test_stdio_caller_bytes_as_they_are_and_end_of_input_is_lost_carrier(commprobe):
    env = {"PATH": "/usr/bin:/bin", "QUIV_CONSOLE": "none", "QUIV_COM1": "stdio"}
    p = subprocess.Popen([commprobe], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE)
    try:
        raw = b"HELLO \xff\r\n\x1b[1;33mcolour\x1b[0m\r\n"
        assert p.stdout.read(len(raw)) == raw
        p.stdin.write(b"a\xff")
        p.stdin.flush()
        want = b"got 61\r\ngot FF\r\n"
        assert p.stdout.read(len(want)) == want
        p.stdin.close()
        rest, err = p.stdout.read(), p.stderr.read()
        assert (p.wait(timeout=20), rest, err) == (0, b"", b"QUIV_COM1=stdio\ncarrier lost\nreleased\n")
    finally:
        if p.poll() is None:
            p.kill()
