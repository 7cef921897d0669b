#!/bin/sh
# Restructures 1,000,000 points with two attributes from a shapefile into a
# GeoPackage, once with ogr2ogr (a plain copy) and once with the table
# restructurer (a copy rule per field), and prints the time ratio
# (restructurer / ogr2ogr).
# Usage: bench/restructure_bench.sh [build dir] [point count]
set -eu
build=${1:-build}
count=${2:-1000000}
program="$build/bin/restructure_bench"
[ -x "$program" ] || { echo "build the target restructure_bench first" >&2; exit 2; }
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

peer=$(seconds ogr2ogr -f GPKG "$work/peer.gpkg" "$work/points.shp" -nln points)
ours=$(seconds "$program" "$work/points.shp" "$work/ours.gpkg")
rows=$(ogrinfo -q -sql "SELECT COUNT(*) FROM points" "$work/ours.gpkg" | awk '/COUNT/ { print $NF }')
awk -v p="$peer" -v o="$ours" -v r="$rows" \
    'BEGIN { printf "gpkg  rows %s  ogr2ogr %.2f s  restructure %.2f s  ratio %.2f\n", r, p, o, o / p }'
