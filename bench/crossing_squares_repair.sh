#!/bin/sh
# Multipart to Singlepart on one multipolygon of N nested squares whose holes
# cross them (as in hull_nested_squares.sh), whose rings the even-odd repair
# must node and rebuild, beside GDAL's SQLite dialect making the same shape
# valid (ST_MakeValid, exploded). The crossings grow with N squared, so the
# repair cannot take less; it should not take more. Prints, per N, the
# seconds and peak resident memory of both.
# Usage: bench/crossing_squares_repair.sh [build dir] [N ...]   (default 62 125 250)
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
sizes=${*:-62 125 250}
program="$build/bin/velkorgp"
[ -x "$program" ] || { echo "build the target velkorgp first" >&2; exit 2; }
work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

# A run stopped by timeout shows as "timeout".
seconds_and_peak() {
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" > "$work/out" 2>&1 || { echo "timeout 0"; return 0; }
    awk '{ printf "%s %.0f", $1, $2 / 1024 }' "$work/time"
}

printf "%6s %10s %8s %10s %8s\n" N ours_s ours_MB sqlite_s sqlite_MB
for n in $sizes; do
    { echo "id,wkt"; awk -v n="$n" -v crossing=1 -v id=1 -f "$(dirname "$0")/nested_squares.awk"; } > "$work/squares.csv"
    rm -f "$work/in.gpkg" "$work/ours.gpkg" "$work/sqlite.gpkg"
    ogr2ogr -q -f GPKG "$work/in.gpkg" "$work/squares.csv" -oo GEOM_POSSIBLE_NAMES=wkt -oo KEEP_GEOM_COLUMNS=NO \
        -oo MAX_LINE_SIZE=-1 -a_srs EPSG:32633 -nlt MULTIPOLYGON -nln squares
    ogr2ogr -q -f GPKG "$work/ours.gpkg" "$work/in.gpkg" squares -nln unused -where "1=0"
    ours=$(VELKOR_REGISTRY_DIR="$work/registry" seconds_and_peak "$program" run VelkorPro_Multipart2Singlepart \
        "$work/in.gpkg/squares" "$work/ours.gpkg/parts")
    sqlite=$(seconds_and_peak timeout "${MAX_RUN:-300}" ogr2ogr -f GPKG "$work/sqlite.gpkg" "$work/in.gpkg" -dialect SQLite \
        -sql "SELECT ST_MakeValid(geom) AS geom FROM squares" -explodecollections -nln parts)
    set -- $ours $sqlite
    printf "%6d %10s %8d %10s %8d\n" "$n" "$1" "$2" "$3" "$4"
done
