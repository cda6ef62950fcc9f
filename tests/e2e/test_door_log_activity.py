"""The door's traces for the BBS: the activity file while the door runs, and the log line of
a node whose language files are missing."""
import os
import re
import subprocess
import time

import pexpect
import pytest


def sample_node(quivtool, node, number):
    r = subprocess.run([quivtool, "sample-node", str(node), "--local", "--node", str(number)],
                       capture_output=True, timeout=30, check=True)
    return dict(line.split("=", 1) for line in r.stdout.decode().splitlines() if "=" in line)


def start_door(velto, node, extra_env):
    env = {"PATH": "/usr/bin:/bin", "TERM": "xterm", "HOME": str(node), **extra_env}
    return pexpect.spawn(velto, cwd=str(node), env=env, dimensions=(25, 80), timeout=30)


def wait_for(door, predicate, seconds=20):
    """Services the door's terminal until predicate() holds; the door drives the pace."""
    deadline = time.monotonic() + seconds
    while not predicate():
        if time.monotonic() > deadline:
            return False
        try:
            door.expect(pexpect.TIMEOUT, timeout=0.05)
        except pexpect.EOF:
            return predicate()
    return True


@pytest.fixture
def node(quivtool, tmp_path):
    path = tmp_path / "node"
    env = sample_node(quivtool, path, 3)
    return path, env


def test_activity_file_is_written_at_door_open(velto, node):
    path, env = node
    activity = path / "system" / "UserDoes.3"
    door = start_door(velto, path, env)
    try:
        assert wait_for(door, activity.exists), "no activity file after door open"
        assert wait_for(door, lambda: activity.read_bytes().endswith(b"\r\n"))
        text = activity.read_bytes()
        body = text[:-2]
        assert body and b"\r" not in body and b"\n" not in body and len(body) <= 70, text
    finally:
        door.terminate(force=True)


def test_missing_language_files_leave_one_log_line(velto, node):
    path, env = node
    (path / "system" / "ENGLISH.RAL").unlink()
    log = path / "system" / "RA.LOG"
    door = start_door(velto, path, env)
    try:
        assert wait_for(door, lambda: log.exists() and log.read_bytes().endswith(b"\r\n")), "no log line"
        # Read before the door is stopped: a hang-up ends the call in order, with its own line.
        line = log.read_bytes()
    finally:
        door.terminate(force=True)
    assert re.fullmatch(rb"> \d\d-[A-Z][a-z]{2} \d\d:\d\d:\d\d RA03 "
                        rb"WARNING: Unable to open any \.RAL file\. Some text may be suppressed!\r\n",
                        line), line
