#!/bin/sh
# Exports 100,000 labelled points in WGS 84 to KML, once with ogr2ogr -f KML
# and once with the KML export, and prints the time ratio (ours / ogr2ogr).
# Usage: bench/kml_export_bench.sh [build dir] [point count]
set -eu
build=${1:-build}
count=${2:-100000}
program="$build/bin/kml_export_bench"
[ -x "$program" ] || { echo "build the target kml_export_bench first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/points_input.sh"

make_points_shapefile "$count" "$work"
ogr2ogr -q -a_srs EPSG:4326 "$work/wgs84.shp" "$work/points.shp" -nln wgs84

# Only the label, as the export writes: no other field as extended data.
peer=$(seconds ogr2ogr -f KML "$work/peer.kml" "$work/wgs84.shp" -dsco NameField=label -select label)
ours=$(seconds "$program" "$work/wgs84.shp" label "$work/ours.kml")
placemarks=$(grep -c "<Placemark" "$work/ours.kml")
awk -v p="$peer" -v o="$ours" -v n="$placemarks" \
    'BEGIN { printf "kml  placemarks %s  ogr2ogr %.2f s  export %.2f s  ratio %.2f\n", n, p, o, o / p }'
