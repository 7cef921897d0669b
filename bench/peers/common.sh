# Helpers of bench/peers.sh: data references per format, timed runs,
# output measures and the agreement checks. Sourced, not run.

# --- references to the generated inputs -------------------------------------

# ogr_src LAYER: the OGR data source holding LAYER.
ogr_src() {
    case $FORMAT in
        shp) echo "$DATA/shp/$1.shp" ;;
        gpkg) echo "$DATA/bench.gpkg" ;;
        gdb) echo "$DATA/bench.gdb" ;;
    esac
}

# qgis_src LAYER: the layer as a processing input.
qgis_src() {
    case $FORMAT in
        shp) echo "$DATA/shp/$1.shp" ;;
        *) echo "$(ogr_src "$1")|layername=$1" ;;
    esac
}

# our_src LAYER: the layer as a catalog path for velkorgp and the drivers.
our_src() {
    case $FORMAT in
        shp) echo "$DATA/shp/$1.shp" ;;
        *) echo "$(ogr_src "$1")/$1" ;;
    esac
}

# The geometry column as the SQLite dialect names it.
geom_column() {
    case $FORMAT in
        shp) echo "GEOMETRY" ;;
        gpkg) echo "geom" ;;
        gdb) echo "SHAPE" ;;
    esac
}

# --- outputs -----------------------------------------------------------------

# out_file DIR: where a tool writes its vector result (layer "result").
out_file() {
    case $FORMAT in
        shp) echo "$1/result.shp" ;;
        gpkg) echo "$1/result.gpkg" ;;
        gdb) echo "$1/result.gdb" ;;
    esac
}

# our_out DIR: the same result as a catalog path; the workspace is made first,
# outside the timing, since our tools write into an existing one.
our_out() {
    case $FORMAT in
        shp) echo "$1/result.shp" ;;
        *) echo "$(out_file "$1")/result" ;;
    esac
}

prepare_our_workspace() {
    case $FORMAT in
        shp) ;;
        gpkg) /usr/bin/python3 -c 'import sys; from osgeo import ogr; ogr.GetDriverByName("GPKG").CreateDataSource(sys.argv[1])' "$(out_file "$1")" ;;
        gdb) /usr/bin/python3 -c 'import sys; from osgeo import ogr; ogr.GetDriverByName("OpenFileGDB").CreateDataSource(sys.argv[1])' "$(out_file "$1")" ;;
    esac
}

# An empty folder for one run of TOOL in row ID, readied outside the timing.
ready_tool_folder() {
    rm -rf "$3"
    mkdir -p "$3"
    if declare -F "prepare_$1_$2" > /dev/null; then
        "prepare_$1_$2" "$3" > /dev/null 2>&1
    elif [ "$2" = ours ]; then
        prepare_our_workspace "$3"
    fi
}

ogr_format() {
    case $FORMAT in
        shp) echo "ESRI Shapefile" ;;
        gpkg) echo "GPKG" ;;
        gdb) echo "OpenFileGDB" ;;
    esac
}

# --- peers -------------------------------------------------------------------

qgis() {
    QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$WORK/xdg" qgis_process.bin run "$@"
}

velkorgp() {
    VELKOR_REGISTRY_DIR="$WORK/registry" "$BUILD/bin/velkorgp" run "$@"
}

# --- timing ------------------------------------------------------------------

# timed_run LOG CMD...: runs CMD (a function of these scripts, or a program)
# with the run time limit; prints the seconds, or "timeout"; the exit status
# is CMD's. Functions reach the child shell through export -f. The peak
# resident memory of the largest process of the run (in kB, from wait4's
# rusage through GNU time) goes to LOG.rss.
timed_run() {
    local log=$1
    shift
    local start=$EPOCHREALTIME
    /usr/bin/time -f %M -o "$log.rss" timeout "$MAX_RUN" bash -c '"$@"' run "$@" > "$log" 2>&1
    local status=$?
    local end=$EPOCHREALTIME
    if [ $status -eq 124 ]; then
        echo timeout
    else
        awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
    fi
    return $status
}

# median of the numbers given
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit; if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# the least of the numbers given
least() {
    printf '%s\n' "$@" | sort -g | head -n 1
}

# --- measures and checks -----------------------------------------------------

# measure PATH [bench_measure options]: key=value pairs of the output.
measure() {
    "$BUILD/bin/bench_measure" "$@" 2> /dev/null
}

# value_of KEY "key=value ...": the value of KEY.
value_of() {
    printf '%s\n' $2 | awk -F= -v k="$1" '$1 == k { print $2 }'
}

# near EXPECTED ACTUAL TOLERANCE: success when |a - e| <= tol * max(|e|, 1).
near() {
    [ -n "$1" ] && [ -n "$2" ] &&
        awk -v e="$1" -v a="$2" -v t="$3" 'BEGIN { d = a - e; if (d < 0) d = -d; m = e < 0 ? -e : e; if (m < 1) m = 1; exit !(d <= t * m) }'
}

# expect_counts MEASURE KEY=VALUE[/TOLERANCE] ...: every key near its value
# (exact counts, 1e-6 relative unless a tolerance is given). Prints the
# mismatches and fails when there is one.
expect() {
    local measured=$1
    shift
    local ok=0 pair key want tol got
    for pair in "$@"; do
        key=${pair%%=*}
        want=${pair#*=}
        tol=1e-6
        case $want in */*) tol=${want#*/}; want=${want%/*} ;; esac
        got=$(value_of "$key" "$measured")
        if ! near "$want" "$got" "$tol"; then
            echo "$key=${got:-?} (want $want)"
            ok=1
        fi
    done
    return $ok
}

# note TEXT: a line printed under the table.
note() {
    echo "$*" >> "$NOTES_FILE"
}

truth() {
    awk -F= -v k="$1" '$1 == k { print $2 }' "$DATA/truth.txt"
}
