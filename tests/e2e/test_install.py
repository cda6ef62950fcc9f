"""`cmake --install` under a prefix given at install time: the door, its display files and the
link in bin/ all land under that prefix, and the door started through the link finds its
display files beside its program."""
import os
import pathlib
import shutil
import subprocess

import pytest

from conftest import LISTEN, TelnetCaller, sample_node, start_door


def build_dir(velto):
    return pathlib.Path(os.environ.get("QUIV_BUILD") or pathlib.Path(velto).parent)


def test_installed_door_runs_through_its_link_under_the_prefix(velto, quivtool, tmp_path):
    cmake = shutil.which("cmake")
    if not cmake:
        pytest.skip("cmake not installed")
    prefix = tmp_path / "opt" / "bbs"
    r = subprocess.run([cmake, "--install", str(build_dir(velto)), "--prefix", str(prefix),
                        "--component", "door"], capture_output=True, timeout=60)
    assert r.returncode == 0, r.stderr.decode(errors="replace")
    link = prefix / "bin" / "velto"
    assert link.is_symlink() and os.readlink(link) == "../lib/velto/velto"
    assert link.resolve() == (prefix / "lib" / "velto" / "velto").resolve()
    installed = sorted(p.relative_to(prefix).as_posix() for p in prefix.rglob("*") if not p.is_dir())
    assert installed == ["bin/guess_door", "bin/oneliners_door", "bin/quivtool", "bin/velto",
                         "lib/velto/GUESS.ANS", "lib/velto/GUESS.ASC", "lib/velto/guess_door",
                         "lib/velto/oneliners_door", "lib/velto/velto",
                         "lib/velto/velto.chk", "lib/velto/velto.sav", "lib/velto/velto.t2b",
                         "share/man/man1/quivtool.1.gz", "share/man/man1/velto.1.gz"]

    node = tmp_path / "node"
    env = sample_node(str(prefix / "bin" / "quivtool"), node, "--remote", "--ansi")
    env["QUIV_COM1"] = LISTEN
    with start_door(str(link), node, env, console=False) as door:
        caller = TelnetCaller(door)
        # The second display file's prompt: found in lib/velto through the link.
        assert caller.wait_for_text("Press Enter to continue", timeout=30), caller.text()
        caller.send(b"\r")
        assert door.wait(30) == 0, door.stderr()

    # The game example: its menu display file found in lib/velto through its own link.
    game = prefix / "bin" / "guess_door"
    assert os.readlink(game) == "../lib/velto/guess_door"
    with start_door(str(game), node, env, console=False) as door:
        caller = TelnetCaller(door)
        assert caller.wait_for_text("G U E S S   T H E   N U M B E R", timeout=30), caller.text()
        caller.send(b"q")
        assert door.wait(30) == 0, door.stderr()

    # The one-liners wall through its link: its record file made in the directory it runs in.
    wall = prefix / "bin" / "oneliners_door"
    assert os.readlink(wall) == "../lib/velto/oneliners_door"
    with start_door(str(wall), node, env, console=False) as door:
        caller = TelnetCaller(door)
        assert caller.wait_for_text("Nobody has written here yet.", timeout=30), caller.text()
        caller.send(b"aInstalled\r")
        assert caller.wait_until(lambda c: "Installed" in c.row(3) and "uit:" in c.text()), caller.text()
        caller.send(b"q")
        assert door.wait(30) == 0, door.stderr()
    assert (node / "ONELINER.DAT").stat().st_size == 116
