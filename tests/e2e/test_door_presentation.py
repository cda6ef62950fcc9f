"""The door's own job on the real binary: the three display files, the bar of 104 blocks on
rows 6 and 7 from column 13 to 64, the wait for Enter, the credit flashed in colours 1 to 14 at
row 12 column 33, and the caller handed back with the record written back and code 0. Run for
each kind of caller terminal and for a local call."""
import os
import pathlib
import re
import shutil

import pytest

from conftest import LISTEN, TelnetCaller, sample_node, start_door

BLOCK = "\u2588"  # CP437 219 as pyte shows it
CREDIT = "velto on QUIV"
ESC = b"\x1b"


def activity_files(node):
    return [p for p in pathlib.Path(node).rglob("*") if p.name.upper().startswith("USERDOES.")]


def assert_bar(screen):
    for row in (6, 7):
        line = screen.row(row).ljust(80)
        assert line[12:64] == BLOCK * 52, f"row {row}: {line!r}"
        assert BLOCK not in line[:12] + line[64:], f"row {row}: {line!r}"


def exit_info_changes(before, after):
    """Offsets whose bytes the call changed."""
    assert len(before) == len(after) == 2363
    return [i for i in range(2363) if before[i] != after[i]]


TIME_OF_CREATION = range(1307, 1313)


def remote_node(quivtool, node, kind):
    """A node for a remote caller of the given terminal kind on a free loopback port:
    (environment, its EXITINFO.BBS, that file's bytes before the call)."""
    env = sample_node(quivtool, node, "--remote", kind)
    exit_info = node / "EXITINFO.BBS"
    env["QUIV_COM1"] = LISTEN
    return env, exit_info, exit_info.read_bytes()


@pytest.mark.parametrize("kind", ["--ansi", "--avatar", "--plain"])
def test_remote_caller_sees_the_presentation(velto, quivtool, tmp_path, kind):
    env, exit_info, before = remote_node(quivtool, tmp_path, kind)
    with start_door(velto, tmp_path, env) as door:
        caller = TelnetCaller(door)
        assert caller.wait_for_text("Press Enter to continue", timeout=30), caller.text()
        assert activity_files(tmp_path), "no activity file during the call"
        if kind == "--ansi":  # pyte cannot draw AVATAR, a plain caller has no cursor moves
            assert_bar(caller)
        sysop = door.console
        assert sysop.wait_for_text("Press Enter to continue"), sysop.text()
        if kind != "--plain":  # plain cursor moves never go up, on either screen
            assert_bar(sysop)
        assert sysop.row(24).strip() or sysop.row(25).strip(), "no status bar"

        caller.send(b"\r")
        assert door.wait(30) == 0, door.stderr()
        caller.pump(0.5)
        sysop.pump(0.2)

    # 104 block writes, and the door's files carry no raw block of their own.
    assert caller.received.count(b"\xdb") == 104
    if kind == "--plain":
        assert ESC not in caller.received
    elif kind == "--avatar":
        assert ESC + b"[" not in caller.received and b"\x16\x01" in caller.received  # ^V^A colours
    else:
        assert ESC + b"[" in caller.received and b"\x16" not in caller.received
    if kind == "--ansi":
        assert caller.row(12)[32:45] == CREDIT
        cell = caller.attr(33, 12)
        assert (cell.fg, cell.bold) in (("brown", True), ("yellow", True)), cell  # colour 14
    assert caller.received.count(CREDIT.encode()) == 14
    if kind != "--plain":
        assert sysop.row(12)[32:45] == CREDIT
        assert sysop.cursor == (1, 23), "MoveCursor keeps the cursor above the status bar"
    assert not activity_files(tmp_path), "the activity file stayed after the call"
    changed = exit_info_changes(before, exit_info.read_bytes())
    assert set(changed) <= set(TIME_OF_CREATION), changed


def test_local_call_shows_the_presentation_on_the_sysop_screen(velto, quivtool, tmp_path):
    env = sample_node(quivtool, tmp_path, "--local")
    with start_door(velto, tmp_path, env) as door:
        sysop = door.console
        assert sysop.wait_for_text("Press Enter to continue", timeout=30), sysop.text()
        assert_bar(sysop)
        sysop.send(b"abc\r")
        assert door.wait(30) == 0, door.stderr()
        assert sysop.row(12)[32:45] == CREDIT
        assert sysop.cooked(), "the sysop's terminal was left raw"


def test_caller_hanging_up_during_the_bar_ends_the_call_with_the_record_written(
        velto, quivtool, tmp_path):
    env, exit_info, before = remote_node(quivtool, tmp_path, "--ansi")
    with start_door(velto, tmp_path, env) as door:
        caller = TelnetCaller(door)
        assert caller.wait_until(lambda c: c.received.count(b"\xdb") >= 10, timeout=30)
        caller.close()
        assert door.wait(30) == 0, door.stderr()
    changed = exit_info_changes(before, exit_info.read_bytes())
    assert set(changed) <= set(TIME_OF_CREATION), changed
    assert not activity_files(tmp_path)


def test_log_preset_keeps_the_whole_path_of_a_long_home_directory(velto, quivtool, tmp_path):
    # A CONFIG.RA that ends before its log-path field leaves the door's own preset in force.
    # The home directory's name alone is longer than the BBS's 60-character log field.
    home = tmp_path / ("door-home-" + "x" * 60)
    home.mkdir()
    whole = str(home / "QUIV.LOG")
    # Every shorter cut of the log's path, and which of them named something already (the
    # directories above it); a log written at a cut adds one, wherever the test runs.
    cuts = [whole[:n] for n in range(1, len(whole))]
    there_before = {cut for cut in cuts if os.path.lexists(cut)}
    shutil.copy(velto, home / "velto")
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--remote", "--ansi")
    system = pathlib.Path(env["RA"]) if not env["RA"].startswith("Q:") else None
    system = system or pathlib.Path(env["QUIV_DRIVE_Q"]) / env["RA"][3:].replace("\\", "/")
    config = system / "CONFIG.RA"
    config.write_bytes(config.read_bytes()[:1400])
    # Without the multi-node flag (cut off too) the drop files come from the system directory.
    for name in ("EXITINFO.BBS", "DORINFO1.DEF"):
        shutil.copy(node / name, system / name)
    env["QUIV_COM1"] = LISTEN
    with start_door(str(home / "velto"), node, env, console=False) as door:
        caller = TelnetCaller(door)
        assert caller.wait_until(lambda c: b"\xdb" in c.received, timeout=30)
        caller.close()
        assert door.wait(30) == 0, door.stderr()
    log = home / "QUIV.LOG"
    assert log.exists(), sorted(p.name for p in home.iterdir())
    assert re.fullmatch(rb"> \d\d-[A-Z][a-z]{2} \d\d:\d\d:\d\d RA01 Carrier lost\.\r\n",
                        log.read_bytes()), log.read_bytes()
    assert [cut for cut in cuts if os.path.lexists(cut) and cut not in there_before] == []


@pytest.mark.parametrize("charset,hint", [
    (None, "A caller on a UTF-8 terminal needs QUIV_CALLER_CHARSET=utf8."),
    ("utf8", "The caller's terminal gets UTF-8 (QUIV_CALLER_CHARSET=utf8).")])
def test_sysop_screen_says_how_to_call_while_the_door_waits_for_its_caller(
        velto, quivtool, tmp_path, charset, hint):
    env, _, _ = remote_node(quivtool, tmp_path, "--ansi")  # port 0: the line names the one taken
    if charset:
        env["QUIV_CALLER_CHARSET"] = charset
    with start_door(velto, tmp_path, env) as door:
        port = door.listen_port()
        sysop = door.console
        assert sysop.wait_until(lambda c: "telnet 127.0.0.1 " in c.text() and hint in c.text(), 30), sysop.text()
        waiting = [line for line in sysop.text().splitlines() if line.strip()]
        assert waiting == [f"Waiting 120 seconds for a caller on 127.0.0.1:{port}: telnet 127.0.0.1 {port}",
                           hint]
        sysop.pump(0.3)  # still there while nobody calls
        assert [line for line in sysop.text().splitlines() if line.strip()] == waiting
        caller = TelnetCaller(door)
        assert caller.wait_for_text("Press Enter to continue", timeout=30), caller.text()
        assert sysop.wait_for_text("Press Enter to continue"), sysop.text()
        assert "Waiting" not in sysop.text()
        caller.send(b"\r")
        assert door.wait(30) == 0, door.stderr()
