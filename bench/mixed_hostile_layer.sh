#!/bin/sh
# The overlays on a layer of hostile shapes, beside GDAL's SQLite dialect on
# the same GeoPackage (ST_Intersection and ST_Difference after
# ST_MakeValid). The layer holds, one row each: N nested squares whose holes
# cross them, N nested squares with holes in their middle, a circle of V
# vertices and a rosette of V / 10 vertices that crosses itself. The other
# layer is a grid of 10 x 10 squares over them all. Prints the seconds and
# peak resident memory of each run.
# Usage: bench/mixed_hostile_layer.sh [build dir] [N] [V]   (default 250 500000)
set -eu
build=${1:-build}
n=${2:-250}
v=${3:-500000}
program="$build/bin/velkorgp"
[ -x "$program" ] || { echo "build the target velkorgp first" >&2; exit 2; }
work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

{
echo "id,wkt"
awk -v n="$n" -v crossing=1 -v id=1 -f "$(dirname "$0")/nested_squares.awk"
awk -v n="$n" -v crossing=0 -v id=2 -f "$(dirname "$0")/nested_squares.awk"
awk -v n="$n" -v v="$v" 'BEGIN {
    pi = atan2(0, -1);
    printf "3,\"POLYGON ((";
    for (i = 0; i < v; i++)
        printf "%.6f %.6f,", 1.2 * n * cos(2 * pi * i / v), 1.2 * n * sin(2 * pi * i / v);
    printf "%.6f 0))\"\n", 1.2 * n;
    printf "4,\"POLYGON ((";
    m = int(v / 10);
    for (i = 0; i < m; i++) {
        t = 4 * pi * i / m; r = n * (0.8 + 0.4 * cos(3.5 * t));
        printf "%.6f %.6f,", r * cos(t), r * sin(t);
    }
    printf "%.6f 0))\"\n", 1.2 * n;
}'
} > "$work/hostile.csv"
awk -v n="$n" 'BEGIN {
    print "id,wkt";
    s = 3 * n / 10;
    for (i = 0; i < 10; i++)
        for (j = 0; j < 10; j++) {
            x = -1.5 * n + i * s; y = -1.5 * n + j * s;
            printf "%d,\"POLYGON ((%g %g,%g %g,%g %g,%g %g,%g %g))\"\n", 10 * i + j + 1,
                x, y, x, y + s, x + s, y + s, x + s, y, x, y;
        }
}' > "$work/grid.csv"
for layer in hostile grid; do
    update=$([ -f "$work/in.gpkg" ] && echo -update || true)
    ogr2ogr -q -f GPKG $update "$work/in.gpkg" "$work/$layer.csv" -oo GEOM_POSSIBLE_NAMES=wkt \
        -oo KEEP_GEOM_COLUMNS=NO -oo MAX_LINE_SIZE=-1 -a_srs EPSG:32633 -nlt MULTIPOLYGON -nln "$layer"
done
rm "$work/hostile.csv" "$work/grid.csv"

# run NAME CMD...: one line of seconds and peak resident megabytes.
run() {
    name=$1
    shift
    /usr/bin/time -f "%e %M" -o "$work/time" timeout "${MAX_RUN:-600}" "$@" > "$work/log" 2>&1 ||
        { tail -3 "$work/log" >&2; echo "$name: failed or stopped" >&2; return 0; }
    awk -v name="$name" '{ printf "%-44s %8.2f s %8.0f MB\n", name, $1, $2 / 1024 }' "$work/time"
}

export VELKOR_REGISTRY_DIR="$work/registry"
echo "N = $n squares, V = $v vertices"
for tool in Identity:identity EraseFeatures:erase Identity:identity_of_grid; do
    rm -f "$work/ours.gpkg"
    ogr2ogr -q -f GPKG "$work/ours.gpkg" "$work/in.gpkg" grid -nln unused -where "1=0"
    case $tool in
    Identity:identity) set -- "in_features=$work/in.gpkg/hostile" "identity_features=$work/in.gpkg/grid" ;;
    Identity:identity_of_grid) set -- "in_features=$work/in.gpkg/grid" "identity_features=$work/in.gpkg/hostile" ;;
    *) set -- "in_features=$work/in.gpkg/grid" "erase_features=$work/in.gpkg/hostile" ;;
    esac
    run "ours ${tool#*:}" "$program" run "VelkorPro_${tool%%:*}" "$@" "out_feature_class=$work/ours.gpkg/out"
done
rm -f "$work/sqlite.gpkg"
run "SQLite ST_Intersection (hostile, grid)" ogr2ogr -f GPKG "$work/sqlite.gpkg" "$work/in.gpkg" -dialect SQLite \
    -sql "SELECT ST_Intersection(ST_MakeValid(h.geom), g.geom) AS geom FROM hostile h, grid g
          WHERE ST_Intersects(ST_MakeValid(h.geom), g.geom)" -nln identity
rm -f "$work/sqlite.gpkg"
run "SQLite ST_Difference (grid, hostile)" ogr2ogr -f GPKG "$work/sqlite.gpkg" "$work/in.gpkg" -dialect SQLite \
    -sql "SELECT ST_Difference(g.geom, (SELECT ST_Union(ST_MakeValid(geom)) FROM hostile)) AS geom FROM grid g" \
    -nln erase
