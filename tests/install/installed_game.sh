#!/usr/bin/env bash
# Installs the build into a fresh prefix, moves the prefix away (so nothing can
# lean on the build tree or on the prefix the build was configured with), and runs
# the installed game headless from its splash to the main menu and a screenshot.
# An install with part of the resources missing must stop; with lintian at hand the
# Debian package is built and must show no error.
# Usage: installed_game.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/stage" >"$work/install.log"
# The desktop entry names the program where it was installed: the prefix need not be on PATH.
if grep -qxF "Exec=$work/stage/bin/letter-atlas" "$work/stage/share/applications/letter-atlas.desktop"; then :; else
  echo "desktop entry does not start the installed program:"
  grep '^Exec' "$work/stage/share/applications/letter-atlas.desktop"; exit 1
fi
mv "$work/stage" "$work/prefix"
p=$work/prefix

for f in bin/letter-atlas share/applications/letter-atlas.desktop \
         share/icons/hicolor/256x256/apps/letter-atlas.png \
         share/doc/letter-atlas/copyright share/doc/letter-atlas/changelog.Debian.gz share/man/man6/letter-atlas.6.gz \
         share/letter-atlas/Resources/level_2.json share/letter-atlas/Resources/extrawords.json \
         share/letter-atlas/Resources/definitions.txt share/letter-atlas/Resources/licenses/WordNet.txt; do
  [[ -e $p/$f ]] || { echo "missing from the install: $f"; exit 1; }
done

# A prefix with a space: the entry quotes the path, as desktop entries must.
cmake --install "$build" --prefix "$work/with space" --component game >/dev/null
if grep -qxF "Exec=\"$work/with space/bin/letter-atlas\"" "$work/with space/share/applications/letter-atlas.desktop"; then :; else
  echo "desktop entry under a prefix with a space:"
  grep '^Exec' "$work/with space/share/applications/letter-atlas.desktop"; exit 1
fi

# Resources without their definitions (a build of only some targets): the install stops.
mkdir "$work/partial"
for f in "$build"/Resources/*; do ln -s "$f" "$work/partial/"; done
rm "$work/partial/definitions.txt"
if cmake -DLA_RESOURCES_DIR="$work/partial" -P "$src/host/packaging/required_resources.cmake" >"$work/partial.log" 2>&1; then
  echo "an install without definitions.txt went on"; exit 1
fi
grep -q "definitions.txt is missing" "$work/partial.log" || { cat "$work/partial.log"; exit 1; }
cmake -DLA_RESOURCES_DIR="$build/Resources" -P "$src/host/packaging/required_resources.cmake"

# The Debian package: the program as a game in /usr/games, and nothing lintian calls an error.
if command -v lintian >/dev/null; then
  cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
  deb=$(ls "$work"/deb/letter-atlas_*.deb)
  dpkg-deb -c "$deb" >"$work/contents.txt"
  grep -q ' ./usr/games/letter-atlas$' "$work/contents.txt" || { echo "package has no /usr/games/letter-atlas"; exit 1; }
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/letter-atlas.desktop >"$work/entry.desktop"
  grep -qx 'Exec=/usr/games/letter-atlas' "$work/entry.desktop" ||
    { echo "package's desktop entry does not start /usr/games/letter-atlas"; exit 1; }
  lintian "$deb" >"$work/lintian.txt" 2>&1 || true
  cat "$work/lintian.txt"
  if grep -q '^E: ' "$work/lintian.txt"; then echo "lintian reports errors (above)"; exit 1; fi
else
  echo "lintian not installed: the package is not checked (scripts/setup installs it)"
fi
# The installed program must not load anything from the build tree.
if ldd "$p/bin/letter-atlas" | grep -F "$build"; then
  echo "installed program links into the build tree"; exit 1
fi

cat >"$work/run.txt" <<SCRIPT
wait 3
screenshot $work/shot.png
wait 0.2
SCRIPT
cd "$work"
set +e
env -i PATH=/usr/bin:/bin HOME="$work/home" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
  "$p/bin/letter-atlas" --headless --window 768x1024 --data-dir "$work/data" \
  --replay "$work/run.txt" >"$work/out.txt" 2>&1
code=$?
set -e
cat "$work/out.txt"
[[ $code -eq 0 ]] || { echo "installed game exited with $code"; exit 1; }
# Any resource it could not find or read shows as a warning or an error.
if grep -E '^(W|E) ' "$work/out.txt"; then
  echo "installed game reported problems (above)"; exit 1
fi
[[ -s $work/data/store.json ]] || { echo "no store.json written"; exit 1; }
[[ $(stat -c %s "$work/shot.png") -gt 10000 ]] || { echo "screenshot missing or blank"; exit 1; }
echo "installed game ran from $p"
