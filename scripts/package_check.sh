#!/usr/bin/env bash
# The kit as door authors get it. Every example door, and the doors of the README and of
# docs/writing-a-door.md (tests/e2e/installed_kit.py's EXAMPLES), is copied out of the
# checkout, built on the dev component installed into a temporary prefix with only
# `pkg-config --cflags --libs quiv` (-I<prefix>/include, nothing of the checkout), and run
# once with a telnet caller (tests/e2e/installed_examples.py). The README's
# project (examples/door_project) builds with CMake too, taking in this checkout with
# add_subdirectory() and with find_package(quiv CONFIG) on the prefix; and the door of
# docs/writing-a-door.md, installed as the guide installs it. Argument: a configured and built
# build directory of this checkout (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
source scripts/jobs.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
project=examples/door_project

cmake --install "$build" --component dev --prefix "$work/prefix" >/dev/null

echo "-- every example on the installed kit, built with quiv.pc alone and run once"
QUIV_BUILD=$build QUIV_PREFIX=$work/prefix QUIVTOOL=$build/quivtool \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider -rs tests/e2e/installed_examples.py

echo "-- add_subdirectory() of the checkout"
cmake -S "$project" -B "$work/sub" -G Ninja -DQUIV_SOURCE_DIR="$PWD" >/dev/null
# Our warning flags stay in our own build.
if grep -q -e '-Werror' -e '-Wpedantic' "$work/sub/build.ninja"; then
  echo "the kit's warning flags leak into the door author's build" >&2
  exit 1
fi
# quiv::quiv gives the door the checkout's include/ and nothing of the kit's inside.
includes=$(awk '/^build CMakeFiles\/my_door.dir\/my_door.cpp.o/ {door = 1} door && /INCLUDES/ {print; exit}' \
  "$work/sub/build.ninja")
if [[ "$includes" != "  INCLUDES = -I$PWD/include" ]]; then
  echo "a door taking in the checkout gets more than its include/:$includes" >&2
  exit 1
fi
cmake --build "$work/sub" -j "$jobs" >/dev/null
"$work/sub/my_door" --version

echo "-- find_package(quiv CONFIG) after cmake --install"
cmake -S "$project" -B "$work/pkg" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/pkg" -j "$jobs" >/dev/null
"$work/pkg/my_door" --version

echo "-- docs/writing-a-door.md: its two files, as the guide writes them, built and installed"
python3 - "$work/guide" <<'PY'
import pathlib, re, sys
guide = pathlib.Path("docs/writing-a-door.md").read_text()
out = pathlib.Path(sys.argv[1])
out.mkdir()
blocks = re.findall(r"```(cmake|cpp)\n(.*?)```", guide, re.S)
assert [kind for kind, _ in blocks] == ["cmake", "cpp"], "the guide shows CMakeLists.txt, then mydoor.cpp"
(out / "CMakeLists.txt").write_text(blocks[0][1])
(out / "mydoor.cpp").write_text(blocks[1][1])
PY
cmake -S "$work/guide" -B "$work/guide-build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" >/dev/null
cmake --build "$work/guide-build" -j "$jobs" >/dev/null
cmake --install "$work/guide-build" --prefix "$work/bbs" >/dev/null
"$work/bbs/lib/mydoor/mydoor" --version
