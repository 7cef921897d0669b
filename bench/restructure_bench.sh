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
. "$(dirname "$0")/points_input.sh"

make_points_shapefile "$count" "$work"

peer=$(seconds ogr2ogr -f GPKG "$work/peer.gpkg" "$work/points.shp" -nln points)
ours=$(seconds "$program" "$work/points.shp" "$work/ours.gpkg")
rows=$(ogrinfo -q -sql "SELECT COUNT(*) FROM points" "$work/ours.gpkg" | awk '/COUNT/ { print $NF }')
awk -v p="$peer" -v o="$ours" -v r="$rows" \
    'BEGIN { printf "gpkg  rows %s  ogr2ogr %.2f s  restructure %.2f s  ratio %.2f\n", r, p, o, o / p }'
