# Shared by the point-copy benchmarks (sourced, POSIX sh).

# make_points_shapefile COUNT FOLDER: FOLDER/points.shp, a deterministic grid
# of COUNT points with an integer and a text attribute.
make_points_shapefile() {
    awk -v n="$1" 'BEGIN {
        print "x,y,code,label";
        for (i = 0; i < n; i++)
            printf "%.6f,%.6f,%d,point %d\n", (i % 1000) * 0.01, int(i / 1000) * 0.01, i % 977, i;
    }' > "$2/points.csv"
    ogr2ogr -q -f "ESRI Shapefile" "$2/points.shp" "$2/points.csv" \
        -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y -oo AUTODETECT_TYPE=YES -select code,label -nln points
}

# seconds COMMAND...: the wall time of the command, its output discarded.
seconds() {
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}
