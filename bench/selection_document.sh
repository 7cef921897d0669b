#!/usr/bin/env bash
# Opening a map document whose layer keeps a large selection: a GeoPackage
# of POINTS points and a document whose layer selects the ids 1..N (ids
# past POINTS are unknown to the layer, as in a document kept after rows
# were deleted), drawn by velkormap --screenshot. Prints, for each N, the
# wall time and the peak memory of the run (GNU time), and the size of the
# document.
#
# Usage: bench/selection_document.sh [--build DIR] [--work DIR] [--points P] [--sizes "N1 N2 ..."]
# (defaults: the build folder beside bench/, a new temporary folder, 100000 points, "30000 300000 3000000")
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
BUILD=$here/../build WORK="" POINTS=100000 SIZES="30000 300000 3000000"
while [ $# -gt 0 ]; do
    case $1 in
        --build) BUILD=$2 ;;
        --work) WORK=$2 ;;
        --points) POINTS=$2 ;;
        --sizes) SIZES=$2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
velkormap=$(cd "$BUILD" && pwd)/bin/velkormap
[ -x "$velkormap" ] || { echo "no $velkormap: build the velkormap target" >&2; exit 2; }
[ -n "$WORK" ] || WORK=$(mktemp -d)
mkdir -p "$WORK"
cd "$WORK"
export QT_QPA_PLATFORM=offscreen VELKOR_REGISTRY_DIR="$WORK/registry"

if [ ! -f data.gpkg ]; then
    awk -v n="$POINTS" 'BEGIN { print "x,y"; for (i = 0; i < n; ++i) printf "%.6f,%.6f\n", 9 + (i % 1000) / 200, 49 + int(i / 1000) / (n / 1000) * 5 }' >points.csv
    ogr2ogr -f GPKG data.gpkg points.csv -nln points -a_srs EPSG:4326 \
        -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y -lco FID=OBJECTID
fi

for n in $SIZES; do
    python3 - "$n" >"selected_$n.mxd" <<'PY'
import json, sys
n = int(sys.argv[1])
wgs84 = ('GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],'
         'PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]]')
layer = {
    "class": "{E663A651-8AAD-11D0-BEC7-00805F7C4268}", "name": "points", "visible": True,
    "source": {"workspace_factory": "{DD48C96A-D92A-11D1-AA81-00C04FA33A15}", "workspace": "data.gpkg",
               "dataset": "points", "dataset_type": 5},
    "selection": "IDS", "selectable": True,
}
document = {
    "format": "velkor map document", "version": 1, "focus_map": 0,
    "maps": [{"class": "{EC0AF0D9-71DD-4934-B320-202C6FB8EE83}", "name": "Main",
              "spatial_reference": {"wkt": wgs84}, "map_units": 11, "distance_units": 11,
              "extent": {"type": "envelope", "bounds": [9, 49, 14, 54]}, "layers": [layer]}],
}
text = json.dumps(document)
sys.stdout.write(text.replace('"IDS"', "[" + ",".join(str(i) for i in range(1, n + 1)) + "]"))
PY
    rm -f "shot_$n.png"
    /usr/bin/time -f "%e s %M KB" -o "time_$n.txt" "$velkormap" --screenshot "shot_$n.png" --size 800x600 \
        "selected_$n.mxd" >/dev/null 2>"err_$n.txt" || { echo "N=$n failed:"; cat "err_$n.txt"; }
    printf 'N=%-8s document %6s KB  %s\n' "$n" "$(( $(stat -c %s "selected_$n.mxd") / 1024 ))" "$(cat "time_$n.txt")"
done
