"""Every example door, and the doors of the README and the guide, built as a door author builds
it, on the installed kit alone: a copy out of the checkout, compiled with `pkg-config --cflags --libs quiv` (only <prefix>/include on the
include path), then one call through it with a telnet caller, ending with the caller's record
written back. Run by scripts/package_check.sh (not by ctest: it compiles every example):

    QUIV_BUILD=build [QUIV_PREFIX=prefix] python3 -m pytest tests/e2e/installed_examples.py

QUIV_PREFIX is a dev-component install to build on; without it the build is installed into a
temporary prefix first."""
import os
import pathlib
import subprocess

import pytest

import installed_kit as kit
from conftest import ROOT


@pytest.fixture(scope="session")
def prefix(tmp_path_factory):
    given = os.environ.get("QUIV_PREFIX")
    if given:
        return pathlib.Path(given)
    prefix = tmp_path_factory.mktemp("prefix")
    kit.install_dev(os.environ.get("QUIV_BUILD") or ROOT / "build", prefix)
    return prefix


@pytest.fixture(scope="session")
def built(prefix, tmp_path_factory):
    """Every example, compiled side by side: name -> (program, the compiler's exit code and
    what it said)."""
    out = tmp_path_factory.mktemp("examples")
    jobs = {}
    for name in sorted(kit.EXAMPLES):
        where = out / name
        command = kit.build_command(name, prefix, where, kit.sanitizer_flags(os.environ.get("QUIV_BUILD", "")))
        jobs[name] = (where / name, subprocess.Popen(command, cwd=where, stdout=subprocess.PIPE,
                                                     stderr=subprocess.STDOUT))
    built = {}
    for name, (program, proc) in jobs.items():
        said = proc.communicate(timeout=300)[0].decode(errors="replace")
        built[name] = (program, proc.returncode, said)
    return built


def test_quiv_pc_names_only_the_prefix_include_directory(prefix):
    cflags, libs = kit.pc_flags(prefix)
    includes = [os.path.normpath(f) for f in cflags if not f.startswith("-D")]
    assert includes == [f"-I{prefix.resolve()}/include"]
    assert "-lquiv" in libs


@pytest.mark.parametrize("name", sorted(kit.EXAMPLES))
def test_example_builds_on_the_installed_kit_and_runs(name, built, quivtool, tmp_path):
    program, code, output = built[name]
    assert code == 0, output
    node = tmp_path / "node"
    kit.run_example(name, program, quivtool, node)
