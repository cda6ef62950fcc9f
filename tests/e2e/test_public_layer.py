"""A door on <quiv/quiv.h> alone: the caller and the call read by name from the BBS's files and
from a host's drop file, a name with codes in it shown as written, and what the door changes
through the setters found in the EXITINFO.BBS written back (every other byte as it was), the
more prompt asked on its own."""
import pytest

from conftest import LISTEN, TelnetCaller, _binary, sample_node, start_door

EXITINFO = {"Security": (691, 2), "Credit": (681, 4), "Flags": (677, 4), "MsgsPosted": (689, 2),
            "TimeLimit": (1293, 2), "Elapsed": (721, 2), "TimeOfCreation": (1307, 6)}


@pytest.fixture
def publicprobe():
    return _binary("PUBLICPROBE", "publicprobe")


def fields(caller):
    out = {}
    for line in caller.text().splitlines():
        if line.startswith("after|"):
            break
        for cell in line.strip().split("|"):
            if "=" in cell:
                key, value = cell.split("=", 1)
                out[key] = value
    return out


def test_the_caller_by_name_and_the_setters_in_the_write_back(publicprobe, quivtool, tmp_path):
    name = "Evil`G1,1:`F12:X"
    env = sample_node(quivtool, tmp_path, "--remote", "--ansi", "--name", name)
    env["QUIV_COM1"] = LISTEN
    before = (tmp_path / "EXITINFO.BBS").read_bytes()
    with start_door(publicprobe, tmp_path, env, console=False) as door:
        caller = TelnetCaller(door)
        # The more prompt after the mark, in the node's language.
        assert caller.wait_until(lambda c: any(r.startswith("[more]") and len(r) > 8 for r in c.text().splitlines()),
                                 30), caller.text()
        caller.send(b"=")
        assert caller.wait_for_text("[more]|nonstop"), caller.text()  # answered, the prompt erased
        assert caller.wait_for_text("[enter]"), caller.text()
        got = fields(caller)
        assert caller.row(1).startswith(f"name={name}|"), caller.text()  # as written: no move, no colour
        assert {k: got[k] for k in ("handle", "city", "security", "left", "used", "terminal", "rows", "flagA1",
                                    "flagA2", "credit", "posted", "node", "bbs", "sysop", "local", "drop")} == {
            "handle": "Sample", "city": "Springfield", "security": "100", "left": "60", "used": "5",
            "terminal": "ansi", "rows": "24", "flagA1": "true", "flagA2": "false", "credit": "100",
            "posted": "12", "node": "1", "bbs": "QUIV SAMPLE BBS", "sysop": "SAMPLE SYSOP", "local": "false",
            "drop": "exitinfo"}
        assert got["version"] == "3.0.0"
        assert "after|security=77|left=65" in caller.text(), caller.text()
        caller.send(b"\r")
        assert door.wait(30) == 0, door.stderr()
    after = (tmp_path / "EXITINFO.BBS").read_bytes()
    want = bytearray(before)
    # Five minutes more: five fewer used, as the sysop's key gives them.
    for field, value in (("Security", 77), ("Credit", 1234), ("MsgsPosted", 13), ("TimeLimit", 65), ("Elapsed", 0)):
        at, size = EXITINFO[field]
        want[at:at + size] = value.to_bytes(size, "little")
    want[677] = (before[677] & ~1) | 2  # flag A1 off, A2 on
    at, size = EXITINFO["TimeOfCreation"]
    want[at:at + size] = after[at:at + size]  # the stamp of the write-back
    assert after == bytes(want)


def test_a_hosts_drop_file_names_the_call(publicprobe, tmp_path):
    """DORINFO1.DEF of a Linux host: the caller from it, the kind named, nothing written back."""
    lines = ["Test BBS", "Sam", "Sysop", "COM1", "38400 BAUD,N,8,1", 0, "JANE", "CALLER", "Springfield", 1, 50, 45, -1]
    (tmp_path / "DORINFO1.DEF").write_bytes("".join(f"{line}\r\n" for line in lines).encode("cp437"))
    with start_door(publicprobe, tmp_path, {"QUIV_COM1": LISTEN}, args=["DORINFO1.DEF"], console=False) as door:
        caller = TelnetCaller(door)
        assert caller.wait_for_text("[more]", 30), caller.text()
        caller.send(b"n")
        assert caller.wait_for_text("[more]|stop"), caller.text()
        assert caller.wait_for_text("[enter]"), caller.text()
        got = fields(caller)
        assert {k: got[k] for k in ("name", "city", "security", "left", "drop", "local")} == {
            "name": "JANE CALLER", "city": "Springfield", "security": "50", "left": "45", "drop": "dorinfo",
            "local": "false"}
        caller.send(b"\r")
        assert door.wait(30) == 0, door.stderr()
    assert not (tmp_path / "EXITINFO.BBS").exists()
