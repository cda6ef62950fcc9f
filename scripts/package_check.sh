#!/usr/bin/env bash
# A door author's own project (examples/door_project, the README's example door) builds on the
# kit both ways: taking in this checkout with add_subdirectory(), and with
# find_package(quiv CONFIG) after `cmake --install` of the kit's dev component into a
# temporary prefix, where pkg-config finds it too; and the door of docs/writing-a-door.md
# the same way, installed as the guide installs it. Argument: a configured and built build
# directory of this checkout (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
project=examples/door_project

echo "-- add_subdirectory() of the checkout"
cmake -S "$project" -B "$work/sub" -G Ninja -DQUIV_SOURCE_DIR="$PWD" >/dev/null
# Our warning flags stay in our own build.
if grep -q -e '-Werror' -e '-Wpedantic' "$work/sub/build.ninja"; then
  echo "the kit's warning flags leak into the door author's build" >&2
  exit 1
fi
cmake --build "$work/sub" -j "$jobs" >/dev/null
"$work/sub/my_door" --version

echo "-- find_package(quiv CONFIG) after cmake --install"
cmake --install "$build" --component dev --prefix "$work/prefix" >/dev/null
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

echo "-- pkg-config after cmake --install"
pcdir=$(dirname "$(find "$work/prefix" -name quiv.pc)")
# shellcheck disable=SC2046
c++ -std=c++20 -o "$work/pc_door" "$project/my_door.cpp" \
  $(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs quiv)
"$work/pc_door" --version
