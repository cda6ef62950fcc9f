"""The keys that choose in the kit's menus, from the caller's terminal and from the sysop's:
End in every form terminals send it (ESC [ K from BBS terminals, ESC [ F and ESC O F from
xterm-likes, ESC [ 4 ~ from vt-likes), and a code page 437 letter in the other case (ä for
an item and a hot key that are Ä). Driven through tests/e2e/menuprobe.cpp."""
import re

import pytest

from conftest import LISTEN, TelnetCaller, _binary, sample_node, start_door

END_FORMS = [b"\x1b[K", b"\x1b[F", b"\x1bOF", b"\x1b[4~"]


@pytest.fixture
def menuprobe():
    return _binary("MENUPROBE", "menuprobe")


def test_end_in_every_form_and_an_umlaut_from_both_keyboards(menuprobe, quivtool, tmp_path):
    env = sample_node(quivtool, tmp_path, "--remote", "--ansi")
    env["QUIV_COM1"] = LISTEN
    (tmp_path / "OBST.ASC").write_bytes(b"[\x8e]pfel  [B]irnen  [Z]itronen: ")
    with start_door(menuprobe, tmp_path, env) as door:
        caller = TelnetCaller(door)
        assert caller.wait_for_text("Obst", 30), caller.text()
        said = []

        def answers(c):
            return re.findall(rb"(popup: -?\d+|hot key: [0-9A-F]{2})\r\n", c.received)

        def choose(side, keys, answer):
            """Keys from one side; the probe's next line is the answer."""
            side.send(keys)
            said.append(answer)
            assert caller.wait_until(lambda c: len(answers(c)) >= len(said)), (keys, caller.received[-300:])
            assert answers(caller) == said, keys

        # End: the last item, Zitronen; Enter takes it.
        for form in END_FORMS:
            choose(caller, form + b"\r", b"popup: 2")
        for form in END_FORMS:
            choose(door.console, form + b"\r", b"popup: 2")
        # ä takes the item whose key is Ä: the caller's code page 437 byte, the sysop's UTF-8.
        choose(caller, b"\x84", b"popup: 0")
        choose(door.console, "ä", b"popup: 0")
        choose(caller, b"\x1b", b"popup: -1")
        # The hot-key menu of keys Ä, B and Z takes ä, and gives it as Ä.
        assert caller.wait_for_text("[\u00c4]pfel"), caller.text()
        choose(caller, b"\x84", b"hot key: 8E")
        assert door.wait(30) == 0, door.stderr()
