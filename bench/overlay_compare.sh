#!/bin/sh
# Erase and identity of 100,000 polygons by 1,000 overlay polygons: our
# converters beside GDAL's ogr_layer_algebra.py (Erase, Identity) and QGIS's
# native:difference, on the same generated GeoPackages. Prints each tool's
# seconds, the features it wrote and their total area, and our time divided
# by the fastest peer's.
# Usage: bench/overlay_compare.sh [build dir] [input count] [overlay count]
set -eu
build=${1:-build}
count=${2:-100000}
overlays=${3:-1000}
program="$build/bin/overlay_bench"
[ -x "$program" ] || { echo "build the target overlay_bench first" >&2; exit 2; }
here=$(dirname "$0")
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$python" "$here/overlay_data.py" "$work" "$count" "$overlays"

seconds() {
    start=$(date +%s.%N)
    "$@" > "$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'
}

# Features written and their total area.
summary() {
    "$python" - "$1" <<'PY'
import sys
from osgeo import ogr
source = ogr.Open(sys.argv[1])
layer = source.GetLayer(0)
count, area = 0, 0.0
for feature in layer:
    shape = feature.GetGeometryRef()
    count += 1
    area += shape.GetArea() if shape is not None else 0.0
print("%d features, area %.1f" % (count, area))
PY
}

report() {  # name seconds output
    printf "  %-28s %7s s  %s\n" "$1" "$2" "$(summary "$3")"
}

for operation in erase identity; do
    echo "$operation of $count polygons by $overlays overlay polygons"
    peer_name="ogr_layer_algebra.py Erase"
    [ "$operation" = identity ] && peer_name="ogr_layer_algebra.py Identity"
    tool=Erase
    [ "$operation" = identity ] && tool=Identity
    gdal=$(seconds "$python" /usr/bin/ogr_layer_algebra.py "$tool" -input_ds "$work/input.gpkg" \
        -method_ds "$work/overlay.gpkg" -output_ds "$work/gdal_$operation.gpkg" -output_lyr result -f GPKG)
    report "$peer_name" "$gdal" "$work/gdal_$operation.gpkg"
    fastest=$gdal

    if [ "$operation" = erase ] && [ -x /usr/bin/qgis_process.bin ]; then
        # The packaged wrapper passes an option this version's binary refuses.
        qgis=$(seconds env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" /usr/bin/qgis_process.bin run \
            native:difference --INPUT="$work/input.gpkg" --OVERLAY="$work/overlay.gpkg" \
            --OUTPUT="$work/qgis_$operation.gpkg")
        report "qgis native:difference" "$qgis" "$work/qgis_$operation.gpkg"
        fastest=$(awk -v a="$fastest" -v b="$qgis" 'BEGIN { print (b < a) ? b : a }')
    fi

    mkdir -p "$work/ours_$operation"
    ours=$(seconds "$program" "$operation" "$work/input.gpkg" "$work/overlay.gpkg" "$work/ours_$operation")
    report "velkor $operation" "$ours" "$work/ours_$operation/result.gpkg"
    awk -v o="$ours" -v p="$fastest" 'BEGIN { printf "  ratio to the fastest peer: %.2f\n", o / p }'
done
