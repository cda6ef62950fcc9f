"""`cmake --install` under a prefix given at install time: the door, its display files and the
link in bin/ all land under that prefix, and the door started through the link finds its
display files beside its program; the example doors beside it in lib/velto/examples, not in
bin/, find theirs the same way; share/doc/velto holds the copyright, README and changelog. The dev component (libquiv-dev) holds the public headers
only, under include/quiv/, with quiv.pc and the CMake package naming <prefix>/include, and a
door built on it with nothing else runs."""
import gzip
import os
import pathlib
import re
import shutil
import subprocess

import pytest

import installed_kit
from conftest import LISTEN, ROOT, TelnetCaller, sample_node, start_door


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
    assert installed == ["bin/quivtool", "bin/velto",
                         "lib/velto/examples/GUESS.ANS", "lib/velto/examples/GUESS.ASC",
                         "lib/velto/examples/guess_door", "lib/velto/examples/oneliners_door",
                         "lib/velto/examples/voting_door", "lib/velto/velto",
                         "lib/velto/velto.chk", "lib/velto/velto.sav", "lib/velto/velto.t2b",
                         "share/doc/velto/README.md.gz", "share/doc/velto/changelog.gz", "share/doc/velto/copyright",
                         "share/man/man1/quivtool.1.gz", "share/man/man1/velto.1.gz"]
    docs = prefix / "share" / "doc" / "velto"
    assert (docs / "copyright").read_bytes() == (ROOT / "docs" / "debian" / "copyright").read_bytes()
    assert gzip.decompress((docs / "README.md.gz").read_bytes()) == (ROOT / "README.md").read_bytes()
    changelog = gzip.decompress((docs / "changelog.gz").read_bytes()).decode()
    assert changelog == (ROOT / "docs" / "debian" / "changelog").read_text()
    version = re.search(r"^CMAKE_PROJECT_VERSION:\w+=(.+)$", (build_dir(velto) / "CMakeCache.txt").read_text(), re.M)
    assert changelog.startswith(f"velto ({version.group(1)}) "), "the changelog's newest entry is this version"

    node = tmp_path / "node"
    env = sample_node(str(prefix / "bin" / "quivtool"), node, "--remote", "--ansi")
    env["QUIV_COM1"] = LISTEN
    with start_door(str(link), node, env, console=False) as door:
        caller = TelnetCaller(door)
        # The second display file's prompt: found in lib/velto through the link.
        assert caller.wait_for_text("Press Enter to continue", timeout=30), caller.text()
        caller.send(b"\r")
        assert door.wait(30) == 0, door.stderr()

    # The game example, run by its path: its menu display file found beside it.
    examples = prefix / "lib" / "velto" / "examples"
    with start_door(str(examples / "guess_door"), node, env, console=False) as door:
        caller = TelnetCaller(door)
        assert caller.wait_for_text("G U E S S   T H E   N U M B E R", timeout=30), caller.text()
        caller.send(b"q")
        assert door.wait(30) == 0, door.stderr()

    # The one-liners wall: its record file made in the door's data directory, beside the
    # program when QUIV_DATA names none.
    with start_door(str(examples / "oneliners_door"), node, env, console=False) as door:
        caller = TelnetCaller(door)
        assert caller.wait_for_text("Nobody has written here yet.", timeout=30), caller.text()
        caller.send(b"aInstalled\r")
        assert caller.wait_until(lambda c: "Installed" in c.row(3) and "uit:" in c.text()), caller.text()
        caller.send(b"q")
        assert door.wait(30) == 0, door.stderr()
    assert (examples / "ONELINER.DAT").stat().st_size == 116
    assert not (node / "ONELINER.DAT").exists()


INSTALLED_EXAMPLE_DIRS = ("door_project", "guess", "oneliners", "voting")


def built_with_docs(build):
    return "QUIV_DOCS:BOOL=ON" in (build / "CMakeCache.txt").read_text()


@pytest.fixture(scope="module")
def dev_prefix(tmp_path_factory):
    """The dev component (what libquiv-dev holds) installed under a prefix of its own."""
    if not shutil.which("cmake"):
        pytest.skip("cmake not installed")
    prefix = tmp_path_factory.mktemp("quiv")
    installed_kit.install_dev(build_dir(os.environ.get("VELTO") or ROOT / "build" / "velto"), prefix)
    return prefix


def test_dev_component_holds_the_public_headers_the_libraries_and_the_reference(velto, dev_prefix):
    build, prefix = build_dir(velto), dev_prefix
    files = sorted(p.relative_to(prefix).as_posix() for p in prefix.rglob("*") if not p.is_dir())
    kinds = {"header": r"include/quiv/.+\.h", "library": r"lib/(?:[^/]+/)?libquiv\w*\.a",
             "cmake": r"lib/(?:[^/]+/)?cmake/quiv/quiv\w*(?:-\w+)?\.cmake",
             "pkg-config": r"lib/(?:[^/]+/)?pkgconfig/quiv\.pc", "reference": r"share/doc/libquiv-dev/html/.+",
             "doc": r"share/doc/libquiv-dev/(?:copyright|changelog\.gz)",
             "guide": r"share/doc/libquiv-dev/writing-a-door\.md", "example": r"share/doc/libquiv-dev/examples/.+"}
    by_kind = {kind: [f for f in files if re.fullmatch(pattern, f)] for kind, pattern in kinds.items()}
    assert sorted(set(files) - {f for found in by_kind.values() for f in found}) == []
    assert {"include/quiv/quiv.h", "include/quiv/version.h"} <= set(by_kind["header"])
    assert installed_kit.header_faults(prefix / "include") == []
    assert len(by_kind["library"]) >= 1 and len(by_kind["pkg-config"]) == 1
    docs = prefix / "share" / "doc" / "libquiv-dev"
    assert (docs / "copyright").read_bytes() == (ROOT / "docs" / "debian" / "copyright").read_bytes()
    assert gzip.decompress((docs / "changelog.gz").read_bytes()) == (ROOT / "docs" / "debian" / "changelog").read_bytes()
    # The guide and the examples as in the checkout, so the reference's main page that names
    # them names files that are there.
    assert (docs / "writing-a-door.md").read_bytes() == (ROOT / "docs" / "writing-a-door.md").read_bytes()
    examples = ["hello_door.cpp", *(f"{d}/{f.name}" for d in INSTALLED_EXAMPLE_DIRS
                                     for f in sorted((ROOT / "examples" / d).iterdir()))]
    assert by_kind["example"] == sorted(f"share/doc/libquiv-dev/examples/{e}" for e in examples)
    assert [e for e in examples
            if (docs / "examples" / e).read_bytes() != (ROOT / "examples" / e).read_bytes()] == []
    if built_with_docs(build):
        assert "share/doc/libquiv-dev/html/index.html" in by_kind["reference"]
        main = (prefix / "share/doc/libquiv-dev/html/index.html").read_text()
        assert "/usr/share/doc/libquiv-dev/writing-a-door.md" in main
        assert "/usr/share/doc/libquiv-dev/examples/" in main
        # The reference covers every installed header, and no path of the build machine.
        html = (prefix / "share/doc/libquiv-dev/html/files.html").read_text()
        assert [h for h in by_kind["header"] if pathlib.PurePath(h).name not in html] == []
        assert [f for f in by_kind["reference"] if str(ROOT) in (prefix / f).read_text(errors="replace")] == []

    # Both package files put <prefix>/include on the include path, nothing below it.
    cflags, _ = installed_kit.pc_flags(prefix)
    assert [os.path.normpath(f) for f in cflags if f.startswith("-I")] == [f"-I{prefix}/include"]
    targets = next(prefix.rglob("cmake/quiv/quivTargets.cmake")).read_text()
    assert set(re.findall(r'INTERFACE_INCLUDE_DIRECTORIES "([^"]*)"', targets)) == {"${_IMPORT_PREFIX}/include"}


def test_every_installed_header_compiles_alone_with_either_compiler(dev_prefix, tmp_path):
    """A door may include any public header first, with g++ or clang++ and strict warnings."""
    compilers = [c for c in ("g++", "clang++") if shutil.which(c)]
    headers = sorted(p.relative_to(dev_prefix / "include").as_posix()
                     for p in (dev_prefix / "include" / "quiv").rglob("*.h"))
    runs = {}
    for header in headers:
        source = tmp_path / (header.replace("/", "_") + ".cpp")
        source.write_text(f"#include <{header}>\n")
        for cxx in compilers:
            runs[header, cxx] = subprocess.Popen(
                [cxx, "-std=c++20", "-Wall", "-Wextra", "-Wpedantic", "-Werror", "-fsyntax-only",
                 f"-I{dev_prefix}/include", str(source)], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    said = {key: proc.communicate(timeout=120)[0].decode(errors="replace") for key, proc in runs.items()}
    assert {f"{header} ({cxx})": said[header, cxx] for (header, cxx), proc in runs.items() if proc.returncode} == {}
    assert len(runs) >= len(headers) >= 2


def test_the_installed_door_project_builds_where_it_lies(velto, dev_prefix, tmp_path):
    """The template an author starts from, as libquiv-dev installs it: configured in place
    on the installed kit's CMake package, built, and run."""
    if not shutil.which("ninja"):
        pytest.skip("ninja not installed")
    source = dev_prefix / "share" / "doc" / "libquiv-dev" / "examples" / "door_project"
    flags = " ".join(installed_kit.sanitizer_flags(build_dir(velto)))
    r = subprocess.run(["cmake", "-S", str(source), "-B", str(tmp_path / "b"), "-G", "Ninja",
                        f"-DCMAKE_PREFIX_PATH={dev_prefix}", f"-DCMAKE_EXE_LINKER_FLAGS={flags}"],
                       capture_output=True, timeout=120)
    assert r.returncode == 0, r.stdout.decode(errors="replace") + r.stderr.decode(errors="replace")
    r = subprocess.run(["cmake", "--build", str(tmp_path / "b"), "-j", "2"], capture_output=True, timeout=300)
    assert r.returncode == 0, r.stdout.decode(errors="replace")
    r = subprocess.run([str(tmp_path / "b" / "my_door"), "--version"], capture_output=True, timeout=30)
    assert r.returncode == 0 and r.stdout.decode().strip(), r
    assert sorted(p.name for p in source.iterdir()) == ["CMakeLists.txt", "my_door.cpp"]


def first_error(said):
    """The first diagnostic line of a compiler's output that is an error."""
    return next((line for line in said.splitlines() if " error: " in line), None)


def test_a_door_compiled_before_cxx20_is_told_so_in_one_line_first(dev_prefix, tmp_path):
    """g++ 12 compiles gnu++17 unless told otherwise, and pkg-config adds no -std: a door's
    author gets one line naming what is missing, before anything else, from the umbrella and
    from each header included alone."""
    compilers = [c for c in ("g++", "clang++") if shutil.which(c)]
    include = dev_prefix / "include"
    door = tmp_path / "door.cpp"
    door.write_text("#include <quiv/quiv.h>\n"
                    "int main(int argc, char** argv) { return quiv::Door::Run(argc, argv, [](quiv::Door& d) { d.Open(); }); }\n")
    cflags, _ = installed_kit.pc_flags(dev_prefix)
    # gnu++17 is g++ 12's own default.
    runs = {(cxx, std, "door"): [cxx, std, *cflags, "-c", str(door), "-o", str(tmp_path / "door.o")]
            for cxx in compilers for std in ("-std=c++17", "-std=gnu++17")}
    headers = sorted(p.name for p in (include / "quiv").glob("*.h"))
    for header in headers:
        source = tmp_path / f"{header}.cpp"
        source.write_text(f"#include <quiv/{header}>\n")
        for cxx in compilers:
            runs[cxx, "-std=c++17", header] = [cxx, "-std=c++17", "-fsyntax-only", f"-I{include}", str(source)]
    procs = {key: subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT) for key, cmd in runs.items()}
    said = {key: proc.communicate(timeout=120)[0].decode(errors="replace") for key, proc in procs.items()}
    wrong = {}
    for (cxx, std, what), text in said.items():
        header = "quiv.h" if what == "door" else what
        # g++ writes the directive's name before the text, clang++ the text alone.
        want = re.compile(r"([^:]+):\d+:\d+: error: (?:#error )?" +
                          re.escape(f'"<quiv/{header}> needs C++20 (-std=c++20)"'))
        m = want.fullmatch(first_error(text) or "")
        at_header = m and os.path.normpath(m.group(1)) == str(include / "quiv" / header)
        alone = what != "door" and sum(" error: " in line for line in text.splitlines()) != 1
        if procs[cxx, std, what].returncode == 0 or not at_header or alone:
            wrong[cxx, std, what] = text
    assert wrong == {}
    assert len(said) >= 2 * len(headers) >= 18


def test_a_door_built_on_the_installed_kit_alone_runs(velto, dev_prefix, quivtool, tmp_path):
    """The README's door, copied out of the checkout and compiled with quiv.pc's flags only."""
    name = "door_project"
    out = tmp_path / "door"
    command = installed_kit.build_command(name, dev_prefix, out, installed_kit.sanitizer_flags(build_dir(velto)))
    r = subprocess.run(command, cwd=out, capture_output=True, timeout=300)
    assert r.returncode == 0, r.stderr.decode(errors="replace")
    installed_kit.run_example(name, out / name, quivtool, tmp_path / "node")
