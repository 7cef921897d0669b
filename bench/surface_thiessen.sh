#!/bin/sh
# Thiessen polygons of random points: through the converter the command
# runs, with GDAL's SQLite dialect (ST_VoronojDiagram through ogr2ogr) and
# with QGIS's Voronoi polygons algorithm, on the same GeoPackage. Prints each
# time and the ratio to the fastest peer. QGIS is installed when missing and
# the user may; otherwise its line says why it was left out. The work
# folder is made under $TMPDIR, by default on the RAM disk, as in
# surface_contour.sh.
# Usage: bench/surface_thiessen.sh [build dir] [point count]
set -eu
build=${1:-build}
count=${2:-100000}
program="$build/bin/surface_thiessen_bench"
[ -x "$program" ] || { echo "build the target surface_thiessen_bench first" >&2; exit 2; }
[ -n "${TMPDIR:-}" ] || { [ -d /dev/shm ] && TMPDIR=/dev/shm && export TMPDIR; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Random points in a 1000 x 1000 square with an integer attribute.
awk -v n="$count" 'BEGIN {
    srand(20240611);
    print "x,y,code";
    for (i = 0; i < n; i++)
        printf "%.6f,%.6f,%d\n", rand() * 1000, rand() * 1000, i;
}' > "$work/points.csv"
ogr2ogr -q -f GPKG "$work/points.gpkg" "$work/points.csv" -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y \
    -oo AUTODETECT_TYPE=YES -select code -nln points -a_srs EPSG:3857

seconds() {
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

ours=$(seconds "$program" "$work/points.gpkg" "$work/ours.gpkg")
cells=$(ogrinfo -q -sql "SELECT COUNT(*) FROM cells" "$work/ours.gpkg" | awk '/=/ { print $NF }')
printf "velkor      %7.2f s  (%s cells)\n" "$ours" "$cells"

# One polygon per point, as ours and QGIS's write them (without exploding,
# GDAL writes a single multipolygon).
gdal=$(seconds ogr2ogr -f GPKG "$work/gdal.gpkg" "$work/points.gpkg" -dialect SQLite \
    -sql "SELECT ST_VoronojDiagram(ST_Collect(geom)) AS geom FROM points" -nln cells \
    -explodecollections -nlt POLYGON)
printf "ogr2ogr     %7.2f s\n" "$gdal"
fastest=$gdal

qgis=$(command -v qgis_process.bin || command -v qgis_process || true)
if [ -z "$qgis" ] && [ "$(id -u)" -eq 0 ] && [ -z "${SURFACE_BENCH_NO_INSTALL:-}" ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends qgis > /dev/null 2>&1 || true
    qgis=$(command -v qgis_process.bin || command -v qgis_process || true)
fi
if [ -n "$qgis" ]; then
    export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # A first run starts QGIS once, so the timed run measures the algorithm.
    "$qgis" run qgis:voronoipolygons -- INPUT="$work/points.gpkg|layername=points" BUFFER=0 \
        OUTPUT="$work/warm.gpkg" > /dev/null 2>&1 || true
    qgis_time=$(seconds "$qgis" run qgis:voronoipolygons -- INPUT="$work/points.gpkg|layername=points" BUFFER=0 \
        OUTPUT="$work/qgis.gpkg")
    printf "qgis        %7.2f s\n" "$qgis_time"
    fastest=$(awk -v a="$gdal" -v b="$qgis_time" 'BEGIN { print (b < a ? b : a) }')
else
    echo "qgis        not measured (qgis_process missing and not installable here)"
fi
awk -v o="$ours" -v f="$fastest" 'BEGIN { printf "ratio to the fastest peer %.2f\n", o / f }'
