"""The local screen of a headless door is drawn only while someone looks at it: a monitor that
attaches in the middle of the output must still see, cell for cell, the screen of a door whose
sysop's terminal showed every byte."""
import pathlib
import shutil

from conftest import LISTEN, MonitorWatcher, TelnetCaller, sample_node, start_door
from test_monitor import sock_dir  # noqa: F401 (a fixture)

CORPUS = pathlib.Path(__file__).resolve().parents[1] / "data" / "corpus"
# Saved and restored cursors, scrolling, wraps; more than the held text's limit, no clear.
ART = ("NAUWH-VN.ANS", "k1-bombq.ans", "Members01.ans", "fuel25-mem.ans", "scroll-window-test.ans")


def art():
    return b"".join((CORPUS / name).read_bytes().split(b"\x1a")[0] for name in ART)


def a_door(velto, quivtool, tmp_path, sock_dir, name, display, console):
    """The door from a home of its own, velto.chk being the art, on listen:."""
    home = tmp_path / f"home-{name}"
    home.mkdir()
    for f in ("velto", "velto.t2b", "velto.sav"):
        shutil.copy2(pathlib.Path(velto).parent / f, home / f)
    (home / "velto.chk").write_bytes(display)
    node = tmp_path / f"node-{name}"
    env = sample_node(quivtool, node, "--remote", "--ansi", "--minutes", "30")
    env = {**env, "QUIV_COM1": LISTEN, "QUIV_MONITOR": str(sock_dir / f"{name}*N.sock")}
    return start_door(str(home / "velto"), node, env, console=console), sock_dir / f"{name}1.sock"


def drawing(door, monitors, screen, predicate, timeout):
    """screen.wait_until, reading the door's console and the monitors meanwhile."""
    def pumped(s):
        door.console.pump(0)
        for m in monitors:
            m.pump(0)
        return predicate(s)
    return screen.wait_until(pumped, timeout)


def test_a_monitor_attaching_mid_output_sees_the_watched_screen(velto, quivtool, tmp_path, sock_dir):
    display = art()
    assert len(display) > 64 * 1024
    watched, watched_sock = a_door(velto, quivtool, tmp_path, sock_dir, "watched", display, True)
    late, late_sock = a_door(velto, quivtool, tmp_path, sock_dir, "late", display, False)
    monitors, callers = [], []
    try:
        callers += [TelnetCaller(watched), TelnetCaller(late)]
        # The headless door's monitor attaches when its caller has all of the art and the
        # bar is being drawn: until then nobody looked at that door's screen.
        # The sysop's terminal and the monitor are read all along: a door blocks on a terminal
        # nobody reads, and lets a monitor go that stopped reading.
        tail = display[-40:]
        assert drawing(watched, monitors, callers[1], lambda c: tail in c.received, 30), \
            "the art never arrived"
        second = MonitorWatcher(late_sock, late)
        monitors.append(second)
        for caller in callers:
            assert drawing(watched, monitors, caller, lambda c: b"Press Enter" in c.received, 60), \
                caller.text()
        # The sysop's terminal of the other showed every byte; its monitor comes last.
        first = MonitorWatcher(watched_sock, watched)
        monitors.insert(0, first)
        # Both wait for Enter now; their screens are drawn at every wait.
        for m in monitors:
            m.wait_until(lambda w: "Press" in w.text() and w.pump(0.3) is False, 10)
        watched.console.pump(0)
        assert first.cursor == second.cursor
        diff = [n for n in range(1, 26) if first.cells[(n - 1) * 160:n * 160] != second.cells[(n - 1) * 160:n * 160]]
        assert not diff, f"rows {diff} differ:\nwatched:\n{first.text()}\nlate:\n{second.text()}"
        assert bytes(first.cells) == bytes(second.cells)
        for caller in callers:
            caller.send(b"\r")
        for door in (watched, late):
            assert door.wait(30) == 0
    finally:
        for c in callers:
            c.close()
        for m in monitors:
            m.close()
        watched.close()
        late.close()
