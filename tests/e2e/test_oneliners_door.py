"""The one-liners wall example door through telnet callers: two nodes sharing one record file
at once (each waiting while the file is locked, both lines kept), the last 15 lines shown,
callers' text shown as written, the line typed into an edit field with both backspaces (08h
and 7Fh), a date field with a mask, a plain caller, an AVATAR caller, and the sysop's keys in a field."""
import re
import shutil
import time

import pytest

from conftest import HeldLock, KEYS, LISTEN, TelnetCaller, _binary, listening_port, sample_node, start_door

RECORD = 116


@pytest.fixture
def oneliners_door():
    return _binary("ONELINERSDOOR", "examples/oneliners_door")


def record(text, author, date):
    """One record image: string[70] text, string[35] author, string[8] date, unused bytes 0."""
    def pstring(s, cap):
        b = s.encode("cp437")
        return bytes([len(b)]) + b + bytes(cap - len(b))
    return pstring(text, 70) + pstring(author, 35) + pstring(date, 8)


def node(quivtool, directory, name, wall, *kind):
    env = sample_node(quivtool, directory, "--remote", *kind, "--name", name)
    env["QUIV_COM1"] = LISTEN
    env["ONELINERS"] = str(wall)
    return env


def test_two_nodes_add_lines_at_once_to_one_wall(oneliners_door, quivtool, tmp_path):
    wall = tmp_path / "WALL.DAT"
    old = [record(f"Line number {n}", "Old Timer", "01-02-03") for n in range(1, 16)]
    old.insert(7, record("`C:`F12:no colour`S: here", "Joker", "12-31-99"))
    wall.write_bytes(b"".join(old))  # 16 lines: the first is no longer shown
    today = time.strftime("%m-%d-%y")

    (tmp_path / "n1").mkdir()
    (tmp_path / "n2").mkdir()
    env1 = node(quivtool, tmp_path / "n1", "Ann Writer", wall, "--ansi", "--node", "1")
    env2 = node(quivtool, tmp_path / "n2", "Bob Scribe", wall, "--ansi", "--node", "2")
    with start_door(oneliners_door, tmp_path / "n1", env1) as d1, \
            start_door(oneliners_door, tmp_path / "n2", env2) as d2:
        ann, bob = TelnetCaller(d1), TelnetCaller(d2)
        for c in (ann, bob):
            assert c.wait_for_text("uit:", 30), c.text()
            shown = [c.row(n) for n in range(3, 18)]
            assert shown[0].startswith("Old Timer       01-02-03 Line number 2"), c.text()
            assert "Line number 1 " not in c.text() + " "
            assert shown[6] == "Joker           12-31-99 `C:`F12:no colour`S: here"
            assert shown[14] == "Old Timer       01-02-03 Line number 15"
            assert c.row(1).strip() == "The One-Liners Wall"

        # Another node holds the file: both callers' lines wait for it, then both are kept.
        lock = HeldLock(wall)
        ann.send(b"a")
        bob.send(b"a")
        for c in (ann, bob):
            assert c.wait_for_text("Your line:"), c.text()
        ann.send(b"Hello wallx\x7f!\r")      # 7Fh, as most terminals send Backspace
        bob.send(b"Hi thereX\x08 from Bob\r")  # 08h
        for c in (ann, bob):
            assert c.wait_for_text("in use on another node, waiting"), c.text()
        assert wall.stat().st_size == 16 * RECORD
        lock.release()
        for c in (ann, bob):
            assert c.wait_until(lambda c: "Your line:" not in c.text() and "uit:" in c.text()), c.text()

        data = wall.read_bytes()
        assert len(data) == 18 * RECORD
        assert data[:16 * RECORD] == b"".join(old)
        added = {data[16 * RECORD:17 * RECORD], data[17 * RECORD:]}
        assert added == {record("Hello wall!", "Ann Writer", today),
                         record("Hi there from Bob", "Bob Scribe", today)}

        # Ann's wall read again (a look at a day and back): both new lines at the bottom.
        ann.send(b"d")
        assert ann.wait_for_text("Lines of the day"), ann.text()
        ann.send(KEYS["esc"])
        assert ann.wait_until(lambda c: "Lines of the day" not in c.text() and "uit:" in c.text()), ann.text()
        rows = [ann.row(n) for n in range(3, 18)]
        assert rows[0] == "Old Timer       01-02-03 Line number 4"  # 18 lines: 4 on
        assert sorted(rows[13:15]) == sorted([f"Ann Writer      {today} Hello wall!",
                                              f"Bob Scribe      {today} Hi there from Bob"])

        # The date field: today by default; emptied with both backspaces, a letter refused,
        # Enter refused until every digit is in.
        bob.send(b"d")
        assert bob.wait_for_text(f"(MM-DD-YY): {today}"), bob.text()
        bob.send(b"\x7f\x08\x7f\x08\x7f\x08")
        assert bob.wait_until(lambda c: "(MM-DD-YY): __-__-__" in c.text()), bob.text()
        bob.send(b"12x31\r")
        assert bob.wait_until(lambda c: "(MM-DD-YY): 12-31-__" in c.text()), bob.text()
        assert b"\x07" in bob.received  # the letter and the early Enter beeped
        bob.send(b"99\r")
        assert bob.wait_for_text("Press Enter"), bob.text()
        assert bob.row(1).strip() == "The wall on 12-31-99"
        assert bob.row(3) == "Joker           12-31-99 `C:`F12:no colour`S: here"
        assert "Line number" not in bob.text()
        bob.send(b"\r")
        assert bob.wait_for_text("uit:"), bob.text()

        ann.send(b"q")
        bob.send(b"Q")
        assert d1.wait(30) == 0, d1.stderr()
        assert d2.wait(30) == 0, d2.stderr()


def test_a_plain_caller_and_the_sysop_edit_a_line(oneliners_door, quivtool, tmp_path):
    """A plain caller's field is edited with backspaces and written cells only, never a code;
    the sysop's keyboard edits the same field (Home, Del under the cursor, End)."""
    wall = tmp_path / "ONELINER.DAT"
    env = node(quivtool, tmp_path, "Pat Plain", wall, "--plain")
    del env["ONELINERS"]  # the wall in the door's data directory
    env["QUIV_DATA"] = str(tmp_path)
    with start_door(oneliners_door, tmp_path, env) as door:
        caller = TelnetCaller(door)
        assert caller.wait_for_text("Nobody has written here yet.", 30), caller.text()
        assert caller.wait_for_text("uit:"), caller.text()
        caller.send(b"a")
        assert caller.wait_for_text("Your line:"), caller.text()
        start = len(caller.received)
        caller.send(b"xplain ab\x7fc\x08d")
        assert caller.wait_for_text("Your line: xplain ad"), caller.text()
        con = door.console
        assert con.wait_for_text("Your line: xplain ad"), con.text()
        con.send(KEYS["home"] + KEYS["del"] + KEYS["end"] + b"!")
        assert caller.wait_for_text("Your line: plain ad!"), caller.text()
        assert b"\x1b" not in caller.received[start:]
        caller.send(b"\r")
        assert caller.wait_for_text("Pat Plain       "), caller.text()
        assert wall.read_bytes() == record("plain ad!", "Pat Plain", time.strftime("%m-%d-%y"))
        caller.send(b"q")
        assert door.wait(30) == 0, door.stderr()


def test_an_avatar_caller_gets_the_field_in_avatar_codes(oneliners_door, quivtool, tmp_path):
    """The field in AVATAR: its colour ^V^A, the cursor put back with ^V^H, a backspace's
    cell written again between backspaces (shorter than ^V^E); no ANSI sequence reaches the
    caller."""
    wall = tmp_path / "ONELINER.DAT"
    env = node(quivtool, tmp_path, "Ava Tar", wall, "--avatar")
    with start_door(oneliners_door, tmp_path, env) as door:
        caller = TelnetCaller(door)
        assert caller.wait_until(lambda c: b"uit: " in c.received, 30), caller.received
        caller.send(b"a")
        assert caller.wait_until(lambda c: b"Your line: " in c.received), caller.received
        caller.send(b"avx\x7fy\x08t\r")
        assert caller.wait_until(lambda c: b"Ava Tar" in c.received), caller.received
        assert door.console.wait_for_text("Ava Tar"), door.console.text()
        field = caller.received[caller.received.index(b"Your line: ") + 11:]
        assert field.startswith(b"\x16\x01\x1f" + b" " * 68 + b"\x16\x08\x06\x0c"), field[:90]
        assert b"avx\x08 \x08y\x08 \x08t" in field, field
        assert b"\x1b[" not in caller.received
        assert wall.read_bytes() == record("avt", "Ava Tar", time.strftime("%m-%d-%y"))
        caller.send(b"q")
        assert door.wait(30) == 0, door.stderr()


def test_an_author_named_with_codes_is_shown_as_written(oneliners_door, quivtool, tmp_path):
    """A line another node saved under a name with backtick codes: the name column shows the
    name's first 15 characters as they are, and the title row above is not written over."""
    wall = tmp_path / "WALL.DAT"
    wall.write_bytes(record("hello `F14:all", "Evil`G1,1:`F12:X", "01-02-03"))
    env = node(quivtool, tmp_path, "Ann Reader", wall, "--ansi")
    with start_door(oneliners_door, tmp_path, env) as door:
        caller = TelnetCaller(door)
        assert caller.wait_for_text("uit:", 30), caller.text()
        assert caller.row(3) == "Evil`G1,1:`F12: 01-02-03 hello `F14:all", caller.text()
        assert caller.row(1).strip() == "The One-Liners Wall"
        assert door.console.wait_for_text("Evil`G1,1:`F12: 01-02-03"), door.console.text()
        caller.send(b"q")
        assert door.wait(30) == 0, door.stderr()


LOG_LINE = rb"> \d\d-[A-Z][a-z]{2} \d\d:\d\d:\d\d RA01 "
WHAT_TO_SET = "set QUIV_DATA to a directory every node shares and the BBS's user may write"


@pytest.mark.parametrize("case", ["beside the program, read-only", "QUIV_DATA names no directory",
                                  "the wall's file refuses writing", "the wall's disk is full",
                                  "QUIV_DATA shared and writable"])
def test_a_data_directory_the_door_cannot_write_is_told_to_the_sysop(oneliners_door, quivtool, faultfs,
                                                                     tmp_path, case):
    """Installed examples live where the BBS's user may not write: the sysop reads one line
    about it, in the log and on a headless node's standard error, naming QUIV_DATA, when the
    call starts; the caller reads that the line was not saved, and no path of the machine."""
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--remote", "--ansi", "--name", "Ann Writer")
    env["QUIV_COM1"] = LISTEN
    program, data = oneliners_door, tmp_path / "shared"
    data.mkdir()
    if case == "beside the program, read-only":
        examples = tmp_path / "examples"
        examples.mkdir()
        program = str(examples / "oneliners_door")
        shutil.copy2(oneliners_door, program)
        env.update(LD_PRELOAD=faultfs, QUIV_FAULT=f"erofs:{examples}")
        said = f"the data directory {examples} (beside the program) cannot be written (read-only file system); {WHAT_TO_SET}"
    elif case == "QUIV_DATA names no directory":
        env["QUIV_DATA"] = str(tmp_path / "nowhere")
        said = f"the data directory {tmp_path}/nowhere (QUIV_DATA) cannot be written (no such directory); {WHAT_TO_SET}"
    elif case == "the wall's file refuses writing":
        env.update(QUIV_DATA=str(data), LD_PRELOAD=faultfs, QUIV_FAULT=f"eacces:{data}/ONELINER.DAT")
        (data / "ONELINER.DAT").write_bytes(record("Already here", "Old Timer", "01-02-03"))
        said = f"the shared file {data}/ONELINER.DAT cannot be opened (permission denied)"
    elif case == "the wall's disk is full":
        env.update(QUIV_DATA=str(data), LD_PRELOAD=faultfs, QUIV_FAULT=f"enospc:{data}/ONELINER.DAT")
        (data / "ONELINER.DAT").write_bytes(record("Already here", "Old Timer", "01-02-03"))
        said = f"the shared file {data}/ONELINER.DAT cannot be written (write error)"
    else:
        env["QUIV_DATA"] = str(data)
        said = None
    before = (data / "ONELINER.DAT").read_bytes() if (data / "ONELINER.DAT").exists() else None
    log = node / "system" / "RA.LOG"
    with start_door(program, node, env, console=False) as door:
        caller = TelnetCaller(door)
        assert caller.wait_for_text("uit:", 30), caller.text()
        if case == "QUIV_DATA names no directory":
            assert caller.row(3) == "The wall cannot be read just now.", caller.text()
        caller.send(b"a")
        assert caller.wait_for_text("Your line:"), caller.text()
        caller.send(b"Hello\r")
        if said:
            assert caller.wait_for_text("Your line could not be saved."), caller.text()
            assert caller.wait_for_text("Press Enter"), caller.text()
            assert str(tmp_path) not in caller.text()
            caller.send(b"\r")
        assert caller.wait_until(lambda c: "Your line:" not in c.text() and "uit:" in c.text()), caller.text()
        caller.send(b"q")
        assert door.wait(30) == 0, door.stderr()
        lines = [line for line in door.stderr().splitlines() if not listening_port(line)]
    assert lines == ([f"oneliners_door: {said}"] if said else []), lines
    written = log.read_bytes() if log.exists() else b""
    if said:
        assert re.fullmatch(LOG_LINE + re.escape(said.encode()) + rb"\r\n", written), written
        after = (data / "ONELINER.DAT").read_bytes() if (data / "ONELINER.DAT").exists() else None
        assert after == before
    else:
        assert written == b""
        assert (data / "ONELINER.DAT").read_bytes() == record("Hello", "Ann Writer", time.strftime("%m-%d-%y"))
