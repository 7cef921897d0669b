#!/bin/sh
# Copies 1,000,000 points with two attributes from a shapefile into a file
# geodatabase and into a GeoPackage, once with ogr2ogr and once through the
# geodatabase layer, and prints the time ratio (layer / ogr2ogr).
# Usage: bench/geodatabase_copy.sh [build dir] [point count]
set -eu
build=${1:-build}
count=${2:-1000000}
program="$build/bin/geodatabase_copy_bench"
[ -x "$program" ] || { echo "build the target geodatabase_copy_bench first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Input: a deterministic grid of points with an integer and a text attribute.
awk -v n="$count" 'BEGIN {
    print "x,y,code,label";
    for (i = 0; i < n; i++)
        printf "%.6f,%.6f,%d,point %d\n", (i % 1000) * 0.01, int(i / 1000) * 0.01, i % 977, i;
}' > "$work/points.csv"
ogr2ogr -q -f "ESRI Shapefile" "$work/points.shp" "$work/points.csv" \
    -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y -oo AUTODETECT_TYPE=YES -select code,label -nln points

seconds() {
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

for target in gdb gpkg; do
    driver=OpenFileGDB
    [ "$target" = gpkg ] && driver=GPKG
    peer=$(seconds ogr2ogr -f "$driver" "$work/peer.$target" "$work/points.shp" -nln points)
    ours=$(seconds "$program" "$work/points.shp" "$work/ours.$target")
    awk -v t="$target" -v p="$peer" -v o="$ours" \
        'BEGIN { printf "%-5s ogr2ogr %.2f s  layer %.2f s  ratio %.2f\n", t, p, o, o / p }'
done
