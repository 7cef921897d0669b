#!/bin/sh
# Sorts 1,000,000 points of a shapefile by an integer field into a
# GeoPackage, once with ogr2ogr (-sql "... ORDER BY ...") and once through
# the sort converter, then numbers their duplicates; prints the times, the
# ratio (ours / ogr2ogr) and each run's peak memory.
# Usage: bench/table_sort.sh [build dir] [point count]
set -eu
build=${1:-build}
count=${2:-1000000}
program="$build/bin/table_bench"
[ -x "$program" ] || { echo "build the target table_bench first" >&2; exit 2; }
work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

# Input: a grid of points whose key repeats in a scrambled order, with a
# text attribute that makes each row a little wider than its key.
awk -v n="$count" 'BEGIN {
    print "x,y,code,label";
    for (i = 0; i < n; i++)
        printf "%.6f,%.6f,%d,point number %d\n", (i % 1000) * 0.01, int(i / 1000) * 0.01, (i * 7919) % 250007, i;
}' > "$work/points.csv"
ogr2ogr -q -f "ESRI Shapefile" "$work/points.shp" "$work/points.csv" \
    -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y -oo AUTODETECT_TYPE=YES -select code,label -nln points

# Seconds and peak resident kilobytes of a command: the faster of two runs,
# so that a busy disk in one of them does not decide.
measure() {
    output=$1
    shift
    best=""
    for run in 1 2; do
        rm -f "$output"
        /usr/bin/time -f "%e %M" -o "$work/time" "$@" > /dev/null
        best=$(printf '%s\n%s\n' "$best" "$(cat "$work/time")" | awk 'NF { print }' | sort -n | head -1)
    done
    echo "$best"
}

peer=$(measure "$work/peer.gpkg" ogr2ogr -f GPKG "$work/peer.gpkg" "$work/points.shp" -nln result \
    -sql "SELECT * FROM points ORDER BY code")
ours=$(measure "$work/sort.gpkg" "$program" sort "$work/points.shp" "$work/sort.gpkg" code)
dups=$(measure "$work/dups.gpkg" "$program" duplicates "$work/points.shp" "$work/dups.gpkg" code)
input_kb=$(du -k "$work/points.shp" "$work/points.dbf" | awk '{ s += $1 } END { print s }')
echo "$peer" "$ours" "$dups" | awk -v n="$count" -v input="$input_kb" '{
    printf "%d rows, input %d MB\n", n, input / 1024;
    printf "ogr2ogr ORDER BY  %6.2f s  %5d MB peak\n", $1, $2 / 1024;
    printf "sort converter    %6.2f s  %5d MB peak  ratio %.2f\n", $3, $4 / 1024, $3 / $1;
    printf "find duplicates   %6.2f s  %5d MB peak\n", $5, $6 / 1024;
}'
