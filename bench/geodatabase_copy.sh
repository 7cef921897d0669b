#!/bin/sh
# Copies 1,000,000 points with two attributes from a shapefile into a file
# geodatabase and into a GeoPackage, once with ogr2ogr and once through the
# geodatabase layer, and prints the time ratio (layer / ogr2ogr). Each copy
# runs a few times, alternating, and the fastest run of each counts, so that
# other work on the machine weighs less.
# Usage: bench/geodatabase_copy.sh [build dir] [point count] [runs]
set -eu
build=${1:-build}
count=${2:-1000000}
runs=${3:-3}
program="$build/bin/geodatabase_copy_bench"
[ -x "$program" ] || { echo "build the target geodatabase_copy_bench first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/points_input.sh"

make_points_shapefile "$count" "$work"

fastest() {
    awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'
}

for target in gdb gpkg; do
    driver=OpenFileGDB
    [ "$target" = gpkg ] && driver=GPKG
    peer=""
    ours=""
    run=0
    while [ "$run" -lt "$runs" ]; do
        rm -rf "$work/peer.$target" "$work/ours.$target"
        peer=$(fastest "$(seconds ogr2ogr -f "$driver" "$work/peer.$target" "$work/points.shp" -nln points)" "$peer")
        ours=$(fastest "$(seconds "$program" "$work/points.shp" "$work/ours.$target")" "$ours")
        run=$((run + 1))
    done
    awk -v t="$target" -v p="$peer" -v o="$ours" \
        'BEGIN { printf "%-5s ogr2ogr %.2f s  layer %.2f s  ratio %.2f\n", t, p, o, o / p }'
done
