#!/bin/sh
# Export Data to MS Excel of 100,000 rows by 10 fields (numbers, text and
# dates) beside ogr2ogr -f XLSX on the same shapefile; prints the times and
# the ratio (ours / ogr2ogr).
# Usage: bench/excel_export_bench.sh [build dir] [row count]
set -eu
build=${1:-build}
count=${2:-100000}
program="$build/bin/excel_export_bench"
[ -x "$program" ] || { echo "build the target excel_export_bench first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/points_input.sh"

awk -v n="$count" 'BEGIN {
    print "x,y,i1,i2,r1,r2,t1,t2,t3,d1,d2,code";
    for (i = 0; i < n; i++)
        printf "%.4f,%.4f,%d,%d,%.3f,%.5f,name %d,%05d,row%d,2024-%02d-%02d,1999-12-%02d,%d\n",
            i % 1000, int(i / 1000), i, i % 977, i / 7.0, i / 13.0, i, i % 100000, i, i % 12 + 1, i % 28 + 1, i % 28 + 1, i % 31;
}' > "$work/rows.csv"
ogr2ogr -q -f "ESRI Shapefile" "$work/rows.shp" "$work/rows.csv" -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y \
    -oo AUTODETECT_TYPE=YES -select i1,i2,r1,r2,t1,t2,t3,d1,d2,code -nln rows

peer=$(seconds ogr2ogr -f XLSX "$work/peer.xlsx" "$work/rows.shp")
ours=$(seconds "$program" "$work/rows.shp" "$work/ours.xlsx")
awk -v p="$peer" -v o="$ours" -v n="$count" \
    'BEGIN { printf "excel  rows %s x 10 fields  ogr2ogr %.2f s  export %.2f s  ratio %.2f\n", n, p, o, o / p }'
