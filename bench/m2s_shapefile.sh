#!/bin/sh
# Multipart to Singlepart from a shapefile into a shapefile beside
# `ogr2ogr -explodecollections`: the median of N paired wall-clock ratios
# (paired_runs: the two in turn, the order swapped each pair, each run into
# a fresh folder), pinned to two cores; then one run of each under
# `/usr/bin/time` (page faults, context switches, largest resident set).
#   bench/m2s_shapefile.sh [BUILD_DIR] [CORES] [PAIRS] [SIZE]
set -eu
build=$(cd "${1:-build}" && pwd)
cores=${2:-6,7}
pairs=${3:-21}
size=${4:-medium}
data=$build/peers/data-$size
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -f "$data/shp/multipart.shp" ] || "$build/bin/bench_make_data" --size "$size" --out "$data" >/dev/null
# A registry of its own, so that a shared one does not make each run register again.
export VELKOR_REGISTRY_DIR="$work/registry"
input=$data/shp/multipart.shp
ours="rm -rf $work/ours && mkdir $work/ours && exec $build/bin/velkorgp run VelkorPro_Multipart2Singlepart \
$input $work/ours/result.shp"
peer="rm -rf $work/peer && mkdir $work/peer && exec ogr2ogr -f 'ESRI Shapefile' $work/peer/result.shp $input \
multipart -explodecollections -unsetFid -nln result -nlt POLYGON"

printf 'load before: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
taskset -c "$cores" "$build/bin/paired_runs" "$pairs" sh -c "$ours" -- sh -c "$peer"
printf 'load after: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
for side in ours peer; do
    eval "command=\$$side"
    taskset -c "$cores" /usr/bin/time -f "$side: %e s, %R minor faults, %w voluntary and %c involuntary switches, %M KiB resident" \
        sh -c "$command" 2>&1 >/dev/null | tail -1
done
cmp "$work/ours/result.shp" "$work/peer/result.shp" && cmp "$work/ours/result.shx" "$work/peer/result.shx" &&
    echo "outputs: the same .shp and .shx"
