"""The door against a sample node whose BBS files are missing, old or held by another node:
it ends at once with exit code 0 and leaves every file as it was."""
import fcntl
import re
import subprocess

import pytest

from conftest import LISTEN, listening_port, read_listen_port, sample_node, start_door


def snapshot(root):
    return {p: p.read_bytes() for p in sorted(root.rglob("*")) if p.is_file()}


def run_door(velto, node, env):
    # Headless: nothing waits on a terminal, so the door's own end is what ends the run.
    full = {"PATH": "/usr/bin:/bin", "QUIV_CONSOLE": "none", "HOME": str(node), **env}
    return subprocess.run([velto], cwd=node, env=full, stdin=subprocess.DEVNULL, capture_output=True, timeout=30)


def test_no_bbs_anywhere(velto, tmp_path):
    r = run_door(velto, tmp_path, {})
    assert r.returncode == 0
    assert r.stderr.decode() == f"velto: No BBS system detected, halting: no CONFIG.RA in {tmp_path} and RA is not set\n"
    assert snapshot(tmp_path) == {}


@pytest.mark.parametrize("console", [True, False], ids=["sysop terminal", "headless"])
def test_ra_set_without_its_config_halts_and_never_takes_the_drop_files_as_a_host(velto, quivtool, tmp_path,
                                                                                  console):
    # A RemoteAccess node whose RA names the wrong directory: its DORINFO1.DEF must not make
    # it a host-mode call, which would write the caller's record back nowhere.
    node = tmp_path / "node"
    sample_node(quivtool, node, "--local")
    elsewhere = tmp_path / "elsewhere"
    elsewhere.mkdir()
    before = snapshot(tmp_path)
    with start_door(velto, node, {"RA": str(elsewhere)}, console=console) as door:
        assert door.wait() == 0
        if console:
            assert door.console.text().splitlines()[0] == " \u25a0 No BBS system detected, halting !"
        assert door.stderr() == f"velto: No BBS system detected, halting: no CONFIG.RA in {node} nor in RA={elsewhere}\n"
    assert snapshot(tmp_path) == before


@pytest.mark.parametrize("damage", ["old config", "config is a directory"])
def test_door_ends_before_touching_anything(velto, quivtool, tmp_path, damage):
    node = tmp_path / "node"
    env = sample_node(quivtool, node)
    system = node / "system"
    if damage == "old config":
        subprocess.run([quivtool, "set", system / "CONFIG.RA", "VersionID=0x01FF"], check=True)
    else:
        (system / "CONFIG.RA").unlink()
        (system / "CONFIG.RA").mkdir()
    before = snapshot(tmp_path)
    r = run_door(velto, node, env)
    assert r.returncode == 0, r.stderr
    assert r.stderr.decode() == {
        "old config": "velto: Incompatible Remote Access version: CONFIG.RA is version 01FFh, 0200h (2.00) or later is needed\n",
        "config is a directory": "velto: No BBS system detected, halting: CONFIG.RA cannot be read\n"}[damage]
    assert snapshot(tmp_path) == before


LOG_LINE = rb"> \d\d-[A-Z][a-z]{2} \d\d:\d\d:\d\d RA01 "


@pytest.mark.parametrize("console", [True, False], ids=["sysop terminal", "headless"])
@pytest.mark.parametrize("how", ["missing", "held by another node"])
def test_a_record_that_cannot_be_read_ends_the_start_and_says_why(velto, quivtool, tmp_path, how, console):
    # The message stays on the local screen; a headless node has none, so the same reason
    # goes to standard error and the log too. Nothing else is touched; exit code 0.
    node = tmp_path / "node"
    env = sample_node(quivtool, node)
    exitinfo = node / "EXITINFO.BBS"
    held = None
    if how == "missing":
        exitinfo.unlink()
        reason = "file not found"
    before = snapshot(tmp_path)  # before the lock: closing any file of ours would drop it
    if how != "missing":
        held = open(exitinfo, "r+b")
        fcntl.lockf(held, fcntl.LOCK_EX | fcntl.LOCK_NB)  # the door would time out if it waited
        reason = "in use by another process (sharing violation)"
    log = node / "system" / "RA.LOG"
    try:
        with start_door(velto, node, env, console=console) as door:
            assert door.wait() == 0
            screen = door.console.text() if console else None
            stderr = door.stderr()
    finally:
        if held:
            held.close()
    text = f"Error opening EXITINFO.BBS! (READ) {exitinfo}: {reason}"
    if console:
        assert screen.splitlines()[0] == "\u25a0 Error opening EXITINFO.BBS! (READ)", screen
    assert stderr == f"velto: {text}\n"
    after = snapshot(tmp_path)
    assert re.fullmatch(LOG_LINE + re.escape(text.encode()) + rb"\r\n", after.pop(log)), log.read_bytes()
    assert after == before


def test_the_reason_is_not_written_where_the_caller_would_read_it(velto, quivtool, tmp_path):
    # A host that runs the door on the caller's connection (QUIV_COM1=stdio) gives it as
    # standard error too: the sysop's line goes to the log only.
    import socket
    node = tmp_path / "node"
    env = sample_node(quivtool, node)
    (node / "EXITINFO.BBS").unlink()
    ours, callers = socket.socketpair()
    with ours, callers:
        full = {"PATH": "/usr/bin:/bin", "QUIV_CONSOLE": "none", "HOME": str(node), "QUIV_COM1": "stdio", **env}
        r = subprocess.run([velto], cwd=node, env=full, stdin=callers, stdout=callers, stderr=callers, timeout=30)
        callers.close()
        assert r.returncode == 0
        ours.settimeout(10)
        assert ours.recv(4096) == b""
    assert b"Error opening EXITINFO.BBS! (READ) " in (node / "system" / "RA.LOG").read_bytes()


LINKS = "serial:DEVICE, fd:N, rawfd:N, stdio, listen:ADDRESS:PORT, connect:HOST:PORT"
BAD_PORTS = {  # id: (environment, DORINFO1.DEF line 4 or None, the line on standard error)
    "QUIV_COM1 set but empty": ({"QUIV_COM1": ""}, None,
                                f"velto: QUIV_COM1=: empty (unset it for serial:/dev/ttyS0, or name the link: {LINKS})"),
    "listen port past 65535": ({"QUIV_COM1": "listen:127.0.0.1:99999"}, None,
                               'velto: QUIV_COM1=listen:127.0.0.1:99999: port "99999" is not a number from 0 to 65535 (0: any free port)'),
    "connect port 0": ({"QUIV_COM1": "connect:127.0.0.1:0"}, None,
                       'velto: QUIV_COM1=connect:127.0.0.1:0: port "0" is not a number from 1 to 65535'),
    "DORINFO1.DEF missing": ({}, "missing", "velto: {node}/DorInfo1.Def: cannot be opened (file not found)"),
    "COM0 with a baud rate": ({}, b"COM0", 'velto: {node}/DORINFO1.DEF line 4 "COM0": no COM port'),
    "COM-1": ({}, b"COM-1", 'velto: {node}/DORINFO1.DEF line 4 "COM-1": not a COM port (COM1 to COM255)'),
    "garbage, shown escaped": ({}, b"\x1b[31m\thello",
                               r'velto: {node}/DORINFO1.DEF line 4 "\x1B[31m\thello": not a COM port (COM1 to COM255)'),
    "COM99 is port 99": ({}, b"COM99", "velto: QUIV_COM99 (not set: serial:/dev/ttyS98): No such file or directory"),
}


@pytest.mark.parametrize("case", list(BAD_PORTS))
def test_a_port_that_cannot_be_used_is_refused_naming_where_it_came_from(velto, quivtool, tmp_path, case):
    # A remote call: the fossil message on the local screen, one line naming the variable or
    # the drop file with its line and value on standard error and in the log, exit code 0; no
    # value is wrapped into another port.
    extra, line4, said = BAD_PORTS[case]
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--remote")
    dorinfo = node / "DORINFO1.DEF"
    if line4 == "missing":
        dorinfo.unlink()
    elif line4 is not None:
        lines = dorinfo.read_bytes().split(b"\r\n")
        lines[3] = line4
        dorinfo.write_bytes(b"\r\n".join(lines))
    with start_door(velto, node, {**env, **extra, "QUIV_LISTEN_TIMEOUT": "5", "QUIV_CONNECT_TIMEOUT": "5"}) as door:
        assert door.wait() == 0
        assert "Unable to initialize fossil driver!!" in door.console.text(), door.console.text()
        assert door.stderr() == said.format(node=node) + "\n"
    assert said.format(node=node)[7:].encode() + b"\r\n" in (node / "system" / "RA.LOG").read_bytes()


def test_a_link_that_cannot_be_opened_is_said_on_the_sysops_terminal_once_it_is_given_back(velto, quivtool,
                                                                                            tmp_path):
    """Run in the sysop's own terminal, the door draws there: a line said while it draws would
    be wiped with the door's screen."""
    from conftest import run_on_sysop_terminal
    node = tmp_path / "node"
    env = {**sample_node(quivtool, node, "--remote"), "QUIV_COM1": "listen:127.0.0.1:99999"}
    code, sysop = run_on_sysop_terminal(velto, node, env)
    assert code == 0
    said = b'velto: QUIV_COM1=listen:127.0.0.1:99999: port "99999" is not a number from 0 to 65535'
    drawing, after = sysop.given_back()
    assert after.count(said) == 1, after
    assert b"99999: port" not in drawing


@pytest.mark.parametrize("com, line4", [
    (1, None), (2, None),
    (1, b"COM1\t38400 BAUD,N,8,1"),  # what follows the digits is no part of the port
    (1, b"COM1" + b"x" * 496),
], ids=["COM1", "COM2", "COM1 tab speed", "COM1 and 496 more"])
def test_remote_node_opens_the_port_dorinfo_names(velto, quivtool, tmp_path, com, line4):
    import socket
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--remote", "--com", str(com))
    if line4 is not None:
        dorinfo = node / "DORINFO1.DEF"
        lines = dorinfo.read_bytes().split(b"\r\n")
        lines[3] = line4
        dorinfo.write_bytes(b"\r\n".join(lines))
    env[f"QUIV_COM{com}"] = LISTEN
    full = {"PATH": "/usr/bin:/bin", "QUIV_CONSOLE": "none", "HOME": str(node), "QUIV_LISTEN_TIMEOUT": "20", **env}
    door = subprocess.Popen([velto], cwd=node, env=full, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        port = read_listen_port(door.stderr)
        with socket.create_connection(("127.0.0.1", port), timeout=10) as caller:
            first = caller.recv(64)
        assert first.startswith(b"\xff"), first  # the telnet greeting of an opened port
    finally:
        door.kill()
        door.wait(timeout=10)


def test_write_back_at_the_end_changes_only_the_stamp(velto, quivtool, tmp_path):
    import signal
    import time
    node = tmp_path / "node"
    env = sample_node(quivtool, node)
    exitinfo = node / "EXITINFO.BBS"
    subprocess.run([quivtool, "set", exitinfo, "TimeOfCreation=--:--"], check=True)
    before = exitinfo.read_bytes()
    users = (node / "system" / "USERON.BBS").read_bytes()
    activity = node / "system" / "UserDoes.1"
    # A local call needs someone who could answer it: a monitor stands in for the sysop.
    full = {"PATH": "/usr/bin:/bin", "QUIV_CONSOLE": "none", "HOME": str(node),
            "QUIV_MONITOR": str(tmp_path / "node.sock"), **env}
    door = subprocess.Popen([velto], cwd=node, env=full, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        deadline = time.monotonic() + 20
        while not activity.exists():  # written at the end of door open
            assert door.poll() is None, door.stderr.read()
            assert time.monotonic() < deadline, "the door never opened"
            time.sleep(0.02)
        door.send_signal(signal.SIGTERM)  # ends the call in order, through the exit handler
        assert door.wait(timeout=20) == 0
    finally:
        if door.poll() is None:
            door.kill()
            door.wait()
    after = exitinfo.read_bytes()
    assert len(after) == len(before) == 2363
    stamp = after[1307:1313]
    assert stamp[0] == 5 and stamp[3:4] == b":" and stamp[1:3].isdigit() and stamp[4:6].isdigit(), stamp
    assert after[:1307] + after[1313:] == before[:1307] + before[1313:]
    assert (node / "system" / "USERON.BBS").read_bytes() == users
    assert not activity.exists()


def call_nobody_makes(velto, node, env, **extra):
    """A remote call whose caller never comes: the start goes as far as the link, which gives up
    after a second (the call ends as a failed start, exit code 0)."""
    return run_door(velto, node, {**env, "QUIV_COM1": LISTEN, "QUIV_LISTEN_TIMEOUT": "1", **extra})


@pytest.mark.parametrize("case", ["EXITINFO.BBS read-only", "the log's directory read-only"])
def test_what_cannot_be_written_back_is_said_before_the_call_goes_on(velto, quivtool, faultfs, tmp_path, case):
    # Said first of all on a headless node's standard error (before the door waits for its
    # caller), with the path as it is on disk, never upper-cased.
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--remote")
    log = node / "system" / "RA.LOG"
    log.write_bytes(b"+ the BBS's own line\r\n")
    if case == "EXITINFO.BBS read-only":
        fault = f"eacces:{node}/EXITINFO.BBS"
        said = (f"EXITINFO.BBS cannot be written back: {node}/EXITINFO.BBS: permission denied;"
                " the caller's record will not reach the BBS")
    else:
        fault = f"erofs:{node}/system"
        said = f"the log {log} cannot be opened (read-only file system); QUIV_LOG names one the door may write"
    record = (node / "EXITINFO.BBS").read_bytes()
    r = call_nobody_makes(velto, node, env, LD_PRELOAD=faultfs, QUIV_FAULT=fault)
    assert r.returncode == 0
    lines = r.stderr.decode().splitlines()
    assert lines[0] == f"velto: {said}", lines
    assert listening_port(lines[1]), lines
    assert sum(said in line for line in lines) == 1, lines
    written = log.read_bytes()
    if case == "EXITINFO.BBS read-only":
        assert re.match(rb"\+ the BBS's own line\r\n" + LOG_LINE + re.escape(said.encode()) + rb"\r\n", written), written
        assert (node / "EXITINFO.BBS").read_bytes() == record
    else:
        assert written == b"+ the BBS's own line\r\n"


def test_ra_unset_on_a_remoteaccess_node_says_the_record_is_not_written_back(velto, quivtool, tmp_path):
    # Without RA the node's DORINFO1.DEF is a host's drop file: the call works, and the sysop
    # hears at once that EXITINFO.BBS stays as the BBS left it.
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--remote")
    env.pop("RA")
    record = (node / "EXITINFO.BBS").read_bytes()
    r = call_nobody_makes(velto, node, env)
    assert r.returncode == 0
    said = (f"RA is not set: DORINFO1.DEF is taken as a host's drop file and EXITINFO.BBS in {node}"
            " is not written back (set RA to the RemoteAccess system directory)")
    lines = r.stderr.decode().splitlines()
    assert lines[0] == f"velto: {said}", lines
    assert listening_port(lines[1]), lines
    assert re.match(LOG_LINE + re.escape(said.encode()) + rb"\r\n", (node / "QUIV.LOG").read_bytes())
    assert (node / "EXITINFO.BBS").read_bytes() == record
