#!/bin/sh
# Instructions of each geometry_bench pair, counted by callgrind over one
# pass of 100,000 shapes: a measure that load on the machine does not move.
#   bench/geometry_bench_instructions.sh [build/bin/geometry_bench] [operation...]
# Operations: Simplify Union PointInPolygon PointInPolygonNewPoint.
set -eu
bench=${1:-build/bin/geometry_bench}
[ $# -gt 0 ] && shift
operations=${*:-Simplify Union PointInPolygon PointInPolygonNewPoint}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

count() {
    # Only the benchmark function itself is counted: the inputs and contexts
    # are made in main before it.
    valgrind --tool=callgrind --callgrind-out-file="$work/out" --toggle-collect="*BM_$1(*" \
        "$bench" --benchmark_filter="^BM_$1\$" --benchmark_min_time=0 >/dev/null 2>"$work/log"
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log"
}

printf '%-24s %14s %14s %7s\n' operation ours GEOS ratio
for operation in $operations; do
    case $operation in
    PointInPolygonNewPoint) ours=$(count PointInPolygon_OursNewPoint) geos=$(count PointInPolygon_Geos) ;;
    *) ours=$(count "${operation}_Ours") geos=$(count "${operation}_Geos") ;;
    esac
    printf '%-24s %14s %14s %7s\n' "$operation" "$ours" "$geos" "$(echo "scale=3; $ours / $geos" | bc)"
done
