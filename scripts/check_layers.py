#!/usr/bin/env python3
"""Fails on any include against the layer order and on any cycle between kit/ folders.

The order is the one docs/code-map.md writes down ("Layers of kit/, bottom to top: ...");
base/ is below everything, platform/ below kit/. A kit/ file may include its own folder and
lower ones. The includes still to be taken out of the way are listed, one "file header" pair
a line, in scripts/layers_pending.txt; the list only shrinks: a listed include that is gone
fails too, so that it is struck off. The public headers (include/quiv/) name only the
standard library and each other; door/ and examples/ include none of the kit's own headers,
and of kit/ only kit/public includes the public ones.
"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
code_map = (root / "docs/code-map.md").read_text()
match = re.search(r"Layers of kit/, bottom to top: ([a-z, ]+)\.", code_map)
if not match:
    sys.exit("docs/code-map.md: no line 'Layers of kit/, bottom to top: ...'")
order = [f.strip() for f in match.group(1).split(",")]
rank = {f: i for i, f in enumerate(order)}
pending = set()
for line in (root / "scripts/layers_pending.txt").read_text().splitlines():
    if line.strip() and not line.startswith("#"):
        file, header = line.split()
        pending.add((file, header))

include = re.compile(r'^\s*#\s*include\s+"((base|platform|kit)/[^"]+)"', re.M)
errors, seen, edges = [], set(), {}
folders = sorted(p.name for p in (root / "kit").iterdir() if p.is_dir())
for folder in folders:
    if folder not in rank:
        errors.append(f"kit/{folder}: not in the layer order of docs/code-map.md")
for top in ("base", "platform", "kit"):
    for path in sorted((root / top).rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        file = path.relative_to(root).as_posix()
        own = file.split("/")[1] if top == "kit" else None
        for header, area in include.findall(path.read_text()):
            if (file, header) in pending:
                seen.add((file, header))
                continue
            if top == "base" and area != "base" or top == "platform" and area == "kit":
                errors.append(f"{file}: includes {header}, above its layer")
            elif top == "kit" and area == "kit":
                other = header.split("/")[1]
                if other != own and own in rank and other in rank:
                    edges.setdefault(own, set()).add(other)
                    if rank[other] > rank[own]:
                        errors.append(f"{file}: includes {header}, a higher layer ({other} over {own}); "
                                      "tell the layer above through DoorEvents (kit/util/door_events.h)")
# The public layer: its headers (include/quiv/) name only the standard library and each other,
# and the door program and the examples are written on them alone, as a door author's are.
public_include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
for path in sorted((root / "include").rglob("*.h")):
    file = path.relative_to(root).as_posix()
    for quote, header in public_include.findall(path.read_text()):
        if quote == '"' or ("/" in header and not header.startswith("quiv/")) or header.endswith(".h") and not header.startswith("quiv/"):
            errors.append(f"{file}: includes {header}; a public header names only <quiv/...> and the standard library")
for top in ("door", "examples"):
    for path in sorted((root / top).rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        file = path.relative_to(root).as_posix()
        for header, area in include.findall(path.read_text()):
            errors.append(f"{file}: includes {header}; doors use <quiv/quiv.h> only")
for path in sorted((root / "kit").rglob("*")):
    if path.suffix in (".h", ".cpp") and path.relative_to(root).parts[1] != "public":
        for quote, header in public_include.findall(path.read_text()):
            if header.startswith("quiv/"):
                errors.append(f"{path.relative_to(root).as_posix()}: includes <{header}>; only kit/public stands on the public layer")
for file, header in sorted(pending - seen):
    errors.append(f"scripts/layers_pending.txt: {file} no longer includes {header}; strike it off")

# With the order kept there can be no cycle; this also names one if the order is mistaken.
def cycle_from(start, node, path):
    for nxt in sorted(edges.get(node, ())):
        if nxt == start:
            return path + [nxt]
        if nxt not in path:
            found = cycle_from(start, nxt, path + [nxt])
            if found:
                return found
    return None
for folder in folders:
    loop = cycle_from(folder, folder, [folder])
    if loop:
        errors.append("kit/ folder cycle: " + " -> ".join(loop))
        break

for e in errors:
    print(e, file=sys.stderr)
if errors:
    sys.exit(1)
print(f"layers kept: {', '.join(order)} ({len(pending)} includes still pending)")
