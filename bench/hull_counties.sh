#!/bin/sh
# Convex Hull grouped by a field on polygons: the 3,231 US counties of the
# npm package us-atlas (EPSG:5070) copied 31 times into one GeoPackage layer
# (100,161 polygons, 3,231 groups of 31 by FIPS), beside SQLite's
# ST_ConvexHull(ST_Collect(...)) GROUP BY through ogr2ogr. Prints the median
# of N paired wall-clock ratios (paired_runs: the order swapped each pair,
# pinned to two cores), one run of each under /usr/bin/time, and whether
# the hulls agree group by group (same groups, areas within 1e-9).
#   bench/hull_counties.sh [BUILD_DIR] [CORES] [PAIRS] [counties TopoJSON]
# Without a TopoJSON file, "npm pack us-atlas@3.0.1" fetches the package.
set -eu
build=$(cd "${1:-build}" && pwd)
cores=${2:-6,7}
pairs=${3:-11}
topojson=${4:-}
work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
for program in velkorgp paired_runs; do
    [ -x "$build/bin/$program" ] || { echo "build the target $program first" >&2; exit 2; }
done

if [ -z "$topojson" ]; then
    (cd "$work" && npm pack --silent us-atlas@3.0.1 > /dev/null && tar xzf us-atlas-3.0.1.tgz)
    topojson="$work/package/counties-10m.json"
fi
ogr2ogr -q -f GPKG "$work/counties.gpkg" "$topojson" counties -s_srs EPSG:4326 -t_srs EPSG:5070 \
    -nlt PROMOTE_TO_MULTI -nln counties
for copy in $(seq 31); do
    update=""
    [ "$copy" -gt 1 ] && update=-append
    ogr2ogr -q -f GPKG $update "$work/in.gpkg" "$work/counties.gpkg" -dialect SQLite \
        -sql "SELECT id AS FIPS, name, geom FROM counties" -nln counties -nlt MULTIPOLYGON
done
ogr2ogr -q -f GPKG "$work/empty.gpkg" "$work/in.gpkg" -where "1=0" -nln unused

# A registry of its own, so that a shared one does not make each run register again.
export VELKOR_REGISTRY_DIR="$work/registry"
ours="rm -f $work/ours.gpkg && cp $work/empty.gpkg $work/ours.gpkg && exec $build/bin/velkorgp run \
VelkorPro_ConvexHull $work/in.gpkg/counties $work/ours.gpkg/result group_by_field=FIPS"
peer="rm -f $work/peer.gpkg && exec ogr2ogr -f GPKG $work/peer.gpkg $work/in.gpkg -dialect SQLite \
-sql 'SELECT FIPS, ST_ConvexHull(ST_Collect(geom)) AS geometry FROM counties GROUP BY FIPS' -nln result -nlt POLYGON"

printf 'input: %s polygons, %s vertices, %s groups\n' \
    "$(ogrinfo -q -dialect SQLite -sql 'SELECT count(*) AS n FROM counties' "$work/in.gpkg" | awk -F'= ' '/ n /{print $2}')" \
    "$(ogrinfo -q -dialect SQLite -sql 'SELECT sum(ST_NPoints(geom)) AS n FROM counties' "$work/in.gpkg" | awk -F'= ' '/ n /{print $2}')" \
    "$(ogrinfo -q -dialect SQLite -sql 'SELECT count(DISTINCT FIPS) AS n FROM counties' "$work/in.gpkg" | awk -F'= ' '/ n /{print $2}')"
printf 'date: %s\n' "$(date -u '+%Y-%m-%d %H:%M UTC')"
printf 'load before: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
taskset -c "$cores" "$build/bin/paired_runs" "$pairs" sh -c "$ours" -- sh -c "$peer"
printf 'load after: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
for side in ours peer; do
    eval "command=\$$side"
    taskset -c "$cores" /usr/bin/time -f "$side: %e s, %U s user, %S s system, %M KiB resident" \
        sh -c "$command" 2>&1 >/dev/null | tail -1
done

# Each group's hull: its key, area and vertex count, in key order.
hulls() {
    ogr2ogr -q -f CSV /vsistdout/ "$1" -dialect SQLite \
        -sql "SELECT FIPS, ST_Area($2) AS area FROM result WHERE $2 IS NOT NULL ORDER BY FIPS"
}
hulls "$work/ours.gpkg" SHAPE > "$work/ours.csv"
hulls "$work/peer.gpkg" geometry > "$work/peer.csv"
if awk -F, 'NR == FNR { area[$1] = $2; n++; next }
    { m++; if (!($1 in area)) exit 1; d = area[$1] - $2; if (d < 0) d = -d; if (d > 1e-9 * ($2 < 0 ? -$2 : $2) + 1e-9) exit 1 }
    END { exit n != m }' "$work/ours.csv" "$work/peer.csv"; then
    echo "outputs agree: $(($(wc -l < "$work/ours.csv") - 1)) hulls, the same groups and areas"
else
    echo "outputs differ" >&2
    exit 1
fi
