"""The sysop's side of a call on the real door: the status bar pages on F1-F10 and the hot
keys, typed on the door's local console (a pty rendered by pyte)."""
import shutil
import signal
import subprocess

import pytest

from conftest import KEYS, LISTEN, TelnetCaller, sample_node, start_door

needs_faketime = pytest.mark.skipif(shutil.which("faketime") is None, reason="faketime not installed")


def exit_fields(quivtool, node):
    out = subprocess.run([quivtool, "dump", str(node / "EXITINFO.BBS")], capture_output=True,
                         timeout=30, check=True).stdout.decode()
    fields = {}
    for line in out.splitlines():
        key, sep, value = line.partition("=")
        if sep:
            fields[key.strip()] = value.strip()
    return fields


def shell_script(path, body):
    path.write_text("#!/bin/sh\n" + body)
    path.chmod(0o755)
    return str(path)


def see_row(door, n, text):
    assert door.console.wait_until(lambda c: text in c.row(n)), \
        f"never saw {text!r} in row {n}:\n{door.console.text()}"


@pytest.fixture
def local_node(quivtool, tmp_path):
    node = tmp_path / "node"
    return node, sample_node(quivtool, node, "--local", "--minutes", "30")


def test_function_keys_show_every_page(velto, quivtool, local_node):
    node, env = local_node
    marks = ["[PAGE ON]", "Voice#:", "UpLoads:", "Last Caller:", "Msgs posted",
             "QUIV door kit", "No EMSI session", None, "ALT: [C]hat", None]
    with start_door(velto, node, env) as door:
        see_row(door, 25, "[F9]=Help")
        for page, mark in enumerate(marks, start=1):
            door.console.send(KEYS[f"f{page}"])
            if mark:
                see_row(door, 24, mark)
            else:
                assert door.console.wait_until(lambda c: c.row(24) == c.row(25) == ""), \
                    f"page {page} not blank:\n{door.console.text()}"
        door.console.send(KEYS["f4"])
        see_row(door, 24, "Last Caller:")
        door.console.send(KEYS["alt-q"])
        assert door.wait() == 0
    assert exit_fields(quivtool, node)["StatusLine"] == "4", "the sysop's last page is kept"


def test_cursor_keys_give_and_take_a_minute_each(velto, quivtool, local_node):
    node, env = local_node
    with start_door(velto, node, env) as door:
        see_row(door, 25, "Time: 30 mins")
        for key, shown in [("up", "Time: 31 mins"), ("up", "Time: 32 mins"), ("down", "Time: 31 mins")]:
            door.console.send(KEYS[key])
            see_row(door, 25, shown)
        door.console.send(KEYS["alt-q"])
        assert door.wait() == 0
    fields = exit_fields(quivtool, node)
    assert (fields["TimeLimit"], fields["Elapsed"]) == ("31", "4")


def test_security_key_applies_the_limits_of_the_level(velto, quivtool, local_node):
    node, env = local_node
    with start_door(velto, node, env) as door:
        see_row(door, 25, "Security: 100")
        door.console.send(KEYS["alt-s"])
        see_row(door, 24, "Enter new security: 100_")
        door.console.send("2")
        see_row(door, 24, "Enter new security: 2_")
        door.console.send("x0\r")  # a letter is ignored
        see_row(door, 25, "Security: 20    Time: 40 mins")
        door.console.send(KEYS["alt-q"])
        assert door.wait() == 0
    fields = exit_fields(quivtool, node)
    # Level 20 of the sample LIMITS.RA: 45 minutes a day less 5 used, the local download limit.
    assert (fields["Security"], fields["TimeLimit"], fields["DownloadLimit"]) == ("20", "40", "400")


@needs_faketime
def test_shell_key_runs_comspec_with_the_clock_stopped(velto, quivtool, local_node, tmp_path):
    node, env = local_node
    # The door's clock runs sixty times fast: three real seconds in the shell are three
    # minutes the caller must not be charged (the sleep runs on the real clock). The script
    # then asks the door to end, which it does as soon as the shell has returned, so no
    # minutes pass between the shell and the write-back.
    script = shell_script(tmp_path / "shell.sh", f"""pwd > shell-ran.txt
echo IN THE SHELL
{quivtool} set EXITINFO.BBS TimeLimit=77 >/dev/null
env -u LD_PRELOAD -u FAKETIME sleep 3
kill -TERM $PPID
""")
    with start_door("faketime", node, {**env, "COMSPEC": script},
                    args=("-f", "+0 x60", velto)) as door:
        see_row(door, 25, "[F9]=Help")
        door.console.send(KEYS["alt-j"])
        assert door.console.wait_until(lambda c: b"IN THE SHELL" in c.raw_output), door.stderr()
        assert door.wait() == 0
    assert (node / "shell-ran.txt").read_text().strip() == str(node)
    # The program's 77 is taken over; at most the part-minute counted before the shell joins
    # the few ticks after it, never the shell's three minutes.
    assert exit_fields(quivtool, node)["TimeLimit"] in ("76", "77")


def test_terminate_during_the_shell_ends_the_shell_and_the_call_at_once(velto, quivtool, local_node, tmp_path):
    node, env = local_node
    script = shell_script(tmp_path / "shell.sh", """echo $$ > shell.pid
kill -TERM $PPID
sleep 30
echo survived > after-term.txt
""")
    with start_door(velto, node, {**env, "COMSPEC": script}) as door:
        see_row(door, 25, "[F9]=Help")
        door.console.send(KEYS["f3"])
        see_row(door, 24, "UpLoads:")
        door.console.send(KEYS["alt-j"])
        assert door.wait(timeout=10) == 0, door.stderr()
        assert door.console.cooked(), "the sysop's terminal is left in cooked mode"
    assert not process_alive(int((node / "shell.pid").read_text()))
    assert not (node / "after-term.txt").exists()
    assert exit_fields(quivtool, node)["StatusLine"] == "3", "ended in order, record written back"


def process_alive(pid, timeout=5):
    """True when pid is still there after timeout (a process that goes meanwhile is gone)."""
    import os
    import time
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return False
        time.sleep(0.05)
    return True


def socket_lines(listing):
    return [line for line in listing.splitlines() if "socket:" in line]


@pytest.mark.parametrize("sig", [signal.SIGTERM, signal.SIGKILL])
def test_the_shell_gets_no_callers_link_and_goes_with_the_door(velto, quivtool, tmp_path, sig):
    """The sysop's shell holds no descriptor of the caller's connection, and is not told of
    one: when the door is ended or killed meanwhile, the caller's connection closes and the
    shell goes with the door."""
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--remote", "--minutes", "30")
    script = shell_script(tmp_path / "shell.sh", """echo $$ > shell.pid
ls -l /proc/$$/fd > fds.txt
echo "[$QUIV_COM1]" > link.txt
echo ready > ready.txt
sleep 30
""")
    with start_door(velto, node, {**env, "QUIV_COM1": LISTEN, "COMSPEC": script}) as door:
        caller = TelnetCaller(door)
        try:
            assert caller.wait_until(lambda c: "V  E  L  T  O" in c.text()), caller.text()
            see_row(door, 25, "[F9]=Help")
            door.console.send(KEYS["alt-j"])
            ready = node / "ready.txt"
            assert door.console.wait_until(lambda c: ready.exists()), door.stderr()
            # Nothing of the door's: only the sysop's terminal and the shell's own script.
            listing = (node / "fds.txt").read_text()
            targets = {line.split(" -> ")[1] for line in listing.splitlines() if " -> " in line}
            assert targets <= {door.console.path, script, str(node / "fds.txt")}, listing
            assert (node / "link.txt").read_text() == "[]\n"
            door.signal(sig)
            assert door.wait(timeout=10) == (0 if sig == signal.SIGTERM else -signal.SIGKILL)
            assert caller.wait_until(lambda c: c.closed, timeout=10), "the caller is still connected"
        finally:
            caller.close()
    assert not process_alive(int((node / "shell.pid").read_text())), "the shell outlived the door"
    if sig == signal.SIGTERM:
        assert exit_fields(quivtool, node)["TimeLimit"] == "30", "ended in order, record written back"


def test_lock_out_paging_mode_and_sysop_next(velto, quivtool, local_node):
    node, env = local_node
    with start_door(velto, node, env) as door:
        see_row(door, 25, "[F9]=Help")
        door.console.send(KEYS["alt-n"])
        see_row(door, 25, "[SN]")
        door.console.send(KEYS["alt-o"])
        see_row(door, 24, "Paging options: Paging Hours/Off/oN. (H/O/N)")
        door.console.send("zo")
        see_row(door, 24, "[PAGE OFF]")
        door.console.send(KEYS["alt-l"])
        assert door.wait() == 0
        assert "your access to this system has been suspended" in door.console.text()
    assert (node / "system" / "PageStat.RA").read_bytes() == b"2\r\n"
    fields = exit_fields(quivtool, node)
    assert (fields["Security"], fields["TimeLimit"], fields["SysopNext"]) == ("0", "0", "true")


def test_hang_up_closes_the_callers_connection(velto, quivtool, tmp_path):
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--remote", "--minutes", "30")
    with start_door(velto, node, {**env, "QUIV_COM1": LISTEN}) as door:
        caller = TelnetCaller(door)
        try:
            # The caller takes the door's telnet offers while the line is up, not after.
            assert caller.wait_until(lambda c: "V  E  L  T  O" in c.text()), caller.text()
            see_row(door, 25, "[F9]=Help")
            door.console.send(KEYS["f3"])
            see_row(door, 24, "UpLoads:")
            door.console.send(KEYS["alt-h"])
            assert caller.wait_until(lambda c: c.closed, timeout=20), "the connection stayed open"
            assert door.wait() == 0
        finally:
            caller.close()
    assert exit_fields(quivtool, node)["StatusLine"] == "3", "the record was written back"
    logs = [p for p in (node / "system").iterdir() if p.suffix.upper() == ".LOG"]
    assert b"Carrier lost." in b"".join(p.read_bytes() for p in logs)


def test_a_function_key_command_takes_over_the_callers_connection(velto, quivtool, tmp_path):
    """A function-key command gets the caller's connection as the descriptor QUIV_COM1 names
    (fd:N), and no other socket of the door's."""
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--remote", "--minutes", "30")
    subprocess.run([quivtool, "set", node / "system" / "CONFIG.RA", "FunctionKey1=fkey.sh"], check=True)
    shell_script(node / "fkey.sh", """ls -l /proc/$$/fd > fds.txt
case "$QUIV_COM1" in
  fd:*) printf 'HELLO FROM THE PROGRAM\\r\\n' >&"${QUIV_COM1#fd:}" ;;
  *) echo "no link: $QUIV_COM1" > no-link.txt ;;
esac
""")
    with start_door(velto, node, {**env, "QUIV_COM1": LISTEN, "COMSPEC": "/bin/sh"}) as door:
        caller = TelnetCaller(door)
        try:
            assert caller.wait_until(lambda c: "V  E  L  T  O" in c.text()), caller.text()
            see_row(door, 25, "[F9]=Help")
            door.console.send(KEYS["alt-f1"])
            assert caller.wait_until(lambda c: b"HELLO FROM THE PROGRAM\r\n" in c.received), \
                (node / "no-link.txt").read_text() if (node / "no-link.txt").exists() else caller.text()
            see_row(door, 25, "[F9]=Help")
            door.console.send(KEYS["alt-q"])
            assert door.wait() == 0
        finally:
            caller.close()
    assert len(socket_lines((node / "fds.txt").read_text())) == 1, (node / "fds.txt").read_text()


def test_each_star_code_is_one_argument_of_the_program(velto, quivtool, tmp_path):
    # The name keeps its spaces and its leading dashes through the name filter: each name
    # code must still reach the program as one argument, run directly and through /C.
    node = tmp_path / "node"
    env = sample_node(quivtool, node, "--local", "--name", "Bob --help -o /tmp/x")
    config = node / "system" / "CONFIG.RA"
    subprocess.run([quivtool, "set", config, "FunctionKey1=args.sh *F *L *N",
                    "FunctionKey2=*C /C ./args.sh *F *L /N*N"], check=True)
    shell_script(node / "args.sh", 'for a in "$@"; do printf "[%s]" "$a"; done >> args.txt\necho >> args.txt\n')
    args = node / "args.txt"
    with start_door(velto, node, {**env, "COMSPEC": "/bin/sh"}) as door:
        see_row(door, 25, "[F9]=Help")
        door.console.send(KEYS["alt-f1"])
        assert door.console.wait_until(lambda c: args.exists() and args.read_text().count("\n") == 1)
        see_row(door, 25, "[F9]=Help")
        door.console.send(KEYS["alt-f2"])
        assert door.console.wait_until(lambda c: args.read_text().count("\n") == 2)
        see_row(door, 25, "[F9]=Help")
        door.console.send(KEYS["alt-q"])
        assert door.wait() == 0
    assert args.read_text() == "[Bob][--help -o /tmp/x][1]\n[Bob][--help -o /tmp/x][/N1]\n"


def test_a_24_row_terminal_keeps_the_status_bar_whole_says_so_and_follows_a_resize(velto, quivtool, local_node):
    node, env = local_node
    with start_door(velto, node, env, console_rows=24) as door:
        con = door.console
        # The screen's rows 2-25 on the terminal's 24: the bar's two rows are its last two.
        see_row(door, 24, "[F9]=Help")
        see_row(door, 23, "[Line:")
        see_row(door, 1, "The door's screen needs 25 rows; this terminal has 24: the top row is not shown.")
        # A key ends the note: the door's row 2 takes the terminal's top row again.
        con.send(KEYS["f2"])
        see_row(door, 23, "Voice#:")
        assert con.wait_until(lambda c: "needs 25" not in c.text()), con.text()
        # Grown to 25 rows: the whole screen, the bar in rows 24 and 25.
        con.resize(25)
        door.signal(signal.SIGWINCH)
        see_row(door, 24, "Voice#:")
        see_row(door, 25, "Data #:")
        # Shrunk to 22: the note again, the bar still whole.
        con.resize(22)
        door.signal(signal.SIGWINCH)
        see_row(door, 1, "The door's screen needs 25 rows; this terminal has 22: the top 3 are not shown.")
        see_row(door, 21, "Voice#:")
        see_row(door, 22, "Data #:")
        con.send(KEYS["alt-q"])
        assert door.wait() == 0
