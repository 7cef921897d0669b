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
