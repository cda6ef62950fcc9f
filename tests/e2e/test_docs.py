"""The set-up text says the same everywhere: the README's table, `velto --help` and velto(1)
list the same environment variables, once each, with every kind of QUIV_COM<n> link; the README's
command lines are velto(1)'s examples too; every quivtool option is in quivtool(1); both man
pages are free of roff warnings."""
import re
import shutil
import subprocess

import pytest

from conftest import ROOT

README = (ROOT / "README.md").read_text()
MAN = ROOT / "docs" / "man"


def table_after(header):
    """The rows of the Markdown table under the header row given, as lists of cells."""
    lines = README.splitlines()
    at = next(i for i, line in enumerate(lines) if line.startswith(header))
    rows = []
    for line in lines[at + 2:]:
        if not line.startswith("|"):
            break
        rows.append([cell.strip() for cell in line.strip("|").split("|")])
    return rows


def readme_variables():
    names = set()
    for cells in table_after("| variable | meaning |"):
        names.update(re.findall(r"`([A-Z][A-Z0-9_]*(?:<[a-zA-Z]>)?)`", cells[0]))
    return names


def link_kinds():
    """serial, fd, rawfd, stdio, listen, connect: the first word of each value in the table."""
    return {re.match(r"`([a-z]+)", cells[0]).group(1) for cells in table_after("| value | the caller is on |")}


def man_text(page):
    """The page's text with the roff markup that can split a name taken out."""
    text = (MAN / page).read_text()
    text = re.sub(r"\\f[BIRP]", "", text)
    text = text.replace("\\-", "-").replace("\\e", "\\").replace("\\(em", "-").replace("\\&", "")
    lines = []
    for line in text.splitlines():
        if line.startswith((".B ", ".I ", ".BR ", ".RB ", ".BI ", ".IB ", ".IR ", ".RI ", ".TP", ".SH ", ".SS ")):
            # Alternating-font macros join their words; plain ones keep the spaces.
            macro, _, rest = line.partition(" ")
            words = re.findall(r'"([^"]*)"|(\S+)', rest)
            parts = [a or b for a, b in words]
            line = ("" if macro in (".BR", ".RB", ".BI", ".IB", ".IR", ".RI") else " ").join(parts) \
                if macro not in (".B", ".I") else " ".join(parts)
        elif line.startswith("."):
            continue
        lines.append(line)
    return " ".join(" ".join(lines).split())


def test_readme_variables_are_all_in_the_help_and_the_man_page(velto):
    names = readme_variables()
    assert {"RA", "QUIV_COM<n>", "QUIV_CONSOLE", "QUIV_MONITOR", "QUIV_DRIVE_<L>", "COMSPEC",
            "SHELL"} <= names, names
    help_text = subprocess.run([velto, "--help"], capture_output=True, timeout=10, check=True).stdout.decode()
    man = man_text("velto.1")
    assert sorted(n for n in names if n not in help_text) == []
    assert sorted(n for n in names if n not in man) == []
    kinds = link_kinds()
    assert kinds == {"serial", "fd", "rawfd", "stdio", "listen", "connect"}
    assert sorted(k for k in kinds if k not in help_text) == []
    assert sorted(k for k in kinds if f"{k}:" not in man and k != "stdio") == []


def help_variables(help_text):
    """The names that start the entries of --help's Environment section, as written."""
    section = help_text.split("\nEnvironment:\n", 1)[1].split("\nExit codes:", 1)[0]
    names = []
    for line in section.splitlines():
        m = re.match(r"  (\S.*?)(?:\s{2,}|$)", line)
        if m:
            names += [n.strip() for n in m.group(1).split(",")]
    return names


def man_variables():
    """The names of the entries (.TP) of velto(1)'s ENVIRONMENT section."""
    text = (MAN / "velto.1").read_text()
    section = text.split("\n.SH ENVIRONMENT\n", 1)[1].split("\n.SH ", 1)[0]
    names = []
    for entry in re.findall(r"^\.TP\n(.*)$", section, re.M):
        words = re.findall(r'"([^"]*)"|(\S+)', entry.partition(" ")[2])
        names += [n.strip() for a, b in words for n in (a or b).split(",") if n.strip()]
    return names


def test_readme_help_and_man_page_list_the_same_variables_once_each(velto):
    readme = []
    for cells in table_after("| variable | meaning |"):
        readme += re.findall(r"`([A-Z][A-Z0-9_]*(?:<[a-zA-Z]>)?)`", cells[0])
    help_text = subprocess.run([velto, "--help"], capture_output=True, timeout=10, check=True).stdout.decode()
    lists = {"README": readme, "--help": help_variables(help_text), "velto(1)": man_variables()}
    for where, names in lists.items():
        assert sorted(n for n in set(names) if names.count(n) > 1) == [], where
    assert {where: sorted(names) for where, names in lists.items()} == {where: sorted(readme) for where in lists}


def test_readme_command_lines_are_the_man_page_examples():
    commands = set()
    for line in README.splitlines():
        code = line[4:].split("  #")[0].strip() if line.startswith("    ") else ""
        if code.startswith(("velto ", "cmake --install build --prefix /opt/bbs ", "apt install ")):
            if "--component" not in code:
                commands.add(code)
    for cells in table_after("| the host... | its door command line | the caller's link |"):
        commands.update(re.findall(r"`([^`]*velto [^`]*)`", cells[1]))
    for cells in table_after("| the host's door style | command | arguments |"):
        commands.add(cells[1].strip("`") + " " + cells[2].strip("`"))
    man = man_text("velto.1")
    assert len(commands) >= 8, commands
    missing = [c for c in sorted(commands)
               if " ".join(c.split()) not in man and
               " ".join(c.split()).replace("/usr/bin/env ", "command /usr/bin/env, arguments ") not in man]
    assert missing == []


def test_every_quivtool_option_is_in_its_man_page(quivtool):
    usage = subprocess.run([quivtool], capture_output=True, timeout=10).stderr.decode()
    words = set(re.findall(r"--[a-z][a-z-]*", usage)) | set(re.findall(r"^  quivtool ([a-z-]+)", usage, re.M))
    assert {"--port", "sample-node", "monitor", "nodes"} <= words, words
    man = man_text("quivtool.1")
    assert sorted(w for w in words if w not in man) == []


@pytest.mark.parametrize("page", ["velto.1", "quivtool.1"])
def test_man_page_has_no_roff_warnings(page):
    groff = shutil.which("groff")
    if not groff:
        pytest.skip("groff not installed")
    r = subprocess.run([groff, "-man", "-ww", "-z", str(MAN / page)], capture_output=True, timeout=30)
    assert (r.returncode, r.stderr.decode()) == (0, "")


def test_the_two_commands_are_two_and_every_build_script_takes_jobs():
    section = README.split("## The two commands", 1)[1].split("\n## ", 1)[0]
    commands = [line.split("#")[0].strip() for line in section.splitlines() if line.startswith("    ")]
    assert commands == ["./scripts/demo.sh", "./scripts/test.sh"]
    assert "JOBS=" in section
    # One rule for the job count: scripts/jobs.sh; no script builds on a count of its own.
    for script in sorted((ROOT / "scripts").glob("*.sh")):
        text = script.read_text()
        if script.name == "jobs.sh" or not re.search(r"(cmake --build|ctest)\b", text):
            continue
        assert "source scripts/jobs.sh" in text, script.name
        assert not re.search(r"nproc|-j *\"?[0-9$]*\{", text), script.name
        for line in re.findall(r"(?:cmake --build|ctest) .*", text):
            assert " -j " not in line or '-j "$jobs"' in line, (script.name, line)
