#!/bin/sh
# Peak memory and time of the tools that take one very long line apart:
# Features to Points (every vertex) and Multipart to Singlepart, beside
# ogr2ogr doing the same (ST_DissolvePoints with -explodecollections, and
# -explodecollections), shapefile to shapefile. The line's own coordinates
# take 16 bytes a vertex; the peaks should be a small multiple of that.
# Usage: bench/long_line_memory.sh [build dir] [vertices]   (default 4000000)
set -eu
build=${1:-build}
vertices=${2:-4000000}
program="$build/bin/velkorgp"
[ -x "$program" ] || { echo "build the target velkorgp first" >&2; exit 2; }
work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/long_line_input.sh"
make_long_line_shapefile "$vertices" "$work"

# run NAME CMD...: one line of seconds and peak resident megabytes.
run() {
    name=$1
    shift
    rm -rf "$work/out"
    mkdir "$work/out"
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" > "$work/log" 2>&1 || { cat "$work/log" >&2; return 1; }
    awk -v name="$name" '{ printf "%-32s %8.2f s %8.0f MB\n", name, $1, $2 / 1024 }' "$work/time"
}

echo "line of $vertices vertices: $(awk -v n="$vertices" 'BEGIN { printf "%.0f", n * 16 / 1048576 }') MB of coordinates"
export VELKOR_REGISTRY_DIR="$work/registry"
run "ours Features to Points" "$program" run VelkorPro_Features2Points "$work/line.shp" "$work/out/points.shp"
run "ogr2ogr ST_DissolvePoints" ogr2ogr -f "ESRI Shapefile" "$work/out/points.shp" "$work/line.shp" \
    -dialect SQLite -sql "SELECT ST_DissolvePoints(geometry) AS geometry FROM line" -explodecollections -nlt POINT
run "ours Multipart to Singlepart" "$program" run VelkorPro_Multipart2Singlepart "$work/line.shp" \
    "$work/out/parts.shp"
run "ogr2ogr -explodecollections" ogr2ogr -f "ESRI Shapefile" "$work/out/parts.shp" "$work/line.shp" \
    -explodecollections
