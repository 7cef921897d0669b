#!/usr/bin/env bash
# Map drawing beside QGIS, both timed inside one process: the coverage
# (squares, unique values of "class") and the polylines (unique values of
# "grp") drawn at 1600 x 1000 into a picture, the whole extent, a tenth and
# a hundredth of it, by map_drawing_bench and by QGIS's
# renderer job in one Python process (map_drawing_qgis.py) with the same
# pen: lines 2 pixels wide with round joins and caps, outlines 1 pixel.
# Each side's time runs from opening the layer to the finished picture;
# the pan is the same view drawn again moved east by half its width, in the
# same process, once the renderer has its classes. Runs in pairs, ours first
# in odd pairs and QGIS first in even ones, and prints the medians of the
# runs with their ratio (ours / QGIS), and the ratio of the fastest runs.
# QGIS is installed from Debian when missing, for this benchmark only.
#
# Usage: bench/map_drawing.sh [--size medium|large] [--format gpkg|gdb|shp|shp-qix]
#                             [--reps N] [--zooms "1 10 100"] [--build DIR] [--work DIR]
# (medium: 10^5 squares and 10^4 polylines; large: 10^6 and 10^5, the
# inputs of bench_make_data --size large, generated once. shp reads the
# shapefiles without a .qix, shp-qix with one made by ogrinfo first.)
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
BUILD=build WORK="" SIZE=medium FORMAT=gpkg REPS=7 ZOOMS="1 10 100"
while [ $# -gt 0 ]; do
    case $1 in
        --build) BUILD=$2 ;;
        --work) WORK=$2 ;;
        --size) SIZE=$2 ;;
        --format) FORMAT=$2 ;;
        --reps) REPS=$2 ;;
        --zooms) ZOOMS=$2 ;;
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
fastest() { sort -n | head -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The layer as each side opens it: ours by path, QGIS by data source and name.
layer_paths() {
    case $FORMAT in
        gpkg) OURS_LAYER=$DATA/bench.gpkg/$1 QGIS_SOURCE=$DATA/bench.gpkg ;;
        gdb) OURS_LAYER=$DATA/bench.gdb/$1 QGIS_SOURCE=$DATA/bench.gdb ;;
        shp | shp-qix) OURS_LAYER=$DATA/shp/$1.shp QGIS_SOURCE=$DATA/shp/$1.shp ;;
        *) echo "unknown format $FORMAT" >&2; exit 2 ;;
    esac
}
for layer in coverage polylines; do
    rm -f "$DATA/shp/$layer.qix"
    [ "$FORMAT" != shp-qix ] || ogrinfo -q "$DATA/shp/$layer.shp" -sql "CREATE SPATIAL INDEX ON $layer" > /dev/null ||
        { echo "could not index $layer.shp" >&2; exit 1; }
done

echo "Format $FORMAT, size $SIZE; $REPS runs of each side in pairs, the order swapped each pair; median (s) and the ratio of the fastest runs."
echo
printf "| layer | view | ours | QGIS | ratio | fastest ratio | pan, ours | pan, QGIS | pan ratio | pan fastest ratio |\n"
printf "|---|---|---|---|---|---|---|---|---|---|\n"
for row in "coverage class" "polylines grp"; do
    set -- $row
    layer=$1 field=$2
    layer_paths "$layer"
    for zoom in $ZOOMS; do
        ours_runs="" their_runs=""
        run_ours() {
            XDG_RUNTIME_DIR="$WORK/xdg" "$BUILD/bin/map_drawing_bench" "$OURS_LAYER" "$field" "$zoom" \
                "$WORK/drawing/$FORMAT-$layer-$zoom.png"
        }
        run_theirs() {
            XDG_RUNTIME_DIR="$WORK/xdg" /usr/bin/python3 "$here/map_drawing_qgis.py" "$QGIS_SOURCE" "$layer" \
                "$field" "$zoom" "$WORK/drawing/qgis-$FORMAT-$layer-$zoom.png" 2> /dev/null
        }
        for rep in $(seq 1 "$REPS"); do
            if [ $((rep % 2)) -eq 1 ]; then
                ours_runs+="$(run_ours)"$'\n'
                their_runs+="$(run_theirs)"$'\n'
            else
                their_runs+="$(run_theirs)"$'\n'
                ours_runs+="$(run_ours)"$'\n'
            fi
        done
        column() { awk -v c="$2" 'NF { print $c }' <<< "$1"; }
        ours=$(column "$ours_runs" 1 | median) theirs=$(column "$their_runs" 1 | median)
        ours_pan=$(column "$ours_runs" 2 | median) their_pan=$(column "$their_runs" 2 | median)
        best=$(ratio "$(column "$ours_runs" 1 | fastest)" "$(column "$their_runs" 1 | fastest)")
        best_pan=$(ratio "$(column "$ours_runs" 2 | fastest)" "$(column "$their_runs" 2 | fastest)")
        view=$([ "$zoom" = 1 ] && echo "whole extent" || echo "1/$zoom zoom")
        printf "| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n" "$layer" "$view" "$ours" "$theirs" \
            "$(ratio "$ours" "$theirs")" "$best" "$ours_pan" "$their_pan" "$(ratio "$ours_pan" "$their_pan")" "$best_pan"
    done
done
