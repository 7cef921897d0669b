#!/bin/sh
# Contours of a synthetic 2,000 x 2,000 surface through the contour job and
# with gdal_contour at the same levels: prints both times and their ratio,
# then compares the outputs level by level (closed rings, Hausdorff
# distance in cells).
# Each side runs three times, alternately; the fastest run counts. The work
# folder is made under $TMPDIR, by default on the RAM disk: the data layer
# syncs each of its GeoPackage transactions to disk and gdal_contour does
# not, which on a busy disk outweighs the contouring itself
# (TMPDIR=/tmp measures with the disk).
# Usage: bench/surface_contour.sh [build dir] [raster size]
set -eu
build=${1:-build}
size=${2:-2000}
program="$build/bin/surface_contour_bench"
[ -x "$program" ] || { echo "build the target surface_contour_bench first" >&2; exit 2; }
[ -n "${TMPDIR:-}" ] || { [ -d /dev/shm ] && TMPDIR=/dev/shm && export TMPDIR; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

levels="150.37 250.37 350.37 450.37 550.37 650.37 750.37 850.37 950.37"
"$program" surface "$work/surface.tif" "$size"

seconds() {
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

fastest() { printf "%s\n" "$@" | sort -g | head -n 1; }
peer_runs=""
our_runs=""
for run in 1 2 3; do
    rm -f "$work/gdal.gpkg" "$work/ours.gpkg"
    # shellcheck disable=SC2086
    peer_runs="$peer_runs $(seconds gdal_contour -q -a Contour -fl $levels -f GPKG "$work/surface.tif" "$work/gdal.gpkg")"
    # shellcheck disable=SC2086
    our_runs="$our_runs $(seconds "$program" contour "$work/surface.tif" "$work/ours.gpkg" $levels)"
done
# shellcheck disable=SC2086
peer=$(fastest $peer_runs)
# shellcheck disable=SC2086
ours=$(fastest $our_runs)
awk -v p="$peer" -v o="$ours" 'BEGIN { printf "gdal_contour %.2f s  velkor %.2f s  ratio %.2f\n", p, o, o / p }'
"$program" compare "$work/ours.gpkg" "$work/gdal.gpkg" 10
