"""The sysop's chat with the caller on the real door: Alt-C on the sysop's console opens it
while velto waits for Enter, both sides type, Alt-C or Esc on the sysop's side ends it and
the door goes on where it was on both screens, with the chat's minutes not the caller's."""
import re
import shutil
import subprocess

import pytest

from conftest import KEYS, LISTEN, MonitorWatcher, TelnetCaller, _binary, sample_node, start_door
from test_monitor import sock_dir  # noqa: F401 (a fixture)
from test_sysop_console import exit_fields

needs_faketime = pytest.mark.skipif(shutil.which("faketime") is None, reason="faketime not installed")

NAME = "Ann Caller"
MENU = "[P]age the sysop, [C]hat, [Q]uit:"


@pytest.fixture
def chatprobe():
    return _binary("CHATPROBE", "chatprobe")
WAITING = "Press Enter to continue"


def remote_node(quivtool, node, kind):
    env = sample_node(quivtool, node, "--remote", kind, "--name", NAME, "--minutes", "30")
    env["QUIV_COM1"] = LISTEN
    return env


def log_text(node):
    logs = [p for p in (node / "system").iterdir() if p.suffix.upper() == ".LOG"]
    return b"".join(p.read_bytes() for p in logs).decode("cp437")


def text_rows(screen, rows=23):
    return [screen.row(n) for n in range(1, rows + 1)]


def minutes_left(console):
    m = re.search(r"Time: (\d+) mins", console.row(25))
    return int(m.group(1)) if m else None


def wait_rows(screen, want, what):
    """Waits until the screen's rows (1-based) hold the texts of want, a {row: text} map."""
    assert screen.wait_until(lambda s: all(s.row(r) == t for r, t in want.items())), \
        f"{what}:\n{screen.text()}"


def test_split_chat_both_ways_then_both_screens_come_back(velto, quivtool, tmp_path):
    env = remote_node(quivtool, tmp_path, "--ansi")
    with start_door(velto, tmp_path, env) as door:
        caller = TelnetCaller(door)
        try:
            sysop = door.console
            assert caller.wait_for_text(WAITING, timeout=30), caller.text()
            assert sysop.wait_for_text(WAITING), sysop.text()
            caller.pump(0.3)
            sysop.pump(0.3)
            caller_before, sysop_before = text_rows(caller), text_rows(sysop)
            cursor_before = caller.cursor

            sysop.send(KEYS["alt-c"])
            for screen in (caller, sysop):
                assert screen.wait_until(lambda s: NAME in s.row(12) and "Sysop" in s.row(12)), \
                    screen.text()
            caller.send(b"Hello sysop, are you there?\r")
            wait_rows(sysop, {1: "Hello sysop, are you there?"}, "the caller's words on the sysop's half")
            sysop.send(b"Yes, Ann \x7f.")
            caller.send(b"good")
            for screen in (caller, sysop):
                wait_rows(screen, {1: "Hello sysop, are you there?", 2: "good", 13: "Yes, Ann.",
                                   11: "", 14: ""}, "both halves")
            # Each half in its own colour, the divider in a third.
            colours = {caller.attr(1, 1).fg, caller.attr(1, 13).fg, caller.attr(1, 12).fg}
            assert len(colours) == 3, colours

            sysop.send(KEYS["esc"])
            assert caller.wait_until(lambda c: text_rows(c) == caller_before), \
                "the caller's screen did not come back:\n" + caller.text()
            assert sysop.wait_until(lambda s: text_rows(s) == sysop_before), sysop.text()
            assert caller.cursor == cursor_before

            caller.send(b"\r")  # the door goes on waiting for Enter, as before the chat
            assert door.wait(30) == 0, door.stderr()
        finally:
            caller.close()
    log = log_text(tmp_path)
    for line in ("Sysop chat with Ann Caller begins", "Ann Caller: Hello sysop, are you there?",
                 "Ann Caller: good", "Sysop: Yes, Ann.", "Sysop chat ends"):
        assert line in log, log


def test_line_chat_for_a_plain_caller_ended_by_alt_c(velto, quivtool, tmp_path):
    env = remote_node(quivtool, tmp_path, "--plain")
    with start_door(velto, tmp_path, env) as door:
        caller = TelnetCaller(door)
        try:
            sysop = door.console
            assert caller.wait_for_text(WAITING, timeout=30), caller.text()
            assert sysop.wait_for_text(WAITING), sysop.text()
            sysop.pump(0.3)
            sysop_before = text_rows(sysop)
            sysop.send(KEYS["alt-c"])
            assert caller.wait_for_text("Sysop breaking in for a chat:"), caller.text()
            start = len(caller.received)
            caller.send(b"hi there\r")
            assert sysop.wait_for_text("hi there"), sysop.text()
            sysop.send(b"hello")
            assert caller.wait_until(lambda c: b"hello" in c.received[start:]), caller.text()
            sysop.send(KEYS["alt-c"])
            assert caller.wait_for_text("Sysop chat mode ended"), caller.text()
            assert caller.received[start:].startswith(
                b"hi there\r\nhello\r\nSysop chat mode ended\r\n"), caller.received[start:]
            assert b"\x1b" not in caller.received[start:], "no codes for a plain caller"
            assert sysop.wait_until(lambda s: text_rows(s) == sysop_before), sysop.text()
            caller.send(b"\r")
            assert door.wait(30) == 0, door.stderr()
        finally:
            caller.close()
    log = log_text(tmp_path)
    assert "Ann Caller: hi there" in log and "Sysop: hello" in log, log


@pytest.mark.parametrize("end", ["sigterm", "hang-up"])
def test_a_chat_the_call_ends_under_still_writes_its_end_line(velto, quivtool, tmp_path, end):
    """The call ending during the chat (SIGTERM, or the caller gone) ends the chat in the log
    too: the line the caller was typing, then the end line."""
    import signal
    env = remote_node(quivtool, tmp_path, "--ansi")
    with start_door(velto, tmp_path, env) as door:
        caller = TelnetCaller(door)
        try:
            sysop = door.console
            assert caller.wait_for_text(WAITING, timeout=30), caller.text()
            sysop.send(KEYS["alt-c"])
            assert caller.wait_until(lambda c: NAME in c.row(12)), caller.text()
            caller.send(b"half a line")
            wait_rows(sysop, {1: "half a line"}, "the caller's words on the sysop's half")
            if end == "sigterm":
                door.signal(signal.SIGTERM)
            else:
                caller.close()
            assert door.wait(30) == 0, door.stderr()
        finally:
            caller.close()
    lines = [line.split(" ", 4)[-1] for line in log_text(tmp_path).splitlines()]
    begins = lines.index("Sysop chat with Ann Caller begins")
    tail = ["Ann Caller: half a line", "Sysop chat ends"]
    want = ["Carrier lost."] + tail if end == "hang-up" else tail
    assert lines[begins + 1:] == want, lines


@needs_faketime
def test_the_chats_minutes_are_not_the_callers(velto, quivtool, tmp_path):
    # The door's clock runs sixty times fast: each real second in the chat is a minute the
    # caller must not be charged.
    env = remote_node(quivtool, tmp_path, "--ansi")
    with start_door("faketime", tmp_path, env, args=("-f", "+0 x60", velto)) as door:
        caller = TelnetCaller(door)
        try:
            sysop = door.console
            assert caller.wait_for_text(WAITING, timeout=30), caller.text()
            assert sysop.wait_until(lambda s: minutes_left(s) is not None), sysop.text()
            sysop.send(KEYS["alt-c"])
            assert caller.wait_until(lambda c: NAME in c.row(12)), caller.text()
            before = minutes_left(sysop)
            caller.pump(4)  # four real seconds: four minutes on the door's clock
            sysop.pump(0.1)
            assert minutes_left(sysop) == before, "minutes counted during the chat"
            sysop.send(KEYS["alt-c"])
            assert caller.wait_for_text(WAITING), caller.text()
            sysop.pump(0.3)
            assert before - minutes_left(sysop) <= 1, (before, sysop.row(25))
            caller.send(b"\r")
            assert door.wait(30) == 0, door.stderr()
        finally:
            caller.close()


def test_a_monitor_opens_the_chat_on_a_headless_node_and_leaving_ends_it(velto, quivtool, tmp_path,
                                                                       sock_dir):  # noqa: F811
    env = remote_node(quivtool, tmp_path, "--ansi")
    env["QUIV_MONITOR"] = str(sock_dir / "node*N.sock")
    with start_door(velto, tmp_path, env, console=False) as door:
        caller = TelnetCaller(door)
        watcher = None
        try:
            assert caller.wait_for_text(WAITING, timeout=30), caller.text()
            caller.pump(0.3)
            caller_before = text_rows(caller)
            watcher = MonitorWatcher(sock_dir / "node1.sock", door)
            assert watcher.wait_for_text(WAITING), watcher.text()
            watcher.send(KEYS["alt-c"])
            assert caller.wait_until(lambda c: NAME in c.row(12)), caller.text()
            caller.send(b"anyone?")
            assert watcher.wait_until(lambda w: w.row(1) == "anyone?"), watcher.text()
            watcher.send(b"me")
            assert caller.wait_until(lambda c: c.row(13) == "me"), caller.text()
            listing = subprocess.run([quivtool, "nodes", str(sock_dir)], capture_output=True,
                                     timeout=10, check=True).stdout.decode()
            assert "Sysop Chat" in listing, listing
            # The monitor goes: nobody is left at the node to end the chat, so it ends.
            watcher.close()
            assert caller.wait_until(lambda c: text_rows(c) == caller_before), caller.text()
            caller.send(b"\r")
            assert door.wait(30) == 0, door.stderr()
        finally:
            caller.close()
            if watcher:
                watcher.close()


def test_a_door_pages_the_sysop_who_answers_with_alt_c(chatprobe, quivtool, tmp_path):
    env = remote_node(quivtool, tmp_path, "--ansi")
    (tmp_path / "system" / "PageStat.RA").write_bytes(b"3\r\n")  # paging on, whatever the hour
    with start_door(chatprobe, tmp_path, env) as door:
        caller = TelnetCaller(door)
        try:
            sysop = door.console
            assert caller.wait_for_text(MENU, timeout=30), caller.text()
            caller.send(b"p")
            assert sysop.wait_until(lambda s: f"{NAME} is paging you: Alt-C to chat" in s.row(24)), \
                sysop.text()
            assert caller.wait_for_text("Paging the sysop."), caller.text()
            assert sysop.wait_until(lambda s: b"\a" in s.raw_output), "the console never beeped"
            sysop.send(KEYS["alt-c"])
            assert caller.wait_until(lambda c: NAME in c.row(12)), caller.text()
            sysop.send(b"I am here")
            assert caller.wait_until(lambda c: c.row(13) == "I am here"), caller.text()
            sysop.send(KEYS["esc"])
            assert caller.wait_for_text("page answered"), caller.text()
            assert sysop.wait_until(lambda s: "Alt-C to chat" not in s.row(24)), \
                "the request stayed on the status bar:\n" + sysop.text()
            caller.send(b"q")
            assert door.wait(30) == 0, door.stderr()
        finally:
            caller.close()
    fields = exit_fields(quivtool, tmp_path)
    assert (fields["NumberPages"], fields["WantChat"]) == ("1", "false"), fields
    assert "Sysop: I am here" in log_text(tmp_path)


def test_with_paging_off_the_caller_is_told_at_once(chatprobe, quivtool, tmp_path):
    env = remote_node(quivtool, tmp_path, "--plain")
    (tmp_path / "system" / "PageStat.RA").write_bytes(b"2\r\n")
    with start_door(chatprobe, tmp_path, env) as door:
        caller = TelnetCaller(door)
        try:
            assert caller.wait_for_text(MENU, timeout=30), caller.text()
            caller.send(b"p")
            assert caller.wait_for_text("page not answered"), caller.text()
            assert b"The sysop is not available for a chat at this time." in caller.received
            assert b"\a" not in door.console.raw_output, "a page outside the hours beeped"
            caller.send(b"q")
            assert door.wait(30) == 0, door.stderr()
        finally:
            caller.close()
    assert exit_fields(quivtool, tmp_path)["NumberPages"] == "1"


@needs_faketime
def test_an_unanswered_page_stays_on_the_status_bar_until_a_chat(chatprobe, quivtool, tmp_path):
    # Ten times fast: the page's ten seconds ring for one.
    env = remote_node(quivtool, tmp_path, "--ansi")
    (tmp_path / "system" / "PageStat.RA").write_bytes(b"3\r\n")
    with start_door("faketime", tmp_path, env, args=("-f", "+0 x10", chatprobe)) as door:
        caller = TelnetCaller(door)
        try:
            sysop = door.console
            assert caller.wait_for_text(MENU, timeout=30), caller.text()
            caller.send(b"p")
            assert caller.wait_for_text("page not answered", timeout=20), caller.text()
            assert b"The sysop is not answering." in caller.received
            assert caller.received.count(b"Paging the sysop") == 1
            assert sysop.wait_until(lambda s: "[WANTS CHAT]" in s.row(25)), sysop.text()
            sysop.send(KEYS["alt-c"])
            assert caller.wait_until(lambda c: NAME in c.row(12)), caller.text()
            assert sysop.wait_until(lambda s: "[WANTS CHAT]" not in s.row(25)), \
                "the page stayed after the chat began:\n" + sysop.text()
            sysop.send(KEYS["alt-c"])
            assert caller.wait_for_text(MENU), caller.text()
            caller.send(b"q")
            assert door.wait(30) == 0, door.stderr()
        finally:
            caller.close()
