"""quivtool: sample-node writes a node that dump reads back; make and dump agree."""
import subprocess

import pytest


def run(quivtool, *args, check=True):
    r = subprocess.run([quivtool, *map(str, args)], capture_output=True, timeout=30)
    if check:
        assert r.returncode == 0, r.stderr.decode(errors="replace")
    return r


def fields(text):
    """'Name = value' lines of one dump as a dict (the first record of a many-record file)."""
    out = {}
    for line in text.splitlines():
        if line.startswith("#") or " = " not in line:
            if line.startswith("[record 1]"):
                break
            continue
        name, value = line.split(" = ", 1)
        out.setdefault(name.strip(), value)
    return out


def records(text):
    out, cur = [], None
    for line in text.splitlines():
        if line.startswith("[record "):
            cur = {}
            out.append(cur)
        elif " = " in line and cur is not None:
            name, value = line.split(" = ", 1)
            cur[name.strip()] = value
    return out


def environment(stdout):
    return dict(line.split("=", 1) for line in stdout.decode().splitlines() if "=" in line)


@pytest.mark.parametrize("mode,baud,port", [("--local", "0", "0"), ("--remote", "38400", "1")])
def test_sample_node_is_consistent(quivtool, tmp_path, mode, baud, port):
    node = tmp_path / "n"
    r = run(quivtool, "sample-node", node, mode, "--node", 3, "--minutes", 42)
    env = environment(r.stdout)
    system = node / "system"
    assert env["RA"] == str(system)
    # A remote node names its caller's link, or the door would open the serial port.
    links = {k: v for k, v in env.items() if k.startswith("QUIV_COM")}
    assert links == ({"QUIV_COM1": "listen:127.0.0.1:2323"} if mode == "--remote" else {})

    exitinfo = fields(run(quivtool, "dump", node / "EXITINFO.BBS").stdout.decode())
    assert exitinfo["BaudRate"] == baud
    assert exitinfo["TimeLimit"] == "42"
    assert exitinfo["UserName"] == '"Sample Caller"'

    dorinfo = fields(run(quivtool, "dump", node / "DORINFO1.DEF").stdout.decode())
    assert dorinfo["ComPortNumber"] == port

    config = fields(run(quivtool, "dump", system / "CONFIG.RA").stdout.decode())
    assert config["VersionID"] == str(0x200)
    # Paths in CONFIG.RA hold 60 characters: a longer one goes through a mapped drive.
    sys_dos = "Q:/system/" if "QUIV_DRIVE_Q" in env else f"{system}/"
    assert env.get("QUIV_DRIVE_Q", str(node)) == str(node)
    assert config["SysPath"] == f'"{sys_dos}"'
    assert config["MultiLine"] == "1"

    users = records(run(quivtool, "dump", system / "USERON.BBS").stdout.decode())
    mine = [i for i, u in enumerate(users) if u["Name"] == '"Sample Caller"']
    assert mine == [2] and users[2]["Line"] == "3"

    language = records(run(quivtool, "dump", system / "LANGUAGE.RA").stdout.decode())
    assert language[0]["RalFileName"] == f'"{sys_dos}ENGLISH.RAL"'
    assert (system / "ENGLISH.RAL").stat().st_size > 0
    for name in ("MODEM.RA", "LIMITS.RA"):
        run(quivtool, "dump", system / name)


def test_remote_node_names_the_link_of_its_port(quivtool, tmp_path):
    r = run(quivtool, "sample-node", tmp_path, "--remote", "--com", 2, "--port", 4000)
    links = {k: v for k, v in environment(r.stdout).items() if k.startswith("QUIV_COM")}
    assert links == {"QUIV_COM2": "listen:127.0.0.1:4000"}


@pytest.mark.parametrize("flags,attribute,attribute2", [
    ([], 0x0E, 0), (["--plain"], 0x06, 0), (["--avatar"], 0x06, 2), (["--ansi", "--avatar"], 0x0E, 2)])
def test_sample_node_terminal_bits(quivtool, tmp_path, flags, attribute, attribute2):
    run(quivtool, "sample-node", tmp_path, *flags)
    exitinfo = fields(run(quivtool, "dump", tmp_path / "EXITINFO.BBS").stdout.decode())
    assert (exitinfo["Attribute"], exitinfo["Attribute2"]) == (str(attribute), str(attribute2))


def test_dorinfo_names_are_upper_case_in_code_page_437(quivtool, tmp_path):
    # The caller's name as the BBS writes it, in its code page: \x94 is ö, \x99 Ö.
    node = tmp_path / "n"
    r = subprocess.run([quivtool, "sample-node", node, "--name", b"J\x94rg M\x81ller"], capture_output=True, timeout=30)
    assert r.returncode == 0, r.stderr.decode(errors="replace")
    lines = (node / "DORINFO1.DEF").read_bytes().split(b"\r\n")
    assert lines[6:8] == [b"J\x99RG", b"M\x9aLLER"]


def test_short_directory_is_named_as_it_stands(quivtool):
    import tempfile
    with tempfile.TemporaryDirectory(dir="/tmp") as d:
        env = environment(run(quivtool, "sample-node", d).stdout)
        assert "QUIV_DRIVE_Q" not in env
        config = fields(run(quivtool, "dump", f"{d}/system/CONFIG.RA").stdout.decode())
        assert config["SysPath"] == f'"{d}/system/"'


def test_long_directory_goes_through_a_drive_letter(quivtool, tmp_path):
    node = tmp_path / ("d" * 70)
    env = environment(run(quivtool, "sample-node", node).stdout)
    assert env["QUIV_DRIVE_Q"] == str(node)
    config = fields(run(quivtool, "dump", node / "system" / "CONFIG.RA").stdout.decode())
    assert config["SysPath"] == '"Q:/system/"'


def test_single_node_keeps_drop_files_in_the_system_directory(quivtool, tmp_path):
    run(quivtool, "sample-node", tmp_path, "--single-node")
    assert (tmp_path / "system" / "EXITINFO.BBS").exists()
    assert not (tmp_path / "EXITINFO.BBS").exists()
    config = fields(run(quivtool, "dump", tmp_path / "system" / "CONFIG.RA").stdout.decode())
    assert config["MultiLine"] == "0"


def test_make_then_dump(quivtool, tmp_path):
    out = tmp_path / "LIMITS.RA"
    run(quivtool, "make", "limits", out, "Security=20", "LTime=45", "L2400=0x10")
    run(quivtool, "make", "--append", "limits", out, "Security=30")
    recs = records(run(quivtool, "dump", out).stdout.decode())
    assert [r["Security"] for r in recs] == ["20", "30"]
    assert recs[0]["L2400"] == "16"

    e = tmp_path / "x.bin"
    run(quivtool, "make", "--pattern", "exitinfo", e, 'UserName="A \\"B\\" \\xE9"', "WantChat=yes")
    data = e.read_bytes()
    assert len(data) == 2363
    assert data[241:241 + 8] == b'\x07A "B" \xe9'
    assert data[1317] == 1
    assert data[0] != 0 and data[2362] != 0
    dumped = fields(run(quivtool, "dump", "--type", "exitinfo", e).stdout.decode())
    assert dumped["UserName"] == '"A \\"B\\" \\xE9"'


@pytest.mark.parametrize("args,code,message", [
    (["make", "exitinfo", "OUT", "Nope=1"], 1, "no field 'Nope'"),
    (["make", "exitinfo", "OUT", "Security=70000"], 1, "out of range"),
    (["make", "exitinfo", "OUT", "UserName=" + "x" * 36], 1, "field holds 35"),
    (["make", "exitinfo", "OUT", "Security"], 2, "FIELD=VALUE"),
    (["make", "--append", "exitinfo", "OUT"], 1, "one record"),
    (["make", "bogus", "OUT"], 2, "unknown type"),
    (["dump", "FILE.XYZ"], 2, "--type"),
    (["dump", "--type", "exitinfo", "MISSING"], 1, "No such file"),
    (["sample-node"], 2, "needs a directory"),
    (["sample-node", "D", "--node", "0"], 2, "--node"),
    (["frobnicate"], 2, "unknown command"),
])
def test_errors_are_clear(quivtool, tmp_path, args, code, message):
    args = [str(tmp_path / a) if a in ("OUT", "FILE.XYZ", "MISSING", "D") else a for a in args]
    r = run(quivtool, *args, check=False)
    assert r.returncode == code
    assert message in r.stderr.decode()
    assert not (tmp_path / "OUT").exists()


def test_set_changes_only_the_named_fields(quivtool, tmp_path):
    run(quivtool, "sample-node", tmp_path, "--node", 3)
    users = tmp_path / "system" / "USERON.BBS"
    before = users.read_bytes()
    run(quivtool, "set", "--record", 2, users, "City=Capital City", "NoCalls=0x0102")
    after = users.read_bytes()
    assert len(after) == len(before)
    slot = 2 * 214
    expected = bytearray(before)
    expected[slot + 75:slot + 75 + 13] = b"\x0cCapital City"
    expected[slot + 212:slot + 214] = b"\x02\x01"
    assert after == bytes(expected)

    r = run(quivtool, "set", "--record", 9, users, "City=x", check=False)
    assert r.returncode == 1 and "no record 9" in r.stderr.decode()
    assert users.read_bytes() == after

    short = tmp_path / "EXITINFO.BBS"
    short.write_bytes(b"\x01" * 100)
    run(quivtool, "set", short, "Security=5")
    data = short.read_bytes()
    assert len(data) == 2363 and data[:100] == b"\x01" * 100 and data[691:693] == b"\x05\x00"
