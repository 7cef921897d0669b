#!/bin/sh
# Time and peak memory of importing N KML placemarks (default 10^6): points
# with a name and a description in folders of 1,000, one line in every
# hundred, written to shapefiles with their names and descriptions.
# Usage: bench/kml_import_bench.sh [build dir] [placemarks]
set -eu
build=${1:-build}
count=${2:-1000000}
program="$build/bin/kml_import_bench"
[ -x "$program" ] || { echo "build the target kml_import_bench first" >&2; exit 2; }
work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

awk -v n="$count" 'BEGIN {
    print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    print "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><name>bench</name>";
    for (i = 0; i < n; i++) {
        if (i % 1000 == 0)
            printf "%s<Folder><name>f%d</name>\n", (i ? "</Folder>" : ""), i / 1000;
        x = (i * 0.000337) % 360 - 180;
        y = (i * 0.000171) % 170 - 85;
        if (i % 100 == 99)
            printf "<Placemark><name>l%d</name><LineString><coordinates>%.6f,%.6f %.6f,%.6f</coordinates></LineString></Placemark>\n", i, x, y, x + 0.01, y + 0.01;
        else
            printf "<Placemark><name>p%d</name><description>d %d</description><Point><coordinates>%.6f,%.6f</coordinates></Point></Placemark>\n", i, i, x, y;
    }
    print "</Folder></Document></kml>";
}' > "$work/in.kml"
mkdir "$work/out"
export VELKOR_REGISTRY_DIR="$work/registry"
/usr/bin/time -v "$program" "$work/in.kml" "$work/out" > "$work/seconds" 2> "$work/time" ||
    { cat "$work/time" >&2; exit 1; }
awk -v n="$count" -v size="$(du -m "$work/in.kml" | cut -f1)" -v s="$(cat "$work/seconds")" \
    '/Maximum resident set size/ { printf "kml import  placemarks %d (%d MB)  %.1f s  peak %.0f MB\n", n, size, s, $NF / 1024 }' \
    "$work/time"
