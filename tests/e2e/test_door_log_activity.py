"""The door's traces for the BBS: the activity file from door open to every kind of end, and
the log lines of those ends and of a node whose language files are missing."""
import os
import re
import signal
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


LOG_LINE = rb"> \d\d-[A-Z][a-z]{2} \d\d:\d\d:\d\d RA03 "


def end_by_enter(door):
    # The presentation ends after its line wait; Enter until the door has gone.
    for _ in range(120):
        door.send("\r")
        try:
            door.expect(pexpect.EOF, timeout=0.5)
            return
        except pexpect.TIMEOUT:
            pass


ENDS = {
    "presentation done": (end_by_enter, None),
    "SIGTERM": (lambda d: d.kill(signal.SIGTERM), None),
    "carrier lost (SIGHUP)": (lambda d: d.kill(signal.SIGHUP), b"Carrier lost."),
    "sysop quit Alt-Q": (lambda d: d.send("\x1bq"), None),
    "sysop hang-up Alt-H": (lambda d: d.send("\x1bh"), None),
    "sysop lock-out Alt-L": (lambda d: d.send("\x1bl"), b"User disconnected after lockout message."),
}


@pytest.mark.parametrize("how", list(ENDS))
def test_activity_file_lives_from_door_open_to_every_end(velto, node, how):
    path, env = node
    activity = path / "system" / "UserDoes.3"
    log = path / "system" / "RA.LOG"
    end, logged = ENDS[how]
    door = start_door(velto, path, env)
    try:
        assert wait_for(door, lambda: activity.exists() and activity.read_bytes().endswith(b"\r\n")), \
            "no activity file after door open"
        body = activity.read_bytes()[:-2]
        assert body and b"\r" not in body and b"\n" not in body and len(body) <= 70, body
        end(door)
        door.expect(pexpect.EOF, timeout=30)
    finally:
        door.terminate(force=True)
    door.close()
    assert door.exitstatus == 0
    assert not activity.exists()
    if logged is None:
        assert not log.exists() or log.read_bytes() == b""
    else:
        assert re.fullmatch(LOG_LINE + re.escape(logged) + rb"\r\n", log.read_bytes()), log.read_bytes()


@pytest.mark.parametrize("quiv_log", [None, "logs/velto-*N.log"], ids=["CONFIG.RA's log", "QUIV_LOG"])
def test_missing_language_files_leave_one_log_line(velto, node, tmp_path, quiv_log):
    """QUIV_LOG, when set, names the log of a RemoteAccess node too, ahead of CONFIG.RA's."""
    path, env = node
    (path / "system" / "ENGLISH.RAL").unlink()
    log = path / "system" / "RA.LOG"
    if quiv_log:
        (tmp_path / "logs").mkdir()
        env = {**env, "QUIV_LOG": str(tmp_path / quiv_log)}
        log = tmp_path / "logs" / "velto-3.log"
    door = start_door(velto, path, env)
    try:
        assert wait_for(door, lambda: log.exists() and log.read_bytes().endswith(b"\r\n")), "no log line"
        door.kill(signal.SIGTERM)
        door.expect(pexpect.EOF, timeout=30)
    finally:
        door.terminate(force=True)
    line = log.read_bytes()
    assert re.fullmatch(LOG_LINE + rb"WARNING: Unable to open any \.RAL file\. Some text may be suppressed!\r\n",
                        line), line
    assert sorted(p.name for p in tmp_path.rglob("*.[Ll][Oo][Gg]")) == [log.name]


def test_a_log_path_on_a_mapped_drive_never_climbs_out_of_it(velto, quivtool, node, tmp_path):
    # As on DOS, ".." stops at the drive's root: Q:\..\..\LOGS is Q:\LOGS, whatever Q: maps to.
    path, env = node
    (path / "system" / "ENGLISH.RAL").unlink()  # the language warning is a log line at door open
    drive = tmp_path / "a" / "b" / "drive"
    for d in (tmp_path / "a" / "logs", drive / "logs"):
        d.mkdir(parents=True)
    subprocess.run([quivtool, "set", path / "system" / "CONFIG.RA", r"LogFileName=Q:\..\..\logs\x.log"],
                   check=True)
    inside = drive / "logs" / "X.LOG"
    door = start_door(velto, path, {**env, "QUIV_DRIVE_Q": str(drive)})
    try:
        assert wait_for(door, lambda: inside.exists() and inside.read_bytes().endswith(b"\r\n")), \
            sorted(str(p) for p in tmp_path.rglob("*.LOG"))
        door.kill(signal.SIGTERM)
        door.expect(pexpect.EOF, timeout=30)
    finally:
        door.terminate(force=True)
    assert sorted(tmp_path.rglob("*.LOG")) == [inside]


def test_the_sysop_reads_every_language_warning_while_the_door_waits(velto, node):
    """Each warning is on the sysop's screen during its pause, the last one too."""
    from conftest import start_door as start_on_console
    path, env = node
    (path / "system" / "ENGLISH.RAL").unlink()
    warnings = ("Unable to use requested .RAL file. Trying language 1.",
                "Unable to use language 1. Trying ENGLISH.RAL",
                "WARNING: Unable to open any .RAL file. Some text may be suppressed!")
    with start_on_console(velto, path, env) as door:
        assert door.console.wait_until(lambda c: all(w in c.text() for w in warnings), 20), door.console.text()


def test_a_lost_log_on_the_sysops_terminal_is_said_once_the_screen_is_given_back(velto, node):
    """Said while the door draws there, the notice would be wiped by the next drawing."""
    from conftest import run_on_sysop_terminal
    path, env = node
    (path / "system" / "ENGLISH.RAL").unlink()
    lost = path / "missing" / "q.log"

    def until_the_warning_then_end(sysop, proc):
        assert sysop.wait_for_text("WARNING: Unable to open any .RAL file", 20), sysop.text()
        proc.send_signal(signal.SIGTERM)

    code, sysop = run_on_sysop_terminal(velto, path, {"QUIV_LOG": str(lost), **env},
                                        during=until_the_warning_then_end)
    assert code == 0
    notice = f"velto: the log {lost} cannot be opened (no such directory); QUIV_LOG names one the door may write"
    drawing, after = sysop.given_back()
    assert after.decode().count(notice) == 1, after
    assert notice.encode() not in drawing
