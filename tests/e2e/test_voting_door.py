"""The voting booth example door: four nodes voting at once on one shared question file, every
vote kept; a caller named with codes, and a question written with codes, shown as written on
the other nodes (pop-up menu, plain caller's lines, results box)."""

import pytest

from conftest import HeldLock, LISTEN, TelnetCaller, _binary, sample_node, start_door

EVIL = "Evil`G1,1:`F12:X"
PIZZA = "Pizza or `F12:tacos"


@pytest.fixture
def voting_door():
    return _binary("VOTINGDOOR", "examples/voting_door")


def question(text, author, yes, no):
    """One record image: string[60] text, string[35] author, yes and no as 32-bit LE counts."""
    def pstring(s, cap):
        b = s.encode("cp437")
        return bytes([len(b)]) + b + bytes(cap - len(b))
    return pstring(text, 60) + pstring(author, 35) + yes.to_bytes(4, "little") + no.to_bytes(4, "little")


def test_four_nodes_vote_at_once_and_no_vote_is_lost(voting_door, quivtool, tmp_path):
    data = tmp_path / "data"
    data.mkdir()
    booth = data / "VOTING.DAT"
    tea = question("Tea or coffee?", "Old Timer", 10, 5)
    booth.write_bytes(tea)
    callers = [(EVIL, "--ansi"), ("Bob Voter", "--ansi"), ("Cy Voter", "--ansi"), ("Pat Plain", "--plain")]
    envs = []
    for n, (name, kind) in enumerate(callers, 1):
        env = sample_node(quivtool, tmp_path / f"n{n}", "--remote", kind, "--name", name)
        env["QUIV_COM1"] = LISTEN
        env["QUIV_DATA"] = str(data)  # the directory every node shares
        envs.append(env)
    with start_door(voting_door, tmp_path / "n1", envs[0], console=False) as d1, \
            start_door(voting_door, tmp_path / "n2", envs[1], console=False) as d2, \
            start_door(voting_door, tmp_path / "n3", envs[2], console=False) as d3, \
            start_door(voting_door, tmp_path / "n4", envs[3], console=False) as d4:
        doors = [d1, d2, d3, d4]
        cs = [TelnetCaller(d) for d in doors]
        for c in cs:
            assert c.wait_for_text("uit:", 30), c.text()
        # The caller's name and time left head the screen, as written.
        assert cs[0].row(1).startswith(f"{EVIL}, ") and cs[0].row(1).endswith(" minutes left"), cs[0].text()

        # Evil adds a question with codes in it through the 60-character field.
        cs[0].send(b"a")
        assert cs[0].wait_for_text("Your question:"), cs[0].text()
        cs[0].send(PIZZA.encode() + b"\r")
        assert cs[0].wait_until(lambda c: "Your question:" not in c.text() and "uit:" in c.text()), cs[0].text()
        assert booth.read_bytes() == tea + question(PIZZA, EVIL, 0, 0)

        # Every node lists it as written: in the pop-up menu and in a plain caller's lines.
        for c in cs:
            c.send(b"v")
        for c in cs[:3]:
            assert c.wait_for_text("Vote on"), c.text()
            assert c.wait_for_text(PIZZA), c.text()
        assert cs[3].wait_for_text(f"[2] {PIZZA}"), cs[3].text()
        for c in cs:
            c.send(b"2")
        for c in cs:
            assert c.wait_for_text("Your vote, Y)es or N)o:"), c.text()

        # Another node holds the file: all four votes wait for it, then all four count.
        lock = HeldLock(booth)
        for c, vote in zip(cs, b"YYYN"):
            c.send(bytes([vote]))
        for c in cs:
            assert c.wait_for_text("Waiting for another node..."), c.text()
        assert booth.read_bytes() == tea + question(PIZZA, EVIL, 0, 0)
        lock.release()
        for c in cs:
            assert c.wait_for_text("Your vote is counted."), c.text()
        assert booth.read_bytes() == tea + question(PIZZA, EVIL, 3, 1)

        # The results: Evil's question and name in the box as written, the bars in colour.
        bob = cs[1]
        bob.send(b"\rr")
        assert bob.wait_for_text("Results"), bob.text()
        assert bob.wait_for_text(f"asked by {EVIL}"), bob.text()
        rows = [bob.row(n) for n in range(1, 26)]
        at = next(i for i, r in enumerate(rows, 1) if PIZZA in r)
        assert rows[at + 1].split("\u2551")[1].strip().startswith("Yes ") and rows[at + 1].rstrip("\u2551 ").endswith(" 3")
        assert rows[at + 2].rstrip("\u2551 ").endswith(" 1"), rows
        bar = bob.attr(10, at + 2)
        assert (bar.fg, bar.bold) == ("green", True), bar
        bob.send(b"\r")
        for c in cs:
            c.send(b"\r" if c is not bob else b"")
        for c in cs:
            assert c.wait_for_text("uit:"), c.text()
            c.send(b"q")
        for d in doors:
            assert d.wait(30) == 0, d.stderr()
