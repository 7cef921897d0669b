#!/bin/sh
# Calculate Area into a new field of a shapefile, in place: the 3,231 US
# counties of the corpus (EPSG:5070, scripts/corpus) copied 31 times into one
# shapefile (100,161 polygons), beside GDAL's own in-place update of the same
# file (ogrinfo: ALTER TABLE ... ADD COLUMN, then UPDATE ... ST_Area in the
# SQLite dialect). Each run gets a fresh copy made outside its timing. Prints
# the median of N paired wall-clock ratios (paired_runs: the order swapped
# each pair, pinned to the cores given), then whether the two files hold the
# same areas row by row (within 1e-9 relative).
#   bench/area_counties_shapefile.sh [BUILD_DIR] [CORES] [PAIRS] [COPIES]
set -eu
build=$(cd "${1:-build}" && pwd)
cores=${2:-6,7}
pairs=${3:-11}
copies=${4:-31}
corpus=${VELKOR_CORPUS_DIR:-$HOME/.cache/velkorpro/corpus-1}
counties=$corpus/shp/counties.shp
[ -s "$counties" ] || { echo "no corpus counties at $counties (scripts/corpus fetches them)" >&2; exit 2; }
for program in velkorgp paired_runs; do
    [ -x "$build/bin/$program" ] || { echo "build the target $program first" >&2; exit 2; }
done
work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

for copy in $(seq "$copies"); do
    update=""
    [ "$copy" -gt 1 ] && update=-append
    ogr2ogr -q $update "$work/in.shp" "$counties" -nln in
done

# A registry of its own, so that a shared one does not make each run register again.
export VELKOR_REGISTRY_DIR="$work/registry"
# Each run writes into a fresh copy of the input, made before its timing.
fresh() { echo "rm -f $work/$1.* && for f in $work/in.*; do cp \$f $work/$1.\${f##*.}; done"; }
ours="$build/bin/velkorgp run VelkorPro_CalculateArea $work/ours.shp out_field=area"
printf 'input: %s polygons (%s copies of the corpus counties), %s bytes of .shp, %s of .dbf\n' \
    "$(ogrinfo -so "$work/in.shp" in | awk -F': ' '/Feature Count/ { print $2 }')" "$copies" \
    "$(stat -c %s "$work/in.shp")" "$(stat -c %s "$work/in.dbf")"
printf 'date: %s\n' "$(date -u '+%Y-%m-%d %H:%M UTC')"
printf 'load before: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
taskset -c "$cores" "$build/bin/paired_runs" --before-a "$(fresh ours)" --before-b "$(fresh peer)" "$pairs" \
    $ours -- sh -c "ogrinfo -q $work/peer.shp -sql 'ALTER TABLE peer ADD COLUMN area REAL' &&
        exec ogrinfo -q $work/peer.shp -dialect SQLite -sql 'UPDATE peer SET area = ST_Area(geometry)'"
printf 'load after: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"

# Every row's area by id on both sides, compared where the shape is valid:
# ours measures an invalid polygon as repaired, ST_Area as it is stored.
areas() {
    ogr2ogr -q -f CSV /vsistdout/ "$work/$1.shp" -dialect SQLite \
        -sql "SELECT rowid AS id, area, ST_IsValid(geometry) AS valid FROM $1 ORDER BY rowid" 2> /dev/null
}
areas ours > "$work/ours.csv"
areas peer > "$work/peer.csv"
if awk -F, 'NR == FNR { area[$1] = $2; n++; next }
    { m++; if (!($1 in area)) exit 1 }
    $3 == "\"-1\"" { if ($2 != "" || area[$1] != "") exit 1; shapeless++; next }
    $3 != "\"1\"" { invalid++; next }
    { compared++; d = area[$1] - $2; if (d < 0) d = -d; if (d > 1e-9 * ($2 < 0 ? -$2 : $2) + 1e-9) exit 1 }
    END { if (n != m) exit 1; printf "outputs agree: %d rows, the same areas on the %d valid shapes, %d without a shape left empty; %d invalid ones measured as repaired by ours\n", n - 1, compared, shapeless, invalid - 1 }' \
    "$work/ours.csv" "$work/peer.csv"; then
    :
else
    echo "outputs differ" >&2
    exit 1
fi
