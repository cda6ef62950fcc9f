"""scripts/check_layers.py on a small tree of its own: a clean tree passes, and each kind of
reach across the layers is reported, once, by the file and the line it is in."""
import pathlib
import subprocess
import sys

import pytest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"

CODE_MAP = "# Code map\n\nLayers of kit/, bottom to top: util, term, sysop, core, public.\n"

# A tree that keeps every rule: each folder includes its own and lower ones, in every form.
# Nothing here includes kit/term, so an include up from it reports that alone, no cycle.
CLEAN = {
    "base/ascii.h": "#pragma once\n#include <cstdint>\n",
    "platform/clock.h": '#pragma once\n#include "base/ascii.h"\nnamespace p { class Clock {}; }\n',
    "platform/telnet.h": "#pragma once\nstruct telnet_t;\n",  # another library's type
    "kit/util/edges.h": '#pragma once\n#include <platform/clock.h>\nnamespace p { class Clock; }\nstruct Edges {};\n',
    "kit/term/screen.hpp": '#pragma once\n#include "../util/edges.h"\nstruct TermState : Edges {};\n',
    "kit/term/screen.cpp": '#include "screen.hpp"\nstruct TermState;\n// #include "kit/core/door.h"\n',
    "kit/sysop/bar.h": '#pragma once\n#include "kit/util/edges.h"\n/* struct DoorState; */\n',
    "kit/core/door.h": '#pragma once\n#include "kit/sysop/bar.h"\nstruct DoorState : Edges {};\n',
    "kit/public/door.cpp": '#include <quiv/quiv.h>\n#include "kit/core/door.h"\n',
    "include/quiv/quiv.h": "#pragma once\n#include <string>\n#include <quiv/door.h>\n",
    "include/quiv/door.h": "#pragma once\nstruct DoorSession;\n",
    "door/main.cpp": '#include <quiv/quiv.h>\n#include "presentation.h"\n',
    "door/presentation.h": "#pragma once\n",
    "examples/game/game.cpp": '#include <quiv/quiv.h>\n#include "score.h"\n',
    "examples/game/score.h": "#pragma once\n",
    "tools/tool.cpp": '#include "kit/term/screen.hpp"\n#include "platform/clock.h"\n#include "tools/files.h"\n',
    "tools/files.h": "#pragma once\n",
}

# One violation of each kind: the file it is added to, its text, and the report.
VIOLATIONS = [
    ("relative include up", "kit/term/up.h", '#include "../sysop/bar.h"\n',
     "kit/term/up.h: includes ../sysop/bar.h, a higher layer (sysop over term); "
     "tell the layer above through DoorEvents (kit/util/door_events.h)"),
    ("angle include up", "kit/term/angle.cpp", "#include <kit/core/door.h>\n",
     "kit/term/angle.cpp: includes kit/core/door.h, a higher layer (core over term); "
     "tell the layer above through DoorEvents (kit/util/door_events.h)"),
    (".hpp including up", "kit/term/wide.hpp", '#include "kit/sysop/bar.h"\n',
     "kit/term/wide.hpp: includes kit/sysop/bar.h, a higher layer (sysop over term); "
     "tell the layer above through DoorEvents (kit/util/door_events.h)"),
    ("platform on the kit", "platform/kit_user.cpp", '#include "kit/util/edges.h"\n',
     "platform/kit_user.cpp: includes kit/util/edges.h, above its layer"),
    ("base on the platform", "base/up.h", "#include <platform/clock.h>\n",
     "base/up.h: includes platform/clock.h, above its layer"),
    ("door on the platform", "door/clock_user.cpp", '#include "platform/clock.h"\n',
     "door/clock_user.cpp: includes platform/clock.h; doors use <quiv/quiv.h> only"),
    ("door on the kit", "door/kit_user.cpp", "#include <kit/core/door.h>\n",
     "door/kit_user.cpp: includes kit/core/door.h; doors use <quiv/quiv.h> only"),
    ("example on another's file", "examples/other/x.cpp", '#include "../game/score.h"\n',
     "examples/other/x.cpp: includes ../game/score.h; doors use <quiv/quiv.h> only"),
    ("tool on the assembly", "tools/open.cpp", '#include "kit/core/door.h"\n',
     "tools/open.cpp: includes kit/core/door.h; a tool stands on base/, platform/ and the kit below its assembly"),
    ("kit on a program's file", "kit/util/door_text.h", '#include "door/presentation.h"\n',
     "kit/util/door_text.h: includes door/presentation.h, a program's own file"),
    ("kit below public on <quiv/...>", "kit/sysop/face.h", "#include <quiv/quiv.h>\n",
     "kit/sysop/face.h: includes <quiv/quiv.h>; only kit/public stands on the public layer"),
    ("public header on the kit", "include/quiv/inside.h", '#include "kit/core/door.h"\n',
     "include/quiv/inside.h: includes kit/core/door.h; a public header names only <quiv/...> and the standard library"),
    ("forward declaration up", "kit/term/hooks.h", "namespace q {\nstruct DoorState;\n}\n",
     "kit/term/hooks.h: declares struct DoorState, defined in kit/core/door.h, a higher layer; "
     "hand it what it uses or tell the layer above through an interface it owns"),
    ("folder outside the order", "kit/extra/x.h", "#pragma once\n",
     "kit/extra: not in the layer order of docs/code-map.md"),
]


def make_tree(root, files, pending=""):
    for rel, text in {"docs/code-map.md": CODE_MAP, "scripts/layers_pending.txt": pending, **files}.items():
        path = root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def run(root):
    done = subprocess.run([sys.executable, str(CHECKER), "--root", str(root)], capture_output=True, text=True)
    return done.returncode, done.stderr.splitlines()


def test_clean_tree_passes(tmp_path):
    make_tree(tmp_path, CLEAN)
    assert run(tmp_path) == (0, [])


@pytest.mark.parametrize("kind,file,text,report", VIOLATIONS, ids=[v[0] for v in VIOLATIONS])
def test_each_violation_is_reported_alone(tmp_path, kind, file, text, report):
    make_tree(tmp_path, {**CLEAN, file: text})
    assert run(tmp_path) == (1, [report])


def test_listed_violations_pass_and_a_gone_one_is_struck_off(tmp_path):
    listed = "".join(f"{file} {entry}  # owner\n" for file, entry in (
        ("kit/term/up.h", "../sysop/bar.h"), ("kit/term/hooks.h", "struct DoorState")))
    make_tree(tmp_path, {**CLEAN, "kit/term/up.h": VIOLATIONS[0][2], "kit/term/hooks.h": VIOLATIONS[-2][2]}, listed)
    assert run(tmp_path) == (0, [])
    (tmp_path / "kit/term/hooks.h").write_text("#pragma once\n")
    assert run(tmp_path) == (1, ["scripts/layers_pending.txt: kit/term/hooks.h struct DoorState is gone; strike it off"])


def test_a_cycle_is_named(tmp_path):
    # Written in the wrong order, the two folders' includes run both ways.
    make_tree(tmp_path, {**CLEAN, "kit/util/loop.h": '#include "kit/term/screen.hpp"\n',
                         "scripts/layers_pending.txt": "kit/util/loop.h kit/term/screen.hpp\n"})
    code, lines = run(tmp_path)
    assert (code, lines) == (1, ["kit/ folder cycle: term -> util -> term"])
