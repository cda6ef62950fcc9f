#!/usr/bin/env python3
"""Doxygen input filter: the kit's headers comment in plain // lines, written for a reader of
the header; this turns them into Doxygen's own without touching the sources. A file's opening
comment becomes its @file text, a comment block over a declaration that declaration's, and a
comment after a member on its line that member's. Comments inside function bodies are left."""
import re
import sys

lines = open(sys.argv[1], encoding="latin-1").read().split("\n")
out, i = [], 0
# The opening comment, up to the first line that is not one.
head = []
while i < len(lines) and lines[i].startswith("//"):
    head.append(lines[i][2:].strip())
    i += 1
if head:
    out.append("/** @file")
    out.extend(" * " + h for h in head)
    out.append(" */")
depth = 0
for line in lines[i:]:
    stripped = line.lstrip()
    if depth <= 2 and stripped.startswith("//") and not stripped.startswith("///"):
        line = line[: len(line) - len(stripped)] + "///" + stripped[2:]
    elif depth <= 2:
        line = re.sub(r"([;,{]\s*)//(?!/)\s?", r"\1///< ", line)
    # A namespace and a class are a level each: what is deeper is a function's body.
    depth += line.count("{") - line.count("}")
    out.append(line)
sys.stdout.write("\n".join(out))
