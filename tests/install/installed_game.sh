#!/usr/bin/env bash
# Installs the build into a fresh prefix, moves the prefix away (so nothing can
# lean on the build tree or on the prefix the build was configured with), and runs
# the installed game headless from its splash to the main menu and a screenshot.
# Usage: installed_game.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/stage" >"$work/install.log"
mv "$work/stage" "$work/prefix"
p=$work/prefix

for f in bin/letter-atlas share/applications/letter-atlas.desktop \
         share/icons/hicolor/256x256/apps/letter-atlas.png \
         share/letter-atlas/Resources/level_2.json share/letter-atlas/Resources/extrawords.json; do
  [[ -e $p/$f ]] || { echo "missing from the install: $f"; exit 1; }
done
if grep -q '^Exec=letter-atlas$' "$p/share/applications/letter-atlas.desktop"; then :; else
  echo "desktop entry does not start letter-atlas"; exit 1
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
