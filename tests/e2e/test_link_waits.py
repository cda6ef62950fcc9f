"""Waits for the caller's link on the real door: a signal that ends the call (SIGTERM,
SIGINT, SIGHUP) ends the wait for a listen: caller or a connect-back at once, through the
exit handler; a signal that does not (a resize) neither ends the wait nor starts its time
again."""
import os
import signal
import socket
import time

import pytest

from conftest import LISTEN, sample_node, start_door


def remote_node(quivtool, tmp_path):
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--remote", "--minutes", "30")
    record = node / "EXITINFO.BBS"
    os.utime(record, (1, 1))  # a write-back shows as a newer time
    return node, env, record


def lines(text):
    return [line for line in text.splitlines() if line]


@pytest.mark.parametrize("sig", [signal.SIGTERM, signal.SIGINT, signal.SIGHUP])
def test_an_ending_signal_ends_the_wait_for_a_caller_at_once(velto, quivtool, tmp_path, sig):
    node, env, record = remote_node(quivtool, tmp_path)
    with start_door(velto, node, {**env, "QUIV_COM1": LISTEN, "QUIV_LISTEN_TIMEOUT": "60"},
                    console=False) as door:
        door.listen_port()
        door.signal(sig)
        assert door.wait(timeout=5) == 0, door.stderr()
        # Only the line that named the port: nothing failed, so no reason and no driver message.
        out = lines(door.stderr())
        assert len(out) == 1 and ": listening on 127.0.0.1:" in out[0], out
    assert record.stat().st_mtime > 1, "the exit handler wrote the record back"


def test_a_resize_neither_ends_the_wait_nor_starts_it_again(velto, quivtool, tmp_path):
    node, env, record = remote_node(quivtool, tmp_path)
    with start_door(velto, node, {**env, "QUIV_COM1": LISTEN, "QUIV_LISTEN_TIMEOUT": "3"},
                    console=False) as door:
        door.listen_port()
        started = time.monotonic()
        # A resize every 0.2 s for longer than twice the time-out: a wait that started
        # again at each would never end while they come.
        while door.proc.poll() is None and time.monotonic() - started < 8:
            door.signal(signal.SIGWINCH)
            time.sleep(0.2)
        assert door.wait(timeout=5) == 0
        assert time.monotonic() - started < 6, "the time-out started again at a signal"
        out = lines(door.stderr())
        assert out[1:] == ["velto: QUIV_COM1=listen:127.0.0.1:0: no caller before QUIV_LISTEN_TIMEOUT"], out


def connection_state_to(port, state):
    """True when a connection to 127.0.0.1:port is in that /proc/net/tcp state."""
    want = f"0100007F:{port:04X}"
    with open("/proc/net/tcp") as f:
        return any(row.split()[2] == want and row.split()[3] == state for row in list(f)[1:])


def syn_sent_to(port):
    return connection_state_to(port, "02")


def established_to(port):
    return connection_state_to(port, "01")


def test_an_ending_signal_ends_the_connect_back_wait_at_once(velto, quivtool, tmp_path):
    node, env, record = remote_node(quivtool, tmp_path)
    # A host whose listen queue is full: the door's connect waits for an answer that never
    # comes (the SYN is dropped), until the time-out or a signal.
    host = socket.socket()
    host.bind(("127.0.0.1", 0))
    host.listen(0)
    port = host.getsockname()[1]
    filler = socket.socket()
    filler.setblocking(False)
    filler.connect_ex(("127.0.0.1", port))
    try:
        deadline = time.monotonic() + 10
        while not established_to(port):
            assert time.monotonic() < deadline, "the filler never got into the host's queue"
            time.sleep(0.02)
        assert not syn_sent_to(port)
        with start_door(velto, node, {**env, "QUIV_COM1": f"connect:127.0.0.1:{port}",
                                      "QUIV_CONNECT_TIMEOUT": "60"}, console=False) as door:
            deadline = time.monotonic() + 10
            while not syn_sent_to(port):
                assert time.monotonic() < deadline and door.proc.poll() is None, door.stderr()
                time.sleep(0.02)
            door.signal(signal.SIGTERM)
            assert door.wait(timeout=5) == 0, door.stderr()
            assert door.stderr() == ""
    finally:
        filler.close()
        host.close()
    assert record.stat().st_mtime > 1, "the exit handler wrote the record back"
