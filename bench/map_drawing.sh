#!/usr/bin/env bash
# Map drawing beside QGIS, both timed inside one process: the coverage
# (squares, unique values of "class") and the polylines (unique values of
# "grp") drawn at 1600 x 1000 into a picture, the whole extent, a tenth and
# a hundredth of it, by map_drawing_bench and by QGIS's
# renderer job in one Python process (map_drawing_qgis.py) with the same
# pen: lines 2 pixels wide with round joins and caps, outlines 1 pixel.
# Each side's time runs from opening the layer to the finished picture;
# the pan is the same view drawn again moved east by half its width, in the
# same process, once the renderer has its classes. Prints the median of
# three runs of each and the ratios (ours / QGIS). QGIS is installed from Debian when missing, for
# this benchmark only.
#
# Usage: bench/map_drawing.sh [--size medium|large] [--build DIR] [--work DIR]
# (medium: 10^5 squares and 10^4 polylines; large: 10^6 and 10^5, the
# inputs of bench_make_data --size large, generated once.)
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
BUILD=build WORK="" SIZE=medium
while [ $# -gt 0 ]; do
    case $1 in
        --build) BUILD=$2 ;;
        --work) WORK=$2 ;;
        --size) SIZE=$2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
BUILD=$(cd "$BUILD" && pwd) || exit 2
WORK=${WORK:-$BUILD/peers}
DATA=$WORK/data-$SIZE
mkdir -p "$WORK/xdg" "$WORK/drawing"
chmod 700 "$WORK/xdg"

if ! command -v qgis_process.bin > /dev/null; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq qgis > /dev/null ||
        { echo "could not install qgis" >&2; exit 1; }
fi
cmake --build "$BUILD" --target bench_make_data map_drawing_bench > "$WORK/drawing/build.log" 2>&1 ||
    { echo "build failed, see $WORK/drawing/build.log" >&2; exit 1; }
[ -s "$DATA/bench.gpkg" ] || "$BUILD/bin/bench_make_data" --size "$SIZE" --out "$DATA" > /dev/null || exit 1
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$WORK/xdg" qgis_process.bin list > /dev/null 2>&1 || true

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

printf "| layer | view | ours (s) | QGIS (s) | ratio | pan, ours (s) | pan, QGIS (s) | pan ratio |\n"
printf "|---|---|---|---|---|---|---|---|\n"
for row in "coverage class" "polylines grp"; do
    set -- $row
    layer=$1 field=$2
    for zoom in 1 10 100; do
        ours_runs=$(for i in 1 2 3; do
            XDG_RUNTIME_DIR="$WORK/xdg" "$BUILD/bin/map_drawing_bench" "$DATA/bench.gpkg/$layer" "$field" "$zoom" \
                "$WORK/drawing/$layer-$zoom.png"
        done)
        their_runs=$(for i in 1 2 3; do
            XDG_RUNTIME_DIR="$WORK/xdg" /usr/bin/python3 "$here/map_drawing_qgis.py" "$DATA/bench.gpkg" "$layer" \
                "$field" "$zoom" "$WORK/drawing/qgis-$layer-$zoom.png" 2> /dev/null
        done)
        ours=$(awk '{ print $1 }' <<< "$ours_runs" | median)
        theirs=$(awk '{ print $1 }' <<< "$their_runs" | median)
        ours_pan=$(awk '{ print $2 }' <<< "$ours_runs" | median)
        their_pan=$(awk '{ print $2 }' <<< "$their_runs" | median)
        ratio=$(echo "scale=2; $ours / $theirs" | bc)
        pan_ratio=$(echo "scale=2; $ours_pan / $their_pan" | bc)
        view=$([ "$zoom" = 1 ] && echo "whole extent" || echo "1/$zoom zoom")
        printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n" "$layer" "$view" "$ours" "$theirs" "$ratio" \
            "$ours_pan" "$their_pan" "$pan_ratio"
    done
done
