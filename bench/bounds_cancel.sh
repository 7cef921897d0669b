#!/bin/sh
# How soon a SIGTERM ends the tools that take one very long shape: Multipart
# to Singlepart, Smooth Polylines (Bezier from the shapefile, B-Splines at
# level of detail 100 from a GeoPackage) and Erase (by a box over part of
# the line), Multipart to Singlepart on crossing squares with the repair
# unbounded (MostRingCrossings=0xFFFFFFFF), and Convex Hull of a polygon on a
# circle of as many vertices (each one on the hull), signalled late in its
# run too. Each run gets its signal once it has shown its progress line
# ("Running ...") and the seconds given after it, and the script prints the
# seconds from the signal to the run's end, its exit code and its peak
# memory until the signal. Then the signal during the output's write: runs
# whose writes of the one long shape (into a shapefile and a GeoPackage)
# take seconds get theirs at each of WRITE_DELAYS seconds after the progress
# line (default "0 0.5 1 1.5 2 3 4"), so that some land inside the write;
# SPLINE_DELAYS gives B-Splines later signals too, past the read of the
# shape (which from a GeoPackage, as from a shapefile, is ours, in blocks).
# With FULL=1 each tool also runs to its end first.
# Usage: bench/bounds_cancel.sh [build dir] [vertices]   (default 2000000)
set -eu
build=${1:-build}
vertices=${2:-2000000}
program="$build/bin/velkorgp"
[ -x "$program" ] || { echo "build the target velkorgp first" >&2; exit 2; }
work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
export VELKOR_REGISTRY_DIR="$work/registry"

. "$(dirname "$0")/long_line_input.sh"
make_long_line_shapefile "$vertices" "$work"
printf 'id,wkt\n1,"POLYGON ((0 100,0 900,%d 900,%d 100,0 100))"\n' $((vertices / 2)) $((vertices / 2)) > "$work/box.csv"
ogr2ogr -q -f "ESRI Shapefile" "$work/box.shp" "$work/box.csv" -oo GEOM_POSSIBLE_NAMES=wkt -oo KEEP_GEOM_COLUMNS=NO \
    -a_srs EPSG:32633 -nlt POLYGON
{ echo "id,wkt"; awk -v n=250 -v crossing=1 -v id=1 -f "$(dirname "$0")/nested_squares.awk"; } > "$work/squares.csv"
ogr2ogr -q -f GPKG "$work/squares.gpkg" "$work/squares.csv" -oo GEOM_POSSIBLE_NAMES=wkt -oo KEEP_GEOM_COLUMNS=NO \
    -oo MAX_LINE_SIZE=-1 -a_srs EPSG:32633 -nlt MULTIPOLYGON -nln squares

now() { date +%s.%N; }

# cancelled_after SECONDS NAME TOOL ARGS...: the seconds from SIGTERM, sent
# SECONDS after the progress line, to the end, and the peak memory until
# the signal.
cancelled_after() {
    delay=$1
    name=$2
    shift 2
    rm -rf "$work/out" "$work/err" && mkdir "$work/out"
    cp "$work/store.gpkg" "$work/out/store.gpkg"
    "$program" run "$@" > "$work/log" 2> "$work/err" &
    runner=$!
    until grep -q "Running" "$work/err" 2>/dev/null; do
        kill -0 "$runner" 2>/dev/null || break
        sleep 0.05
    done
    sleep "$delay"
    peak=$(awk '/VmHWM/ { print $2 / 1024 }' "/proc/$runner/status" 2>/dev/null || echo 0)
    sent=$(now)
    kill -TERM "$runner" 2>/dev/null || true
    code=0
    wait "$runner" || code=$?
    ended=$(now)
    printf "%-60s %6.2f s after SIGTERM, exit %d, %6.0f MB before it\n" "$name" "$(echo "$ended - $sent" | bc)" \
        "$code" "${peak:-0}"
    ls "$work/out" | grep -q unfinished && echo "  left: $(ls "$work/out" | tr '\n' ' ')"
    return 0
}

cancelled() {
    cancelled_after 0 "$@"
}

# signal_in_write NAME TOOL ARGS...: SIGTERM at each of WRITE_DELAYS.
signal_in_write() {
    label=$1
    shift
    for delay in ${WRITE_DELAYS:-0 0.5 1 1.5 2 3 4}; do
        cancelled_after "$delay" "$label, signal at +$delay s" "$@"
    done
}

full() {
    name=$1
    shift
    rm -rf "$work/out" && mkdir "$work/out"
    cp "$work/store.gpkg" "$work/out/store.gpkg"
    /usr/bin/time -f "%e %M" -o "$work/time" "$program" run "$@" > "$work/log" 2>&1 || true
    tail -n 1 "$work/time" | awk -v name="$name" '{ printf "%-48s %8.2f s %6.0f MB (whole run)\n", name, $1, $2 / 1024 }'
}

ogr2ogr -q -f GPKG "$work/line.gpkg" "$work/line.shp" -nln line
make_circle_shapefile "$vertices" "$work"
ogr2ogr -q -f GPKG "$work/store.gpkg" "$work/box.shp" -nln kept

echo "line of $vertices vertices"
for mode in ${FULL:+full} cancelled; do
    $mode "Multipart to Singlepart" VelkorPro_Multipart2Singlepart "$work/line.shp" "$work/out/parts.shp"
    $mode "Smooth Polylines" VelkorPro_SmoothPolylines "$work/line.shp" "$work/out/smooth.shp"
    $mode "Smooth Polylines, B-Splines 100, GeoPackage" VelkorPro_SmoothPolylines "$work/line.gpkg/line" \
        "$work/out/store.gpkg/smooth" smooth_alg=B-Splines level_of_detail=100
    $mode "Erase" VelkorPro_EraseFeatures "$work/line.shp" "$work/box.shp" "$work/out/erased.shp"
    $mode "Convex Hull, circle" VelkorPro_ConvexHull "$work/circle.shp" "$work/out/hull.shp"
done
for delay in ${HULL_DELAYS:-5 15}; do
    cancelled_after "$delay" "Convex Hull, circle, signal at +$delay s" VelkorPro_ConvexHull "$work/circle.shp" \
        "$work/out/hull.shp"
done
for delay in ${SPLINE_DELAYS:-}; do
    cancelled_after "$delay" "Smooth Polylines, B-Splines 100, signal at +$delay s" VelkorPro_SmoothPolylines \
        "$work/line.gpkg/line" "$work/out/store.gpkg/smooth" smooth_alg=B-Splines level_of_detail=100
done
signal_in_write "Multipart to Singlepart, shapefile" VelkorPro_Multipart2Singlepart "$work/line.shp" \
    "$work/out/parts.shp"
signal_in_write "Multipart to Singlepart, GeoPackage" VelkorPro_Multipart2Singlepart "$work/line.gpkg/line" \
    "$work/out/store.gpkg/parts"
signal_in_write "Smooth Polylines, GeoPackage" VelkorPro_SmoothPolylines "$work/line.gpkg/line" \
    "$work/out/store.gpkg/smooth"
signal_in_write "Split Polylines at vertices, shapefile" VelkorPro_SplitPolylines "$work/line.shp" \
    "$work/out/pieces.shp"
mkdir -p "$work/registry"
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kaltera\\Velkor Pro\\5.0\\General]\n"MostRingCrossings"=dword:ffffffff\n' \
    > "$work/registry/HKEY_CURRENT_USER.reg"
for mode in ${FULL:+full} cancelled; do
    $mode "Multipart to Singlepart, 250 squares, unbounded" VelkorPro_Multipart2Singlepart "$work/squares.gpkg/squares" \
        "$work/out/parts.shp"
done
