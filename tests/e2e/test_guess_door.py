"""The game example door through a telnet caller: its hot-key menu from a display file, the
pop-up menu by arrows and by letter (and what it covered put back), the hall of fame
written to GUESS.SCO and shown in a window, on the caller's screen and the sysop's."""
import re

import pytest

from conftest import KEYS, LISTEN, TelnetCaller, _binary, sample_node, start_door


@pytest.fixture
def guess_door():
    return _binary("GUESSDOOR", "examples/guess_door")


def menu_rows(screen):
    return [screen.row(n) for n in range(1, 24)]


def play_round(caller, highest):
    """Finds the number by halving; returns the tries it took."""
    low, high, tries = 1, highest, 0
    while True:
        tries += 1
        guess = (low + high) // 2
        assert caller.wait_for_text(f"Guess {tries}:"), caller.text()
        caller.send(f"{guess}\r".encode())
        assert caller.wait_until(lambda c: re.search(rf"Guess {tries}: {guess}\s*\n(Too low|Too high|Right)",
                                                     c.text())), caller.text()
        said = re.search(rf"Guess {tries}: {guess}\s*\n(Too low|Too high|Right)", caller.text()).group(1)
        if said == "Right":
            return tries
        low, high = (guess + 1, high) if said == "Too low" else (low, guess - 1)


def test_pop_up_by_arrows_and_letter_and_the_hall_of_fame(guess_door, quivtool, tmp_path):
    env = sample_node(quivtool, tmp_path, "--remote", "--ansi", "--name", "Ann Player")
    env["QUIV_COM1"] = LISTEN
    env["QUIV_DATA"] = str(tmp_path)  # the hall of fame every node shares
    with start_door(guess_door, tmp_path, env) as door:
        caller = TelnetCaller(door)
        assert caller.wait_for_text("Your choice:", 30), caller.text()
        menu = menu_rows(caller)
        assert "G U E S S   T H E   N U M B E R" in caller.text()

        # The pop-up over the menu, Normal lit first; Esc puts back every cell it covered.
        caller.send(b"p")
        assert caller.wait_for_text("How hard?"), caller.text()
        assert caller.wait_for_text("Hard  1 to 1000")
        popup = menu_rows(caller)
        assert any("\u2554" in r and "How hard?" in r for r in popup)  # the double frame's corner
        # The sysop's screen has the same box in the same rows.
        assert door.console.wait_until(lambda c: menu_rows(c) == popup), door.console.text()
        caller.send(KEYS["esc"])
        assert caller.wait_until(lambda c: menu_rows(c) == menu), caller.text()
        assert door.console.wait_until(lambda c: "How hard?" not in c.text() and "Your choice:" in c.text())

        # By arrows: up from Normal is Easy, 1 to 50.
        caller.send(b"p")
        assert caller.wait_for_text("How hard?"), caller.text()
        caller.send(KEYS["up"])
        caller.send(KEYS["enter"])
        assert caller.wait_for_text("I am thinking of a number from 1 to 50."), caller.text()
        tries = play_round(caller, 50)
        points = (6 - tries + 1) * 10
        assert caller.wait_for_text(f"{points} points."), caller.text()
        assert caller.wait_for_text("You are number 1 in the hall of fame!"), caller.text()
        assert (tmp_path / "GUESS.SCO").read_text() == f"{points}\tAnn Player\n"

        # Another round, chosen by letter: h is Hard, 1 to 1000.
        assert caller.wait_for_text("Another round (Y/n)?"), caller.text()
        caller.send(b"y")
        assert caller.wait_for_text("How hard?"), caller.text()
        caller.send(b"h")
        assert caller.wait_for_text("from 1 to 1000."), caller.text()
        hard = (10 - play_round(caller, 1000) + 1) * 50
        assert caller.wait_for_text("Another round (Y/n)?"), caller.text()
        best = sorted([points, hard], reverse=True)
        assert (tmp_path / "GUESS.SCO").read_text() == "".join(f"{p}\tAnn Player\n" for p in best)

        # Back at the menu, the hall of fame in a window, and the menu again when it closes.
        caller.send(b"n")
        assert caller.wait_for_text("Your choice:"), caller.text()
        menu = menu_rows(caller)
        caller.send(b"h")
        assert caller.wait_for_text("Hall of fame"), caller.text()
        assert caller.wait_for_text(f" 1. Ann Player"), caller.text()
        assert door.console.wait_for_text("Press any key"), door.console.text()
        caller.send(b" ")
        assert caller.wait_until(lambda c: menu_rows(c) == menu), caller.text()
        caller.send(b"q")
        assert caller.wait_for_text("Thanks for playing, Ann Player."), caller.text()
        assert door.wait() == 0


def test_a_menu_key_is_taken_while_the_menu_is_still_going_out(guess_door, quivtool, tmp_path):
    env = sample_node(quivtool, tmp_path, "--remote", "--ansi")
    env["QUIV_COM1"] = LISTEN
    env["QUIV_DATA"] = str(tmp_path)  # the hall of fame every node shares
    with start_door(guess_door, tmp_path, env) as door:
        caller = TelnetCaller(door)
        caller.send(b"q")  # typed before the menu is there
        assert caller.wait_for_text("Thanks for playing"), caller.text()
        assert door.wait() == 0
    assert not (tmp_path / "GUESS.SCO").exists()


def test_a_plain_caller_gets_the_menu_as_lines(guess_door, quivtool, tmp_path):
    env = sample_node(quivtool, tmp_path, "--remote", "--plain")
    env["QUIV_COM1"] = LISTEN
    env["QUIV_DATA"] = str(tmp_path)  # the hall of fame every node shares
    with start_door(guess_door, tmp_path, env) as door:
        caller = TelnetCaller(door)
        assert caller.wait_for_text("Your choice:", 30), caller.text()
        caller.send(b"p")
        assert caller.wait_for_text("[H] Hard  1 to 1000"), caller.text()
        caller.send(b"e")
        assert caller.wait_for_text("from 1 to 50."), caller.text()
        caller.send(b"x\r")
        assert caller.wait_for_text("A number from 1 to 50, please."), caller.text()


def test_the_sysop_chats_in_the_middle_of_a_round_and_the_game_goes_on(guess_door, quivtool, tmp_path):
    env = sample_node(quivtool, tmp_path, "--remote", "--ansi", "--name", "Ann Player")
    env["QUIV_COM1"] = LISTEN
    env["QUIV_DATA"] = str(tmp_path)  # the hall of fame every node shares
    with start_door(guess_door, tmp_path, env) as door:
        caller, sysop = TelnetCaller(door), door.console
        assert caller.wait_for_text("Your choice:", 30), caller.text()
        caller.send(b"p")
        assert caller.wait_for_text("How hard?"), caller.text()
        caller.send(b"e")
        assert caller.wait_for_text("Guess 1:"), caller.text()
        before = menu_rows(caller)
        sysop.send(KEYS["alt-c"])
        assert caller.wait_until(lambda c: menu_rows(c) != before and "Sysop" in c.text()), caller.text()
        caller.send(b"hello sysop\r")
        assert sysop.wait_for_text("hello sysop"), sysop.text()
        sysop.send(KEYS["esc"])
        assert caller.wait_until(lambda c: menu_rows(c) == before), caller.text()
        # The round goes on in the field it was in.
        tries = play_round(caller, 50)
        assert caller.wait_for_text(f"{(6 - tries + 1) * 10} points."), caller.text()
        assert caller.wait_for_text("Another round (Y/n)?"), caller.text()
        caller.send(b"n")
        assert caller.wait_for_text("Your choice:"), caller.text()
        caller.send(b"q")
        assert door.wait() == 0
    logs = b"".join(p.read_bytes() for p in tmp_path.rglob("*.LOG"))
    assert b"Sysop chat with Ann Player begins" in logs and b"Ann Player: hello sysop" in logs, logs


def test_two_nodes_share_one_hall_of_fame(guess_door, quivtool, tmp_path):
    """Both nodes name one file ($GUESS_SCORES); both are in a round at once, and both scores are in it."""
    hall = tmp_path / "HALL.SCO"
    doors, callers = [], []
    try:
        for node, name in ((1, "Ann Player"), (2, "Bob Player")):
            env = sample_node(quivtool, tmp_path / f"node{node}", "--remote", "--ansi", "--node", str(node),
                              "--name", name)
            env["QUIV_COM1"] = LISTEN
            env["GUESS_SCORES"] = str(hall)
            doors.append(start_door(guess_door, tmp_path / f"node{node}", env))
        for door in doors:
            callers.append(TelnetCaller(door))
        for caller in callers:
            assert caller.wait_for_text("Your choice:", 30), caller.text()
            caller.send(b"p")
        for caller in callers:
            assert caller.wait_for_text("How hard?"), caller.text()
            caller.send(b"e")
        points = [(6 - play_round(caller, 50) + 1) * 10 for caller in callers]
        for caller in callers:
            assert caller.wait_for_text("Another round (Y/n)?"), caller.text()
        lines = sorted(hall.read_text().splitlines())
        assert lines == sorted([f"{points[0]}\tAnn Player", f"{points[1]}\tBob Player"])
        for caller, door in zip(callers, doors):
            caller.send(b"n")
            assert caller.wait_for_text("Your choice:"), caller.text()
            caller.send(b"q")
            assert door.wait() == 0
    finally:
        for door in doors:
            door.close()


def test_a_name_with_codes_in_the_hall_of_fame_is_shown_as_written(guess_door, quivtool, tmp_path):
    """Another node saved a caller named with backtick codes: the window shows the name as it
    is (cut to its column), nothing moves or turns red, and the window's frame stays whole."""
    (tmp_path / "GUESS.SCO").write_text("90\tEvil`G1,1:`F12:X\n40\tAnn Player\n")
    env = sample_node(quivtool, tmp_path, "--remote", "--ansi", "--name", "Bob Player")
    env["QUIV_COM1"] = LISTEN
    env["QUIV_DATA"] = str(tmp_path)
    with start_door(guess_door, tmp_path, env) as door:
        caller = TelnetCaller(door)
        assert caller.wait_for_text("Your choice:", 30), caller.text()
        caller.send(b"h")
        assert caller.wait_for_text("Press any key"), caller.text()
        assert caller.wait_for_text(" 1. Evil`G1,1:`F12:X         90"), caller.text()
        assert " 2. Ann Player               40" in caller.text()
        assert [caller.attr(col, 6).fg for col in range(27, 43)] == ["default"] * 16  # bright white on blue
        caller.send(b"x")
        caller.send(b"q")
        assert caller.wait_for_text("Thanks for playing"), caller.text()
        assert door.wait() == 0
