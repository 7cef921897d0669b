#!/bin/sh
# Multipart to singlepart and polygons to polylines (one shared polyline with
# left and right ids) on the 3,231 US counties of the npm package us-atlas,
# projected to EPSG:5070: the parts beside ogr2ogr -explodecollections, and
# the boundary length written beside (perimeters + outer boundary) / 2.
# Usage: bench/shape_counties.sh [build dir] [counties TopoJSON]
# Without a TopoJSON file, "npm pack us-atlas" fetches the package.
set -eu
build=${1:-build}
program="$build/bin/shape_counties_bench"
[ -x "$program" ] || { echo "build the target shape_counties_bench first" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

topojson=${2:-}
if [ -z "$topojson" ]; then
    (cd "$work" && npm pack --silent us-atlas@3 > /dev/null && tar xzf us-atlas-*.tgz)
    topojson="$work/package/counties-10m.json"
fi
ogr2ogr -q -f GPKG "$work/counties.gpkg" "$topojson" counties -s_srs EPSG:4326 -t_srs EPSG:5070 \
    -nlt PROMOTE_TO_MULTI -nln counties

/usr/bin/python3 "$here/shape_counties_reference.py" "$work/counties.gpkg" > "$work/reference" 2> /dev/null
ogr2ogr -q -f GPKG "$work/exploded.gpkg" "$work/counties.gpkg" -explodecollections -unsetFid -nlt POLYGON \
    -nln exploded 2> /dev/null
peer=$(ogrinfo -so "$work/exploded.gpkg" exploded | awk -F': ' '/Feature Count/ { print $2 }')

mkdir "$work/explode" "$work/boundaries"
set -- $("$program" explode "$work/counties.gpkg" "$work/explode" 2> "$work/warnings")
explode_seconds=$1 explode_count=$2
set -- $("$program" boundaries "$work/counties.gpkg" "$work/boundaries" 2>> "$work/warnings")
boundary_seconds=$1 boundary_count=$2 boundary_length=$3

set -- $(head -1 "$work/reference")
parts=$2 valid_parts=$4 invalid=$6 empty=$8
set -- $(tail -1 "$work/reference")
once=$6

echo "multipart to singlepart ($explode_seconds s)"
echo "  ogr2ogr -explodecollections: $peer features ($parts parts, $empty empty shape(s) written as a feature each)"
echo "  velkor: $explode_count features, one per part of each shape made valid ($valid_parts parts; $invalid shapes were invalid)"
echo "polygons to polylines, one shared polyline with left and right ids ($boundary_seconds s)"
echo "  velkor: $boundary_count polylines, total length $boundary_length"
awk -v w="$boundary_length" -v o="$once" \
    'BEGIN { printf "  (perimeters + outer boundary) / 2 of the shapes made valid: %.3f, difference %.6f%%\n", o, 100 * (w - o) / o }'
sed 's/^/  /' "$work/warnings"
