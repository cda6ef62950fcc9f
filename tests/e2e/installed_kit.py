"""The kit as a door author gets it: the dev component installed under a prefix (or libquiv-dev
unpacked), and the example doors built on it from copies outside the checkout, with only what
quiv.pc gives on the compiler's command line, then run once each with a telnet caller.

    install_dev(build, prefix)        cmake --install of the dev component
    header_faults(include_dir)        what is wrong with the installed headers, as lines
    pc_flags(prefix)                  quiv.pc's --cflags and --libs, as argument lists
    EXAMPLES                          the example doors and the calls through them
    build_command(name, prefix, out)  a copy of the example in out, and the command building it
    sanitizer_flags(build)            what a door adds to link a sanitizer build's kit
    run_example(name, program, quivtool, node)   one call end to end

`python3 installed_kit.py headers DIR` prints header_faults(DIR) and fails if there are any
(scripts/package.sh runs it on libquiv-dev's content).
"""
import os
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]


def install_dev(build, prefix):
    r = subprocess.run(["cmake", "--install", str(build), "--prefix", str(prefix), "--component", "dev"],
                       capture_output=True, timeout=120)
    assert r.returncode == 0, r.stderr.decode(errors="replace")


# A public header names only the standard library (<string>, <cstdint>: no path) and other
# public headers (<quiv/...>).
_INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]*)[>"]', re.M)


def header_faults(include_dir):
    include_dir = pathlib.Path(include_dir)
    faults = []
    for path in sorted(include_dir.rglob("*")):
        rel = path.relative_to(include_dir).as_posix()
        if path.is_dir():
            if path.name in ("kit", "platform", "base"):
                faults.append(f"{rel}/: the kit's inside, installed")
            continue
        if not rel.startswith("quiv/"):
            faults.append(f"{rel}: outside include/quiv/")
        if path.suffix != ".h":
            faults.append(f"{rel}: not a header")
            continue
        for quote, name in _INCLUDE.findall(path.read_text(errors="replace")):
            if quote == '"' or ("/" in name and not name.startswith("quiv/")):
                faults.append(f"{rel}: includes {quote}{name}{'>' if quote == '<' else quote}")
            elif name.startswith("quiv/") and not (include_dir / name).is_file():
                faults.append(f"{rel}: includes <{name}>, which is not installed")
    # The umbrella brings in every header: a door that includes <quiv/quiv.h> alone has it all.
    umbrella = include_dir / "quiv" / "quiv.h"
    if not umbrella.is_file():
        faults.append("quiv/quiv.h: not installed")
        return faults
    reached, todo = set(), ["quiv/quiv.h"]
    while todo:
        name = todo.pop()
        if name in reached or not (include_dir / name).is_file():
            continue
        reached.add(name)
        todo += [h for quote, h in _INCLUDE.findall((include_dir / name).read_text(errors="replace"))
                 if quote == "<" and h.startswith("quiv/")]
    faults += [f"{rel}: not reached from <quiv/quiv.h>"
               for rel in sorted(p.relative_to(include_dir).as_posix() for p in include_dir.rglob("*.h"))
               if rel not in reached]
    return faults


def _pc_dir(prefix):
    found = sorted(pathlib.Path(prefix).rglob("pkgconfig/quiv.pc"))
    assert found, f"no quiv.pc under {prefix}"
    return found[0].parent


def pc_flags(prefix):
    """(cflags, libs) as quiv.pc gives them for the kit under prefix."""
    env = {**os.environ, "PKG_CONFIG_PATH": str(_pc_dir(prefix))}
    out = []
    for what in ("--cflags", "--libs"):
        r = subprocess.run(["pkg-config", what, "quiv"], capture_output=True, env=env, timeout=30)
        assert r.returncode == 0, r.stderr.decode(errors="replace")
        out.append(r.stdout.decode().split())
    return tuple(out)


# Each example: where it is (a file, a folder whose .cpp files are the program and whose other
# files go beside it, as the kit finds display files beside its program, or a page whose first
# C++ block is the door, as an author copies it from there), and one call through
# it: (what the caller waits for: a text on its screen or a test of the screen, what it types
# then), ..., ending with the door's end.
EXAMPLES = {
    "hello_door": ("examples/hello_door.cpp",
                   [("What is your favourite colour?", b"blue\r"), ("blue it is.", None)]),
    "oneliners": ("examples/oneliners",
                  [("Nobody has written here yet.", b"a"), ("Your line:", b"From the package\r"),
                   (lambda c: "From the package" in c.row(3) and "uit:" in c.text(), b"q")]),
    "guess": ("examples/guess", [("G U E S S   T H E   N U M B E R", b"q")]),
    "door_project": ("examples/door_project/my_door.cpp", [("Hello!", b"\r")]),
    "voting": ("examples/voting",
               [("uit:", b"a"), ("Your question:", b"From the package?\r"), ("uit:", b"r"),
                ("asked by", b"\r"), (lambda c: "asked by" not in c.text() and "uit:" in c.text(), b"q")]),
    "readme": ("README.md", [("Hello!", b"\r")]),
    "writing-a-door": ("docs/writing-a-door.md",
                       [("What now?", b"n"), ("Your pet's name:", b"Rex\r"), ("1 pets named so far.", None),
                        ("Back to the BBS now", b"y")]),
}


def _files(name):
    """The example's files as a door author copies them: (file name, bytes) of each."""
    where = ROOT / EXAMPLES[name][0]
    if where.suffix == ".md":
        block = re.search(r"```cpp\n(.*?)```", where.read_text(), re.S)
        assert block, f"{EXAMPLES[name][0]}: no C++ block"
        return [(f"{name}.cpp", block.group(1).encode())]
    files = [where] if where.is_file() else sorted(f for f in where.iterdir() if f.is_file())
    return [(f.name, f.read_bytes()) for f in files if f.name != "CMakeLists.txt"]


def sanitizer_flags(build):
    """What a door needs to link a kit built with the sanitizers (QUIV_SANITIZE), else nothing."""
    cache = pathlib.Path(build) / "CMakeCache.txt"
    sanitized = cache.is_file() and "QUIV_SANITIZE:BOOL=ON" in cache.read_text()
    return ["-fsanitize=address,undefined"] if sanitized else []


def build_command(name, prefix, out, extra=()):
    """Copies the example into out and returns the compile command of its program, out/name:
    the sources, quiv.pc's flags and nothing else (no path into the checkout); extra is
    sanitizer_flags() of the build the kit was installed from."""
    out = pathlib.Path(out)
    out.mkdir(parents=True, exist_ok=True)
    sources = []
    for file, data in _files(name):
        (out / file).write_bytes(data)
        if file.endswith(".cpp"):
            sources.append(file)
    cflags, libs = pc_flags(prefix)
    return ["c++", "-std=c++20", "-Wall", "-Wextra", "-Werror", *extra, *cflags, *sources, "-o", name, *libs]


def run_example(name, program, quivtool, node):
    """One call through the example: a remote ANSI caller on a sample node types the steps of
    EXAMPLES; the door must end by itself with 0 and write the caller's record back."""
    from conftest import LISTEN, TelnetCaller, sample_node, start_door

    env = sample_node(quivtool, node, "--remote", "--ansi")
    env["QUIV_COM1"] = LISTEN
    record = pathlib.Path(node) / "EXITINFO.BBS"
    os.utime(record, (1e9, 1e9))
    with start_door(str(program), node, env, console=False) as door:
        caller = TelnetCaller(door)
        for seen, keys in EXAMPLES[name][1]:
            shown = caller.wait_for_text(seen, timeout=30) if isinstance(seen, str) else \
                caller.wait_until(seen, timeout=30)
            assert shown, f"{name}: waiting for {seen!r}\n" + caller.text()
            if keys is not None:
                caller.send(keys)
        assert door.wait(30) == 0, door.stderr()
    assert record.stat().st_mtime > 1e9, f"{name}: the caller's record was not written back"


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "headers":
        sys.exit("usage: installed_kit.py headers INCLUDE_DIR")
    problems = header_faults(sys.argv[2])
    for p in problems:
        print(p, file=sys.stderr)
    sys.exit(1 if problems else 0)
