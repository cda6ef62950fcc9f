#!/usr/bin/env python3
"""Fails when a part of the kit uses code of a part it does not link.

A static library links nothing by itself, and a part that reaches for another reaches it
through whatever its listed parts bring along; so this looks at the symbols. Argument: the
build's quiv_parts.tsv (cmake/QuivParts.cmake writes it): a line per part, its name, its
archive, its folder and the libraries it links. A part may use its own code, its folder's
pure cores (quiv_<folder>_pure), and the parts it lists with their pure cores; a pure core
only itself and the pure cores it lists. A part may not list a part above it in the layer
order of docs/code-map.md (the way a call up goes is an event or a callback the door's
assembly sets, not a link).

With --unused it also names each listed part that a part uses neither the code nor the
headers of (a link left behind by a change; not a fault, so it does not fail).
"""
import argparse
import collections
import pathlib
import re
import subprocess
import sys

parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
parser.add_argument("parts", type=pathlib.Path, help="the build's quiv_parts.tsv")
parser.add_argument("--unused", action="store_true", help="also name links a part does not use")
parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent)
args = parser.parse_args()
root = args.root
layers = re.search(r"Layers of kit/, bottom to top: ([a-z, ]+)\.",
                   (root / "docs/code-map.md").read_text()).group(1).split(", ")
rank = {"platform": -1, **{folder: i for i, folder in enumerate(layers)}}


def folder_of(part):
    return re.sub(r"_pure$", "", part.removeprefix("quiv_"))


parts = {}
for line in args.parts.read_text().splitlines():
    name, archive, folder, links = (line.split("\t") + [""])[:4]
    parts[name] = {"archive": archive, "dir": folder,
                   "links": links.split()}


def symbols(archive, *flags):
    """(member, symbol, type) for each global symbol of an archive, names mangled."""
    out = subprocess.run(["nm", "-A", "-g", *flags, archive], capture_output=True, text=True,
                         check=True).stdout
    for row in out.splitlines():
        member, _, rest = row.removeprefix(archive + ":").partition(":")
        bits = rest.split()
        if len(bits) >= 2:
            yield member, bits[-1], bits[-2]


# Where each symbol is defined for good: weak and common definitions (inline functions,
# templates, vtables without a key function) are made again by every user.
defined = collections.defaultdict(list)
for name, part in parts.items():
    for member, sym, kind in symbols(part["archive"], "--defined-only"):
        if kind not in "VWvwu":
            defined[sym].append((name, member))


def allowed(name):
    ok = {name}
    if not name.endswith("_pure"):
        ok.add(name + "_pure")
    for link in parts[name]["links"]:
        if link in parts:
            ok.add(link)
            if not name.endswith("_pure") and not link.endswith("_pure"):
                ok.add(link + "_pure")
    return ok


def demangle(names):
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True,
                         check=True).stdout
    return out.splitlines()


def includes(name):
    """The folders whose headers the files of a part's folder name."""
    seen = set()
    for path in (root / parts[name]["dir"]).glob("*.[hc]*"):
        for m in re.finditer(r'#include\s*[<"](kit/([a-z]+)/|platform/)', path.read_text()):
            seen.add(m.group(2) or "platform")
    return seen


faults = []
used = collections.defaultdict(set)
for name, part in parts.items():
    for link in part["links"]:
        if link in parts and rank[folder_of(link)] > rank[folder_of(name)]:
            faults.append(f"{name} links {link}, a part above it: "
                          "what has to go up goes through an event or a callback")
        if name.endswith("_pure") and link in parts and not link.endswith("_pure"):
            faults.append(f"{name} links {link}: a pure core links pure cores only")
    ok = allowed(name)
    uses = collections.defaultdict(set)
    for member, sym, _ in symbols(part["archive"], "--undefined-only"):
        owners = defined.get(sym, [])
        for owner in owners:
            used[name].add(re.sub(r"_pure$", "", owner[0]))
        if owners and not any(owner[0] in ok for owner in owners):
            uses[(member, owners[0])].add(sym)
    for (member, (owner, their_member)), syms in sorted(uses.items()):
        source = f"{part['dir']}/{member.removesuffix('.o')}"
        shown = demangle(sorted(syms)[:3])
        more = f" and {len(syms) - 3} more" if len(syms) > 3 else ""
        faults.append(f"{source} uses {owner}'s {'; '.join(shown)}{more} "
                      f"({parts[owner]['dir']}/{their_member.removesuffix('.o')}), "
                      f"which {name} does not link: add it to {name}'s "
                      f"target_link_libraries in {part['dir']}/CMakeLists.txt, or stop using it")

if args.unused:
    for name, part in parts.items():
        folders = includes(name)
        for link in part["links"]:
            # A part's own pure cores are its folder's: never left behind.
            if link in parts and link != name + "_pure" \
                    and link.removesuffix("_pure") not in used[name] \
                    and folder_of(link) not in folders:
                print(f"{name} lists {link} and uses none of its code or headers")

for fault in faults:
    print(fault, file=sys.stderr)
sys.exit(1 if faults else 0)
