#!/bin/sh
# Time and peak memory of drawing one very long line into a picture with
# velkormap --screenshot (default 17,000,000 vertices, the line of
# long_line_input.sh), at 1200 x 800.
# Usage: bench/long_line_screenshot.sh [build dir] [vertices]
set -eu
build=${1:-build}
vertices=${2:-17000000}
program="$build/bin/velkormap"
[ -x "$program" ] || { echo "build the target velkormap first" >&2; exit 2; }
work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/long_line_input.sh"
make_long_line_shapefile "$vertices" "$work"

export QT_QPA_PLATFORM=offscreen VELKOR_REGISTRY_DIR="$work/registry"
/usr/bin/time -f "%e %M" -o "$work/time" "$program" --screenshot "$work/line.png" --size 1200x800 "$work/line.shp" \
    > "$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
awk -v n="$vertices" '{ printf "screenshot  line of %d vertices  %.1f s  peak %.0f MB\n", n, $1, $2 / 1024 }' "$work/time"
