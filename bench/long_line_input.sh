# Shared by the benchmarks of one very long line (sourced, POSIX sh).

# make_long_line_shapefile VERTICES FOLDER: FOLDER/line.shp, one zigzag line
# of VERTICES vertices in EPSG:32633.
make_long_line_shapefile() {
    awk -v n="$1" 'BEGIN {
        printf "id,wkt\n1,\"LINESTRING (";
        for (i = 0; i < n; i++)
            printf "%s%d %d", (i ? "," : ""), i, (i * 7919) % 1000;
        print ")\"";
    }' > "$2/line.csv"
    ogr2ogr -q -f "ESRI Shapefile" "$2/line.shp" "$2/line.csv" -oo GEOM_POSSIBLE_NAMES=wkt -oo MAX_LINE_SIZE=-1 \
        -oo KEEP_GEOM_COLUMNS=NO -a_srs EPSG:32633 -nlt LINESTRING
    rm "$2/line.csv"
}

# make_circle_shapefile VERTICES FOLDER: FOLDER/circle.shp, one polygon of
# VERTICES vertices on a circle (radius 1,000 km about the origin, in
# EPSG:32633, written to the last bit): nearly every vertex is a vertex of
# its convex hull.
make_circle_shapefile() {
    awk -v n="$1" 'BEGIN {
        printf "id,wkt\n1,\"POLYGON ((";
        pi = atan2(0, -1);
        for (i = 0; i <= n; i++) {
            a = 2 * pi * (i % n) / n;
            printf "%s%.17g %.17g", (i ? "," : ""), 1000000 * cos(a), 1000000 * sin(a);
        }
        print "))\"";
    }' > "$2/circle.csv"
    ogr2ogr -q -f "ESRI Shapefile" "$2/circle.shp" "$2/circle.csv" -oo GEOM_POSSIBLE_NAMES=wkt -oo MAX_LINE_SIZE=-1 \
        -oo KEEP_GEOM_COLUMNS=NO -a_srs EPSG:32633 -nlt POLYGON
    rm "$2/circle.csv"
}
