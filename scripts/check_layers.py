#!/usr/bin/env python3
"""Fails on any include or forward declaration against the layer order and on any cycle
between kit/ folders.

    check_layers.py [--root DIR]

The order is the one docs/code-map.md writes down ("Layers of kit/, bottom to top: ...");
base/ is below everything, platform/ below kit/. A kit/ file may include its own folder and
lower ones. Every include counts however it is written: "kit/x/y.h", <kit/x/y.h>, or relative
to the file ("../sysop/x.h", "y.h"); .h, .hpp, .hh and the sources alike. A forward declaration
(`struct DoorState;`) of a type defined only in a higher layer reaches up as an include does.
The public headers (include/quiv/) name only the standard library and each other; door/ and
examples/ are written on <quiv/...> alone, as a door author's are (and their own folder's
files); tools/ are programs beside the door: base/, platform/ and the kit below its assembly
(kit/core, kit/public), never door/. Of kit/ only kit/public includes the public headers.

What still runs against the order is listed in scripts/layers_pending.txt, one a line:
"FILE HEADER" for an include, "FILE struct NAME" for a forward declaration, then "# owner".
The list only shrinks: a listed one that is gone fails too, so that it is struck off.
"""
import argparse
import pathlib
import re
import sys

SOURCES = (".h", ".hpp", ".hh", ".cpp", ".cc", ".cxx", ".ipp")
# The door's assembly: a tool has no door, so it stands below these.
ASSEMBLY = ("core", "public")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
# `struct X;` at the start of a line or after a brace or semicolon (not `friend class X;`).
DECLARATION = re.compile(r"(?:^|[;{}])\s*(?:template\s*<[^;{}]*>\s*)?(struct|class|union|enum(?:\s+class|\s+struct)?)"
                         r"\s+(\w+)\s*(?::\s*[\w:\s]+)?;", re.M)
DEFINITION = re.compile(r"\b(?:struct|class|union|enum(?:\s+class|\s+struct)?)\s+(?:alignas\([^)]*\)\s*)?"
                        r"(?:\[\[[^\]]*\]\]\s*)?(\w+)\s*(?:final\s*)?(?::[^;{()]*)?\{")


def source_files(root, top):
    base = root / top
    if not base.is_dir():
        return []
    return [p for p in sorted(base.rglob("*")) if p.is_file() and p.suffix in SOURCES]


class Tree:
    def __init__(self, root):
        self.root = root
        code_map = (root / "docs/code-map.md").read_text()
        match = re.search(r"Layers of kit/, bottom to top: ([a-z, ]+)\.", code_map)
        if not match:
            sys.exit("docs/code-map.md: no line 'Layers of kit/, bottom to top: ...'")
        self.order = [f.strip() for f in match.group(1).split(",")]
        self.kit_rank = {f: i for i, f in enumerate(self.order)}
        self.texts = {}

    def text(self, path):
        if path not in self.texts:
            self.texts[path] = COMMENT.sub(lambda m: "\n" * m.group(0).count("\n"), path.read_text(errors="replace"))
        return self.texts[path]

    def area(self, rel):
        """(area, folder) of a path inside the tree: ("kit", "term"), ("base", None) ..."""
        parts = rel.split("/")
        if parts[0] == "kit" and len(parts) > 2:
            return "kit", parts[1]
        if parts[0] == "include" and len(parts) > 1 and parts[1] == "quiv":
            return "public", None
        return parts[0], None

    def rank(self, rel):
        """A place in one order over everything the layers know: base, platform, the kit's
        folders, the public headers beside kit/public; None for the rest."""
        area, folder = self.area(rel)
        top = len(self.order) + 2
        if area == "base":
            return 0
        if area == "platform":
            return 1
        if area == "kit":
            return 2 + self.kit_rank[folder] if folder in self.kit_rank else None
        if area == "public":
            return 2 + self.kit_rank.get("public", top)
        return None

    def resolve(self, path, quote, header):
        """The tree's file an include names, as the compiler finds it (the including file's
        folder first for quotes, then the tree's root and include/), or None: a system header."""
        candidates = []
        if quote == '"':
            candidates.append(path.parent / header)
        candidates += [self.root / header, self.root / "include" / header]
        for c in candidates:
            c = pathlib.Path(*self.normal(c.parts))
            if c.is_file() and self.root in c.parents:
                return c.relative_to(self.root).as_posix()
        # A header named from the tree's own areas but not there (yet) still counts by its name.
        first = header.split("/")[0]
        if first in ("base", "platform", "kit", "door", "tools", "examples"):
            return header
        if header.startswith("quiv/"):
            return "include/" + header
        return None

    @staticmethod
    def normal(parts):
        out = []
        for p in parts:
            if p == "..":
                if out:
                    out.pop()
            elif p != ".":
                out.append(p)
        return out


def check(root):
    tree = Tree(root)
    errors, edges = [], {}
    pending, seen = {}, set()
    for line in (root / "scripts/layers_pending.txt").read_text().splitlines():
        entry = line.split("#", 1)[0].split()
        if entry:
            pending[tuple(entry)] = line

    def report(key, message):
        if key in pending:
            seen.add(key)
        else:
            errors.append(message)

    folders = sorted(p.name for p in (root / "kit").iterdir() if p.is_dir()) if (root / "kit").is_dir() else []
    for folder in folders:
        if folder not in tree.kit_rank:
            errors.append(f"kit/{folder}: not in the layer order of docs/code-map.md")

    # Where each type is defined, for the forward declarations.
    defined = {}
    for top in ("base", "platform", "kit", "include"):
        for path in source_files(root, top):
            rel = path.relative_to(root).as_posix()
            for name in DEFINITION.findall(tree.text(path)):
                defined.setdefault(name, set()).add(rel)

    for top in ("base", "platform", "kit", "include", "door", "examples", "tools"):
        for path in source_files(root, top):
            file = path.relative_to(root).as_posix()
            area, own = tree.area(file)
            mine = tree.rank(file)
            for quote, header in INCLUDE.findall(tree.text(path)):
                key = (file, header)
                if area == "public":
                    if quote == '"' or not header.startswith("quiv/") and ("/" in header or header.endswith(".h")):
                        report(key, f"{file}: includes {header}; a public header names only <quiv/...> and the standard library")
                    continue
                target = tree.resolve(path, quote, header)
                if target is None:
                    continue
                to_area, to_folder = tree.area(target)
                theirs = tree.rank(target)
                if area in ("door", "examples"):
                    home = pathlib.PurePosixPath(file).parent.as_posix() + "/"
                    if to_area == "public":
                        continue
                    if not target.startswith(home):
                        report(key, f"{file}: includes {header}; doors use <quiv/quiv.h> only")
                elif area == "tools":
                    if to_area in ("door", "examples") or to_area == "kit" and to_folder in ASSEMBLY:
                        report(key, f"{file}: includes {header}; a tool stands on base/, platform/ and the kit "
                                    "below its assembly")
                elif to_area in ("door", "examples", "tools"):
                    report(key, f"{file}: includes {header}, a program's own file")
                elif to_area == "public":
                    if not (area == "kit" and own == "public"):
                        report(key, f"{file}: includes <{header}>; only kit/public stands on the public layer")
                elif theirs is not None and mine is not None:
                    if area == "kit" and to_area == "kit" and to_folder != own:
                        edges.setdefault(own, set()).add(to_folder)
                    if theirs > mine:
                        hint = ("; tell the layer above through DoorEvents (kit/util/door_events.h)"
                                if area == "kit" else "")
                        what = f"a higher layer ({to_folder} over {own})" if area == "kit" and to_area == "kit" \
                            else "above its layer"
                        report(key, f"{file}: includes {header}, {what}{hint}")
            if mine is None:
                continue
            for kind, name in DECLARATION.findall(tree.text(path)):
                homes = defined.get(name)
                if not homes:
                    continue  # a type of another library (telnet_t)
                ranks = [tree.rank(h) for h in homes]
                if any(r is not None and r <= mine for r in ranks):
                    continue
                above = sorted(homes)[0]
                report((file, kind.split()[0], name),
                       f"{file}: declares {kind.split()[0]} {name}, defined in {above}, a higher layer; "
                       "hand it what it uses or tell the layer above through an interface it owns")

    for key in sorted(set(pending) - seen):
        errors.append(f"scripts/layers_pending.txt: {pending[key].split('#')[0].strip()} is gone; strike it off")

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
    return tree, errors, len(pending)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent)
    args = parser.parse_args()
    tree, errors, pending = check(args.root.resolve())
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        sys.exit(1)
    print(f"layers kept: {', '.join(tree.order)} ({pending} still pending)")


if __name__ == "__main__":
    main()
