#!/bin/sh
# The convex hull of one multipolygon of N nested squares, each with a hole
# of half its side centred on its east side (every square overlaps the ones
# inside it, every hole crosses its square), through the
# Convex Hull tool beside GDAL's SQLite dialect (ST_ConvexHull) on the same
# GeoPackage. Prints, per N, the seconds and peak resident memory of both
# and the ratio of the times; the hull must grow with the vertex count only.
# Usage: bench/hull_nested_squares.sh [build dir] [N ...]   (default 125 250 500 1000 4000)
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
sizes=${*:-125 250 500 1000 4000}
program="$build/bin/velkorgp"
[ -x "$program" ] || { echo "build the target velkorgp first" >&2; exit 2; }
work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

# seconds_and_peak CMD...: "seconds peak-MB" of one run.
seconds_and_peak() {
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" > "$work/out" 2>&1 || { cat "$work/out" >&2; return 1; }
    awk '{ printf "%s %.0f", $1, $2 / 1024 }' "$work/time"
}

printf "%6s %10s %8s %10s %8s %6s\n" N ours_s ours_MB sqlite_s sqlite_MB ratio
for n in $sizes; do
    { echo "id,wkt"; awk -v n="$n" -v crossing=1 -v id=1 -f "$(dirname "$0")/nested_squares.awk"; } > "$work/squares.csv"
    rm -f "$work/in.gpkg" "$work/ours.gpkg" "$work/sqlite.gpkg"
    ogr2ogr -q -f GPKG "$work/in.gpkg" "$work/squares.csv" -oo GEOM_POSSIBLE_NAMES=wkt -oo KEEP_GEOM_COLUMNS=NO \
        -a_srs EPSG:32633 -nlt MULTIPOLYGON -nln squares
    ogr2ogr -q -f GPKG "$work/ours.gpkg" "$work/squares.csv" -oo GEOM_POSSIBLE_NAMES=wkt -a_srs EPSG:32633 \
        -nln unused -where "1=0"
    ours=$(VELKOR_REGISTRY_DIR="$work/registry" seconds_and_peak "$program" run VelkorPro_ConvexHull \
        "$work/in.gpkg/squares" "$work/ours.gpkg/hull")
    sqlite=$(seconds_and_peak ogr2ogr -f GPKG "$work/sqlite.gpkg" "$work/in.gpkg" -dialect SQLite \
        -sql "SELECT ST_ConvexHull(geom) AS geom FROM squares" -nln hull)
    # The square of side 2N and the trapezoid east of it out to 1.5 N.
    area=$(ogrinfo -q -dialect OGRSQL -sql "SELECT OGR_GEOM_AREA AS a FROM hull" "$work/ours.gpkg" | awk -F= '/ a / { print $2 + 0 }')
    expected=$(awk -v n="$n" 'BEGIN { print 4 * n * n + (2 * n + n) / 2 * (n / 2) }')
    [ "$area" = "$expected" ] || echo "N=$n: our hull has area $area, not $expected" >&2
    set -- $ours $sqlite
    awk -v n="$n" -v os="$1" -v om="$2" -v ps="$3" -v pm="$4" \
        'BEGIN { printf "%6d %10.2f %8d %10.2f %8d %6.2f\n", n, os, om, ps, pm, (ps > 0 ? os / ps : 0) }'
done
