"""A display file on the real road: backtick colours, the caller's name and the time as
macros, and a page break, shown to an ANSI and to a plain telnet caller (exact bytes) and on
the sysop's screen (cells). Driven through tests/e2e/textprobe.cpp on a sample node, with
the clock fixed by faketime so that the time macro is known."""
import os
import re
import shutil
import subprocess

import pytest

from conftest import LISTEN, TelnetCaller, _binary, sample_node, start_door
from test_host_mode import door32, loopback_pair

DISPLAY = (b"`F14:Hello \x06A`F3:, it is \x0bI.\r\n"
           b"line 2\r\nline 3\r\nline 4\r\nline 5\r\nline 6\r\n")
ERASE = b"\x08 \x08" * len("Continue? [Yes/no/=]")
AFTER_PAGE = b"line 5\r\nline 6\r\n"

EXPECTED = {
    "--ansi": (b"\x1b[1;33mHello Sample Caller\x1b[0;36m, it is 13:45.\r\n"
               b"line 2\r\nline 3\r\nline 4\r\n"
               b"\x1b[37mContinue? [Yes/no/=]\x1b[36m" + ERASE),
    # A plain caller gets no colour codes at all, the prompt's included.
    "--plain": (b"Hello Sample Caller, it is 13:45.\r\n"
                b"line 2\r\nline 3\r\nline 4\r\n"
                b"Continue? [Yes/no/=]" + ERASE),
}


@pytest.fixture
def textprobe():
    return _binary("TEXTPROBE", "textprobe")


def make_node(quivtool, root, terminal):
    node = root / "node"
    r = subprocess.run([quivtool, "sample-node", str(node), "--remote", terminal],
                       capture_output=True, timeout=30, check=True)
    env = dict(line.split("=", 1) for line in r.stdout.decode().splitlines() if "=" in line)
    subprocess.run([quivtool, "set", str(node / "EXITINFO.BBS"), "ScreenLength=5"], check=True,
                   capture_output=True, timeout=30)
    # The language's text directory is the first one searched.
    (node / "system" / "text" / "TEST.QVF").write_bytes(DISPLAY)
    return node, env


def run_probe(textprobe, node, env, keys="sS"):
    env = {**env, "QUIV_COM1": LISTEN}
    return start_door(shutil.which("faketime") or "/usr/bin/faketime", node, env,
                      args=["-f", "@2026-12-23 13:45:00", textprobe, "TEST", keys])


def shown(caller):
    # CR NUL is the telnet form of a bare CR before binary mode is agreed.
    data = caller.received.replace(b"\r\x00", b"\r")
    return data[data.index(b"[start]\r\n") + len(b"[start]\r\n"):]


@pytest.mark.skipif(shutil.which("faketime") is None, reason="faketime not installed")
@pytest.mark.parametrize("terminal", ["--ansi", "--plain"])
def test_display_file_with_codes_macros_and_a_page_break(textprobe, quivtool, tmp_path, terminal):
    node, env = make_node(quivtool, tmp_path, terminal)
    with run_probe(textprobe, node, env) as door:
        caller = TelnetCaller(door)
        # The prompt waits for its answer before the colour comes back.
        assert caller.wait_until(lambda c: c.received.endswith(b"Continue? [Yes/no/=]"), 20), door.stderr()
        caller.send(b"\r")
        assert caller.wait_until(lambda c: b"[result 0]\r\n" in c.received, 20), door.stderr()
        assert shown(caller) == EXPECTED[terminal] + AFTER_PAGE + b"[result 0]\r\n"

        # The sysop saw the same, in the file's colours, the prompt erased by the rest.
        console = door.console
        assert console.wait_for_text("[result 0]", 10)
        assert [console.row(n) for n in range(1, 9)] == [
            "[start]", "Hello Sample Caller, it is 13:45.", "line 2", "line 3", "line 4",
            "line 5", "line 6", "[result 0]"]
        hello, comma = console.attr(1, 2), console.attr(20, 2)
        assert (hello.fg, hello.bold) == ("brown", True)  # attribute 14: yellow
        assert (comma.fg, comma.bold) == ("cyan", False)
        caller.send(b"\r")
        assert door.wait() == 0


@pytest.mark.skipif(shutil.which("faketime") is None, reason="faketime not installed")
def test_stop_answer_ends_the_display_with_result_2(textprobe, quivtool, tmp_path):
    node, env = make_node(quivtool, tmp_path, "--plain")
    with run_probe(textprobe, node, env) as door:
        caller = TelnetCaller(door)
        assert caller.wait_until(lambda c: c.received.endswith(b"Continue? [Yes/no/=]"), 20), door.stderr()
        caller.send(b"n")
        assert caller.wait_until(lambda c: b"[result 2]\r\n" in c.received, 20), door.stderr()
        assert b"line 5" not in caller.received
        caller.send(b"\r")
        assert door.wait() == 0


@pytest.mark.skipif(shutil.which("faketime") is None, reason="faketime not installed")
def test_a_sauce_record_at_the_end_of_an_art_file_is_not_shown(textprobe, quivtool, tmp_path):
    node, env = make_node(quivtool, tmp_path, "--ansi")
    sauce = bytearray(b"SAUCE00" + b"Title".ljust(35) + b" " * 86)
    sauce[104] = 1  # one comment line
    art = b"\x1b[1;31mArt\x1b[0m\r\n"
    (node / "system" / "text" / "TEST.QVF").write_bytes(
        art + b"\x1a" + b"COMNT" + b"A comment".ljust(64) + bytes(sauce))
    with run_probe(textprobe, node, env) as door:
        caller = TelnetCaller(door)
        assert caller.wait_until(lambda c: b"[result 0]\r\n" in c.received, 20), door.stderr()
        assert shown(caller) == art + b"[result 0]\r\n"
        assert door.console.wait_for_text("[result 0]", 10)
        assert "SAUCE" not in door.console.text() and "comment" not in door.console.text()
        caller.send(b"\r")
        assert door.wait() == 0


@pytest.mark.skipif(shutil.which("faketime") is None, reason="faketime not installed")
def test_private_sequences_reach_the_caller_and_leave_the_sysops_screen_clean(textprobe, quivtool, tmp_path):
    """Cursor off/on, wrap and the like: the caller's terminal acts on them, the sysop's mirror
    shows nothing of them."""
    node, env = make_node(quivtool, tmp_path, "--ansi")
    art = b"\x1b[?25lA\x1b[?7hB\x1b[=7hC\x1b[?1000;1006hD\x1b[?25h\r\n"
    (node / "system" / "text" / "TEST.QVF").write_bytes(art)
    with run_probe(textprobe, node, env) as door:
        caller = TelnetCaller(door)
        assert caller.wait_until(lambda c: b"[result 0]\r\n" in c.received, 20), door.stderr()
        assert shown(caller) == art + b"[result 0]\r\n"
        assert door.console.wait_for_text("[result 0]", 10)
        assert [door.console.row(n) for n in (2, 3)] == ["ABCD", "[result 0]"], door.console.text()
        caller.send(b"\r")
        assert door.wait() == 0


# What door open sends a DOOR32.SYS caller before the first display: the colour and the
# cleared screen.
OPENED = b":\x08 \x08\x1b[0;36m\x1b[2J\x1b[H"
SCREENS = (b"\x1b[1;33mfirst\x1b[0m screen\r\n", b"second\r\nscreen \xff\r\n")
SHORT_TIMEOUT = re.compile(rb"poll\(.*, (\d+)\)\s+= 0 \(Timeout\)")


@pytest.mark.skipif(shutil.which("strace") is None, reason="strace not installed")
def test_small_files_in_a_row_end_without_an_idle_sleep(quivtool, tmp_path):
    """A door showing small screens one after another (bench/show_files.cpp) on a socket a
    host hands it: each display ends as soon as the kernel has sent its bytes. The trace of
    its waits holds none that only ran out a short timer (a full tick waiting for a key is
    no such sleep); the caller gets exactly the screens, FFh doubled by telnet."""
    show_files = _binary("SHOWFILES", "show_files")
    node = tmp_path / "node"
    env = {k: v for k, v in sample_node(quivtool, node, "--remote", "--ansi").items() if k != "QUIV_COM1"}
    paths = []
    for n, screen in enumerate(SCREENS):
        paths.append(tmp_path / f"SCREEN{n}.ANS")
        paths[-1].write_bytes(screen)
    caller, door_end = loopback_pair()
    trace = tmp_path / "trace"
    with caller, door_end:
        (node / "DOOR32.SYS").write_bytes(door32(2, door_end.fileno()))
        proc = subprocess.Popen(
            ["strace", "-f", "-o", str(trace), "-e", "trace=poll,ppoll", show_files, "DOOR32.SYS"],
            cwd=node, env={"PATH": "/usr/bin:/bin", "HOME": str(node), "QUIV_CONSOLE": "none", **env,
                           "SHOW_FILES": " ".join(map(str, paths))},
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            pass_fds=(door_end.fileno(),))
        door_end.close()
        caller.settimeout(20)
        got = b""
        while data := caller.recv(65536):
            got += data
        assert proc.wait(20) == 0
    assert got == OPENED + b"".join(SCREENS).replace(b"\xff", b"\xff\xff")
    short = [m.group(0) for m in SHORT_TIMEOUT.finditer(trace.read_bytes()) if int(m.group(1)) < 55]
    assert short == []
