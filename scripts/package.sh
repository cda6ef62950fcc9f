#!/usr/bin/env bash
# Builds the Debian packages in build-package/packages: velto (the door, its display files,
# quivtool, the man pages, the example doors in /usr/lib/velto/examples, /usr/share/doc/velto)
# and libquiv-dev (the kit's public headers, static library, reference, the guide and the
# examples' sources).
#   ./scripts/package.sh           build them
#   ./scripts/package.sh --check   build them, then install velto into a scratch root with
#                                  dpkg --root, run the installed door there, and check that
#                                  its declared dependencies hold every library it loads;
#                                  unpack libquiv-dev there, check what it holds, and build
#                                  every example door on it alone and run each once, and its
#                                  installed door_project where it lies
# Install one with: apt install ./build-package/packages/velto_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
source scripts/jobs.sh
check=0
[[ "${1:-}" == "--check" ]] && check=1
build=build-package
out=$build/packages
# Its own build directory, so packaging never races the tests' or the demo's build; the
# prefix is /usr at configure time so the libraries get Debian's multiarch directory.
# It builds everything the packages install (tests and benchmarks are off), so a new
# installed program is never missing from them.
# The kit's reference is built too (QUIV_DOCS): libquiv-dev holds its HTML.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUIV_TESTS=OFF -DQUIV_BENCH=OFF -DQUIV_DOCS=ON >/dev/null
log=$build/package.log
if ! { cmake --build "$build" -j "$jobs" &&
       rm -rf "$out" && (cd "$build" && cpack --config CPackConfig.cmake -B packages); } >"$log" 2>&1; then
  tail -40 "$log" >&2
  exit 1
fi
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb
((check)) || exit 0

deb=$(ls "$out"/velto_*.deb)
dev=$(ls "$out"/libquiv-dev_*.deb)
root=$(mktemp -d "${TMPDIR:-/tmp}/velto-root.XXXXXX")
trap 'rm -rf "$root"' EXIT
# A scratch root with an empty package database; the dependencies are checked below, against
# what the door really loads, since this root has none of them installed.
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --log=/dev/null -i "$deb" >/dev/null 2>&1 ||
  { echo "dpkg could not install $deb" >&2; exit 1; }
version=$("$root/usr/bin/velto" --version)
echo "installed: $version"
[[ "$version" == "velto, a door on the QUIV "* ]] || { echo "unexpected --version: $version" >&2; exit 1; }
# Exactly these files: the example doors beside the door, none of them in /usr/bin.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' | sort)
want=$(sort <<'FILES'
usr/bin/quivtool
usr/bin/velto
usr/lib/velto/velto
usr/lib/velto/velto.chk
usr/lib/velto/velto.sav
usr/lib/velto/velto.t2b
usr/lib/velto/examples/GUESS.ANS
usr/lib/velto/examples/GUESS.ASC
usr/lib/velto/examples/guess_door
usr/lib/velto/examples/oneliners_door
usr/lib/velto/examples/voting_door
usr/share/doc/velto/README.md.gz
usr/share/doc/velto/changelog.gz
usr/share/doc/velto/copyright
usr/share/man/man1/quivtool.1.gz
usr/share/man/man1/velto.1.gz
FILES
)
[[ "$files" == "$want" ]] || { echo "velto package's files are not the expected ones:" >&2; diff <(echo "$want") <(echo "$files") >&2; exit 1; }
"$root/usr/bin/quivtool" fields exitinfo >/dev/null
for example in guess_door oneliners_door voting_door; do
  "$root/usr/lib/velto/examples/$example" --version >/dev/null || { echo "$example does not run" >&2; exit 1; }
done
# Its doc directory as Debian keeps it: the changelog in dpkg's form, newest entry this version.
zcat "$root/usr/share/doc/velto/changelog.gz" >"$root/changelog"
[[ "$(dpkg-parsechangelog -l "$root/changelog" -S Version)" == "$(dpkg-deb -f "$deb" Version)" ]] ||
  { echo "the changelog's newest entry is not version $(dpkg-deb -f "$deb" Version)" >&2; exit 1; }
grep -q '^Copyright: ' "$root/usr/share/doc/velto/copyright" || { echo "velto's copyright file has no Copyright field" >&2; exit 1; }
# Each package's synopsis is its own, and its long description does not say it again.
for package in "$deb" "$dev"; do
  description=$(dpkg-deb -f "$package" Description)
  synopsis=$(head -1 <<<"$description")
  if tail -n +2 <<<"$description" | sed 's/^ //' | grep -qxF "$synopsis"; then
    echo "$(basename "$package"): the description repeats its synopsis \"$synopsis\"" >&2
    exit 1
  fi
  echo "$(basename "$package"): $synopsis"
done
[[ "$(dpkg-deb -f "$deb" Description | head -1)" != "$(dpkg-deb -f "$dev" Description | head -1)" ]] ||
  { echo "velto and libquiv-dev have one synopsis" >&2; exit 1; }

# Every shared library the programs name comes from a package that velto depends on (what
# those libraries load in turn is their packages' business).
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
declared=" $(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//' | tr '\n' ' ') "
for program in "$root/usr/lib/velto/velto" "$root/usr/bin/quivtool" "$root/usr/lib/velto/examples/guess_door" \
               "$root/usr/lib/velto/examples/oneliners_door" "$root/usr/lib/velto/examples/voting_door"; do
  needed=" $(objdump -p "$program" | awk '$1 == "NEEDED" {print $2}' | tr '\n' ' ') "
  for lib in $(ldd "$program" | awk -v needed="$needed" '$3 ~ /^\// && index(needed, " " $1 " ") {print $3}'); do
    owner=$(dpkg -S "$lib" 2>/dev/null || dpkg -S "$(readlink -f "$lib")")
    owner=${owner%%:*}
    if [[ "$declared" != *" $owner "* ]]; then
      echo "$program loads $lib from $owner, which velto does not declare" >&2
      exit 1
    fi
  done
done
[[ "$depends" == *libtelnet2* ]] || { echo "velto does not depend on libtelnet2" >&2; exit 1; }

# The kit's package: the public headers only (usr/include/quiv/, nothing of the kit's inside),
# the libraries, the package files and the reference's HTML.
dpkg-deb -x "$dev" "$root/dev"
strays=$(dpkg-deb -c "$dev" | awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' |
         grep -Ev '^usr/(include/quiv/.+\.h|lib/([^/]+/)?(libquiv[a-z_]*\.a|cmake/quiv/[^/]+\.cmake|pkgconfig/quiv\.pc)|share/doc/libquiv-dev/.+)$' || true)
[[ -z "$strays" ]] || { echo "libquiv-dev holds files a door author has no use for:" >&2; echo "$strays" >&2; exit 1; }
/usr/bin/python3 tests/e2e/installed_kit.py headers "$root/dev/usr/include" ||
  { echo "libquiv-dev's headers are not the public layer alone" >&2; exit 1; }
devdoc=$root/dev/usr/share/doc/libquiv-dev
for f in html/index.html copyright changelog.gz writing-a-door.md examples/hello_door.cpp; do
  [[ -f "$devdoc/$f" ]] || { echo "libquiv-dev lacks /usr/share/doc/libquiv-dev/$f" >&2; exit 1; }
done
# The guide and the examples' sources as in the checkout, and the reference's main page names
# where they are.
cmp -s docs/writing-a-door.md "$devdoc/writing-a-door.md" && cmp -s examples/hello_door.cpp "$devdoc/examples/hello_door.cpp" ||
  { echo "libquiv-dev's guide or hello_door.cpp is not the checkout's" >&2; exit 1; }
for d in door_project guess oneliners voting; do
  diff -r "examples/$d" "$devdoc/examples/$d" >&2 ||
    { echo "libquiv-dev's examples/$d is not the checkout's" >&2; exit 1; }
done
for named in /usr/share/doc/libquiv-dev/writing-a-door.md /usr/share/doc/libquiv-dev/examples/; do
  grep -qF "$named" "$devdoc/html/index.html" || { echo "the reference's main page does not name $named" >&2; exit 1; }
done
# Every example door built on the unpacked package alone and run once, with the velto
# package's quivtool making the node.
QUIV_PREFIX=$root/dev/usr QUIVTOOL=$root/usr/bin/quivtool \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider tests/e2e/installed_examples.py >"$root/examples.log" 2>&1 ||
  { cat "$root/examples.log" >&2; echo "an example door does not build or run on libquiv-dev" >&2; exit 1; }
tail -1 "$root/examples.log"
# And the README's project as the package installs it, built where it lies through the
# package's CMake files: find_package(quiv) there.
cmake -S "$devdoc/examples/door_project" -B "$root/door_project" -G Ninja -DCMAKE_PREFIX_PATH="$root/dev/usr" >/dev/null &&
  cmake --build "$root/door_project" -j "$jobs" >/dev/null && "$root/door_project/my_door" --version >/dev/null ||
  { echo "libquiv-dev's examples/door_project does not build on its CMake package" >&2; exit 1; }
echo "packages checked"
