#!/bin/sh
# Aggregates 100,000 square polygons into 1,000 groups of 10 x 10 adjacent
# squares (a clean coverage) with the merged shape and the sum, average and
# count of a value: through the aggregator, through GDAL's SQLite dialect
# (ST_Union with GROUP BY) and, when qgis_process is installed, through
# QGIS's native:dissolve (shapes only). Prints times and ratios.
# Usage: bench/table_aggregate.sh [build dir]
set -eu
build=${1:-build}
program="$build/bin/table_bench"
[ -x "$program" ] || { echo "build the target table_bench first" >&2; exit 2; }
work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

# 400 x 250 unit squares; group = the 10 x 10 block the square lies in.
awk 'BEGIN {
    print "wkt,grp,v";
    for (j = 0; j < 250; j++)
        for (i = 0; i < 400; i++)
            printf "\"POLYGON ((%d %d,%d %d,%d %d,%d %d,%d %d))\",%d,%d\n", \
                i, j, i, j + 1, i + 1, j + 1, i + 1, j, i, j, int(j / 10) * 40 + int(i / 10), (i * 31 + j) % 97;
}' > "$work/squares.csv"
ogr2ogr -q -f "ESRI Shapefile" "$work/squares.shp" "$work/squares.csv" -oo GEOM_POSSIBLE_NAMES=wkt \
    -oo KEEP_GEOM_COLUMNS=NO -oo AUTODETECT_TYPE=YES -nlt POLYGON -nln squares

seconds() {
    /usr/bin/time -f "%e" -o "$work/time" "$@" > /dev/null 2>&1
    cat "$work/time"
}

ours=$(seconds "$program" aggregate "$work/squares.shp" "$work/ours.gpkg" grp v)
gdal=$(seconds ogr2ogr -f GPKG "$work/gdal.gpkg" "$work/squares.shp" -nln result -dialect SQLite \
    -sql "SELECT grp, ST_Union(geometry) AS geometry, SUM(v) AS sum_v, AVG(v) AS avg_v, COUNT(v) AS count_v FROM squares GROUP BY grp")
printf "aggregator            %6.2f s\n" "$ours"
awk -v o="$ours" -v p="$gdal" 'BEGIN { printf "ogr2ogr SQLite union  %6.2f s  ratio %.2f\n", p, o / p }'
qgis=/usr/bin/qgis_process.bin
[ -x "$qgis" ] || qgis=$(command -v qgis_process || true)
if [ -n "$qgis" ]; then
    dissolve=$(QT_QPA_PLATFORM=offscreen seconds "$qgis" run native:dissolve -- INPUT="$work/squares.shp" \
        FIELD=grp OUTPUT="$work/qgis.gpkg")
    awk -v o="$ours" -v p="$dissolve" 'BEGIN { printf "qgis native:dissolve  %6.2f s  ratio %.2f\n", p, o / p }'
else
    echo "qgis_process not installed: QGIS peer not measured"
fi
echo "output rows: $(ogrinfo -q -sql 'SELECT COUNT(*) FROM result' "$work/ours.gpkg" | awk -F= '/COUNT/ { print $2 }')"
