#!/bin/sh
# Sort at 10^6 rows beside ogr2ogr's ORDER BY: peak resident memory and wall
# time of each, in alternating runs, then the paired ratio of their times.
# The input (10^6 points in EPSG:32633 with grp, dupkey, a random double
# value and a name; 120 MB) is written once into the work folder.
# Usage: bench/sort_resident.sh [build dir] [cores] [runs] [work dir]
set -eu
build=${1:-build}
cores=${2:-6,7}
runs=${3:-3}
work=${4:-$build/sort_resident}
for program in bench_sort paired_runs; do
    [ -x "$build/bin/$program" ] || { echo "build the target $program first" >&2; exit 2; }
done
build=$(cd "$build" && pwd)
mkdir -p "$work"
work=$(cd "$work" && pwd)

if [ ! -s "$work/points.gpkg" ]; then
    awk 'BEGIN {
        srand(42);
        print "x,y,grp,dupkey,value,name";
        for (i = 0; i < 1000000; i++)
            printf "%.3f,%.3f,%d,%d,%.17g,point %d\n", 500000 + (i % 1000) * 10, 5000000 + int(i / 1000) * 10,
                i % 100, int(rand() * 500000), rand(), i;
    }' > "$work/points.csv"
    ogr2ogr -q -f GPKG "$work/points.gpkg" "$work/points.csv" -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y \
        -oo AUTODETECT_TYPE=YES -a_srs EPSG:32633 -nlt POINT -nln points -select grp,dupkey,value,name
    rm -f "$work/points.csv"
fi
rm -f "$work/empty.gpkg"
/usr/bin/python3 -c 'import sys; from osgeo import ogr; ogr.GetDriverByName("GPKG").CreateDataSource(sys.argv[1])' \
    "$work/empty.gpkg"

# One run of each side into a fresh output; ours writes into an existing
# GeoPackage, made outside the timing by the copy.
cat > "$work/ours.sh" << EOF
#!/bin/sh
rm -rf "$work/ours" && mkdir "$work/ours" && cp "$work/empty.gpkg" "$work/ours/result.gpkg"
exec "$build/bin/bench_sort" "$work/points.gpkg/points" "$work/ours/result.gpkg/result" value
EOF
cat > "$work/peer.sh" << EOF
#!/bin/sh
rm -rf "$work/peer" && mkdir "$work/peer"
exec ogr2ogr -f GPKG "$work/peer/result.gpkg" "$work/points.gpkg" -sql "SELECT * FROM points ORDER BY value" \
    -unsetFid -nln result
EOF
chmod +x "$work/ours.sh" "$work/peer.sh"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
    for side in ours peer; do
        taskset -c "$cores" /usr/bin/time -f "$side %e s %M KB" "$work/$side.sh" > /dev/null
    done
done
# The same rows, in the same order, from both.
for side in ours peer; do
    ogr2ogr -q -f CSV /vsistdout/ "$work/$side/result.gpkg" -sql "SELECT grp, dupkey, value, name FROM result ORDER BY fid" |
        md5sum | sed "s/-\$/$side/"
done
taskset -c "$cores" "$build/bin/paired_runs" "$runs" "$work/ours.sh" -- "$work/peer.sh"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
