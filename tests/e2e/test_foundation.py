"""The kit's foundation on a real terminal: text written through the output channel on the
sysop's screen, an edited line read from it, and every way out (a normal end, an end from a
nested call, a run-time failure, an exception, SIGTERM and SIGINT, a crash) passing the exit
handler once with the terminal left in cooked mode. Driven through tests/e2e/kitprobe.cpp."""
import re
import signal

import pytest

from conftest import LISTEN, TelnetCaller, sample_node, start_door

ZEROS = bytes(2363)


@pytest.fixture
def call_dir(tmp_path):
    """A directory with an all-zero EXITINFO.BBS, which the exit handler writes back."""
    (tmp_path / "EXITINFO.BBS").write_bytes(ZEROS)
    return tmp_path


def written_back(call_dir):
    return (call_dir / "EXITINFO.BBS").read_bytes() != ZEROS


def test_written_lines_show_on_the_sysop_screen(kitprobe, call_dir):
    with start_door(kitprobe, call_dir, args=["write"]) as door:
        con = door.console
        assert con.wait_for_text("Press Enter"), con.text()
        assert con.row(1) == "QUIV probe: write"
        title = con.row(2)
        assert title.strip() == "Centred title" and title.index("C") == 41 - 13 // 2 - 1, title
        assert con.row(3) == "Numbers 42 -7"
        assert con.row(4) == "=" * 80 and con.row(5) == "=" * 80 and con.row(6) == "=" * 40
        # Code page 437 glyphs and the attribute's colours on the sysop's terminal.
        assert con.row(7) == "Yellow \u2500\u253c\u2500 \u2591\u2588"
        cell = con.attr(1, 7)
        assert (cell.fg, cell.bold, cell.bg) == ("brown", True, "blue"), cell
        assert con.attr(1, 8).fg == "white" and not con.attr(1, 8).bold
        assert not con.cooked()
        con.send("\r")
        assert door.wait() == 0
        assert con.cooked()
        assert written_back(call_dir)


def test_an_edited_line_is_read(kitprobe, call_dir):
    with start_door(kitprobe, call_dir, args=["readline"]) as door:
        con = door.console
        assert con.wait_for_text("Your line:")
        con.send("ab\x7fc\r")
        assert con.wait_for_text("Got [ac]"), con.text()
        assert con.row(2) == "Your line: ac"
        con.send("\r")
        assert door.wait() == 0
        assert con.cooked()


def test_a_callers_del_edits_the_line_as_backspace(hello_door, quivtool, tmp_path):
    """Telnet clients send 7Fh for Backspace: "abc", Backspace, "x" is the line "abx"."""
    env = sample_node(quivtool, tmp_path, "--remote", "--ansi")
    env["QUIV_COM1"] = LISTEN
    with start_door(hello_door, tmp_path, env) as door:
        caller = TelnetCaller(door)
        assert caller.wait_for_text("What is your favourite colour?", 30), caller.text()
        caller.send(b"abc\x7fx\r")
        assert caller.wait_for_text("it is. Back to the BBS now."), caller.text()
        assert b"abc\b \bx\r\n" in caller.received
        assert "abx it is. Back to the BBS now." in caller.text()
        assert door.wait() == 0


@pytest.mark.parametrize("mode, code", [("nested", 0), ("failure", 201), ("throw", 217)])
def test_every_end_passes_the_exit_handler(kitprobe, call_dir, mode, code):
    with start_door(kitprobe, call_dir, args=[mode]) as door:
        assert door.wait() == code, door.stderr()
        con = door.console
        con.pump(0)
        assert "three calls deep" in con.text()
        assert "not reached" not in con.text()
        assert con.cooked()
        assert written_back(call_dir)
    log = (call_dir / "QUIV.LOG").read_bytes() if (call_dir / "QUIV.LOG").exists() else b""
    runtime = re.findall(rb"Runtime error (\d+) at [0-9A-F]{4}:[0-9A-F]{4} within door, back to the BBS\.", log)
    assert runtime == ([] if code == 0 else [str(code).encode()]), log


def test_an_exception_that_ends_the_door_is_named_in_the_log_and_on_stderr(kitprobe, call_dir):
    """A door's own exception: the sysop learns what it said, not only the error number."""
    said = b'the door ended on an exception: "probe\\tfailed \\xE4"'
    with start_door(kitprobe, call_dir, args=["throw"]) as door:
        assert door.wait() == 217, door.stderr()
        assert door.console.cooked()
        # kitprobe hands DoorMain no arguments, so its lines begin with the default name.
        assert door.stderr() == "door: " + said.decode() + "\n"
    line = rb"> \d\d-[A-Z][a-z]{2} \d\d:\d\d:\d\d RA01 "
    log = (call_dir / "QUIV.LOG").read_bytes()
    assert re.fullmatch(line + rb"Runtime error 217 at 0000:0000 within door, back to the BBS\.\r\n" +
                        line + re.escape(said) + rb"\r\n", log), log


@pytest.mark.parametrize("sig", [signal.SIGTERM, signal.SIGINT])
def test_a_termination_signal_ends_the_call_in_order(kitprobe, call_dir, sig):
    with start_door(kitprobe, call_dir, args=["wait"]) as door:
        assert door.console.wait_for_text("waiting for a signal")
        door.signal(sig)
        assert door.wait() == 0
        assert door.console.cooked()
        assert written_back(call_dir)


def test_a_crash_leaves_the_terminal_cooked(kitprobe, call_dir):
    with start_door(kitprobe, call_dir, args=["abort"]) as door:
        assert door.console.wait_for_text("about to abort")
        door.console.send("x")
        assert door.wait() == -signal.SIGABRT
        assert door.console.cooked()
        assert door.console.raw_output.endswith(b"\x1b[?1049l")


def test_an_unusable_console_warns_once_and_the_door_runs_headless(kitprobe, call_dir):
    device = "/dev/pts/nonexistent-console"
    with start_door(kitprobe, call_dir, env={"QUIV_CONSOLE": device}, args=["nested"],
                    console=False) as door:
        assert door.wait() == 0
        err = door.stderr()
        assert err.count("\n") == 1 and device in err and "No such file" in err, err
        assert written_back(call_dir)


def test_without_a_terminal_the_door_is_headless_and_silent(kitprobe, call_dir):
    with start_door(kitprobe, call_dir, env={"QUIV_CONSOLE": ""}, args=["nested"],
                    console=False) as door:
        assert door.wait() == 0
        assert door.stderr() == ""


def test_both_screens_show_the_same_call(velto, quivtool, tmp_path):
    """The real door on a telnet caller: what the caller sees is mirrored on the sysop's
    screen, and a key from the caller moves the call on."""
    import subprocess

    from conftest import LISTEN, TelnetCaller

    node = tmp_path / "node"
    out = subprocess.run([quivtool, "sample-node", str(node), "--remote"], capture_output=True,
                         timeout=30, check=True).stdout.decode()
    env = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    env["QUIV_COM1"] = LISTEN
    with start_door(velto, node, env=env) as door:
        caller = TelnetCaller(door)
        try:
            assert caller.wait_for_text("Press Enter", 30), caller.text()
            assert door.console.wait_for_text("Press Enter"), door.console.text()
            line = next(r for r in range(1, 24) if "Press Enter" in caller.row(r))
            assert caller.row(line) in door.console.text().splitlines()
            # The display's end flushes keys typed while it was still being sent, so Enter is
            # repeated until the door takes it.
            for _ in range(30):
                caller.send(b"\r")
                if door.console.wait_until(lambda _: door.proc.poll() is not None, 2):
                    break
            assert door.wait(60) == 0
            assert door.console.cooked()
        finally:
            caller.close()


def test_unset_console_is_the_programs_own_terminal(kitprobe, call_dir):
    """Standard input and output on one terminal, QUIV_CONSOLE unset: that terminal is the
    sysop's screen and keyboard."""
    import pexpect
    import pyte

    screen = pyte.Screen(80, 25)
    stream = pyte.ByteStream(screen)
    door = pexpect.spawn(kitprobe, ["readline"], cwd=str(call_dir), dimensions=(25, 80), timeout=20,
                         env={"PATH": "/usr/bin:/bin", "TERM": "xterm", "HOME": str(call_dir)})

    def wait_text(text):
        while text not in "\n".join(screen.display):
            stream.feed(door.read_nonblocking(65536, timeout=20))

    try:
        wait_text("Your line:")
        door.send("ab\x7fc\r")
        wait_text("Got [ac]")
        door.send("\r")
        door.expect(pexpect.EOF)
    finally:
        door.close()
    assert door.exitstatus == 0
