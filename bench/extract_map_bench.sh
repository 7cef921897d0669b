#!/bin/sh
# Extract Map of 100,000 points clipped to a polygon and projected to UTM
# 32632, beside ogr2ogr -clipsrc -t_srs on the same shapefile; prints the
# feature counts, the times and the ratio (ours / ogr2ogr).
# Usage: bench/extract_map_bench.sh [build dir] [point count]
set -eu
build=${1:-build}
count=${2:-100000}
program="$build/bin/extract_map_bench"
[ -x "$program" ] || { echo "build the target extract_map_bench first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/points_input.sh"

make_points_shapefile "$count" "$work"
mkdir "$work/src" "$work/ours"
ogr2ogr -q -a_srs EPSG:4326 "$work/src/points.shp" "$work/points.shp" -nln points
clip="POLYGON ((1 0.1, 8 0.15, 9 0.5, 5 0.9, 1.5 0.8, 1 0.1))"

peer=$(seconds ogr2ogr -clipsrc "$clip" -t_srs EPSG:32632 "$work/peer.shp" "$work/src/points.shp")
ours=$(seconds "$program" "$work/src/points.shp" "$clip" 32632 "$work/ours")
n_peer=$(ogrinfo -ro -so -al "$work/peer.shp" | sed -n 's/^Feature Count: //p')
n_ours=$(ogrinfo -ro -so -al "$work/ours/points.shp" | sed -n 's/^Feature Count: //p')
awk -v p="$peer" -v o="$ours" -v a="$n_peer" -v b="$n_ours" \
    'BEGIN { printf "extract map  features ogr2ogr %s ours %s  ogr2ogr %.2f s  extract %.2f s  ratio %.2f\n", a, b, p, o, o / p }'
