"""scripts/check_part_links.py on archives of its own: three parts (util with its pure cores,
term, core) built from one small file each; a part that uses code of a part it does not list
is reported by the file, the symbol and the part, even when a listed part brings that part
along, and so is a link up the layers or a pure core on a part."""
import pathlib
import shutil
import subprocess
import sys

import pytest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_part_links.py"
CXX = shutil.which("c++") or shutil.which("g++") or shutil.which("clang++")

CODE_MAP = "# Code map\n\nLayers of kit/, bottom to top: util, term, core.\n"

# part: (folder, file, text)
SOURCES = {
    "quiv_util_pure": ("kit/util", "strings.cpp", "int Trim(int v) { return v; }\n"),
    "quiv_util": ("kit/util", "idle.cpp", "int IdleWait() { return 1; }\n"),
    "quiv_term_pure": ("kit/term", "cells.cpp", "int Cell() { return 0; }\n"),
    "quiv_term": ("kit/term", "screen.cpp",
                  "int Trim(int); int IdleWait();\nint Draw() { return Trim(IdleWait()); }\n"),
    "quiv_core": ("kit/core", "door.cpp",
                  '#include "kit/term/screen.h"\n'
                  "int Draw(); int IdleWait();\nint Run() { return Draw() + IdleWait(); }\n"),
}

CLEAN = {
    "quiv_util_pure": "",
    "quiv_util": "quiv_util_pure",
    "quiv_term_pure": "",
    "quiv_term": "quiv_term_pure quiv_util",
    "quiv_core": "quiv_term quiv_util",
}


@pytest.fixture(scope="module")
def tree(tmp_path_factory):
    if not CXX:
        pytest.skip("no C++ compiler")
    root = tmp_path_factory.mktemp("parts")
    (root / "docs").mkdir()
    (root / "docs/code-map.md").write_text(CODE_MAP)
    (root / "kit/term").mkdir(parents=True)
    (root / "kit/term/screen.h").write_text("#pragma once\n")
    archives = {}
    for part, (folder, name, text) in SOURCES.items():
        src = root / folder / name
        src.parent.mkdir(parents=True, exist_ok=True)
        src.write_text(text)
        obj = root / "objects" / part / (name + ".o")
        obj.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run([CXX, "-c", "-I", str(root), str(src), "-o", str(obj)], check=True)
        archive = root / "objects" / f"lib{part}.a"
        subprocess.run(["ar", "qc", str(archive), str(obj)], check=True)
        archives[part] = archive
    return root, archives


def check(tree, links, *flags):
    root, archives = tree
    table = root / "parts.tsv"
    table.write_text("".join(f"{part}\t{archives[part]}\t{SOURCES[part][0]}\t{links[part]}\n"
                             for part in SOURCES))
    return subprocess.run([sys.executable, str(CHECKER), str(table), "--root", str(root), *flags],
                          capture_output=True, text=True)


def test_parts_that_link_what_they_use_pass(tree):
    done = check(tree, CLEAN)
    assert (done.returncode, done.stderr, done.stdout) == (0, "", "")


@pytest.mark.parametrize("part, links, reports", [
    ("quiv_term", "", [
        "kit/term/screen.cpp uses quiv_util's IdleWait() (kit/util/idle.cpp), which quiv_term "
        "does not link: add it to quiv_term's target_link_libraries in kit/term/CMakeLists.txt, "
        "or stop using it",
        "kit/term/screen.cpp uses quiv_util_pure's Trim(int) (kit/util/strings.cpp), which "
        "quiv_term does not link: add it to quiv_term's target_link_libraries in "
        "kit/term/CMakeLists.txt, or stop using it"]),
    # term brings util along, but core calls util itself.
    ("quiv_core", "quiv_term", [
        "kit/core/door.cpp uses quiv_util's IdleWait() (kit/util/idle.cpp), which quiv_core "
        "does not link: add it to quiv_core's target_link_libraries in kit/core/CMakeLists.txt, "
        "or stop using it"]),
    ("quiv_util", "quiv_util_pure quiv_term", [
        "quiv_util links quiv_term, a part above it: what has to go up goes through an event "
        "or a callback"]),
    ("quiv_util_pure", "quiv_util", [
        "quiv_util_pure links quiv_util: a pure core links pure cores only"]),
], ids=["unlisted", "through another part", "up the layers", "pure on a part"])
def test_each_fault_is_reported_by_its_file_and_symbol(tree, part, links, reports):
    done = check(tree, {**CLEAN, part: links})
    assert done.returncode == 1
    assert done.stderr.splitlines() == reports


def test_unused_links_are_named_without_failing(tree):
    root, _ = tree
    links = {**CLEAN, "quiv_term_pure": "quiv_util_pure"}
    done = check(tree, links, "--unused")
    assert (done.returncode, done.stderr) == (0, "")
    assert done.stdout == "quiv_term_pure lists quiv_util_pure and uses none of its code or headers\n"
    # A link for the types a header shows is a use.
    header = root / "kit/term/screen.h"
    header.write_text('#pragma once\n#include "kit/util/strings.h"\n')
    try:
        done = check(tree, links, "--unused")
    finally:
        header.write_text("#pragma once\n")
    assert (done.returncode, done.stdout) == (0, "")
