#!/usr/bin/env bash
# Runs our tools and their peers (GDAL's utilities, QGIS's processing
# algorithms) on the same generated inputs, in turn, checks that the outputs
# agree and prints one table of median times beside the fastest runs' ratio.
#
# Usage: bench/peers.sh [--size small|medium|large|real] [--format gpkg|shp|gdb]
#                       [--build DIR] [--work DIR] [--only ROW,ROW...]
#                       [--reps N] [--max-run SECONDS] [--slow SECONDS]
#                       [--skip TOOL,TOOL...] [--heap]
#   --size     10^3, 10^5 or 10^6 features per input (default medium), or
#              real: public boundaries (countries, US counties and states,
#              fetched once from the npm registry) for the rows m2s p2l identity
#   --format   the format of every input and output (default gpkg)
#   --build    the build folder holding bin/velkorgp (default build)
#   --work     scratch folder for data and outputs (default BUILD/peers)
#   --only     a subset of the rows: m2s centroids hull erase identity update
#              p2l split smooth area text sort dups aggregate thiessen contours
#              grid fishnet
#   --reps     runs of each tool (default 7), ours first in odd runs and last in even ones
#   --max-run  a run taking longer is stopped and shown as timed out (default 600)
#   --slow     a tool whose first run took longer runs only once (default 20)
#   --skip     leaves out these peers (e.g. qgis) on rows that have another
#   --heap     one more run of each tool, after the timed ones, measures its
#              peak heap (largest process; a preloaded counter of malloc)
# Rows whose operation is not in this build show "n/a (not built)".
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
SIZE=medium FORMAT=gpkg BUILD=build WORK="" ONLY="" REPS=7 MAX_RUN=600 SLOW=20 SKIP="" HEAP=0
while [ $# -gt 0 ]; do
    case $1 in
        --heap) HEAP=1; shift; continue ;;
        --skip) SKIP=${2//,/ } ;;
        --size) SIZE=$2 ;;
        --format) FORMAT=$2 ;;
        --build) BUILD=$2 ;;
        --work) WORK=$2 ;;
        --only) ONLY=${2//,/ } ;;
        --reps) REPS=$2 ;;
        --max-run) MAX_RUN=$2 ;;
        --slow) SLOW=$2 ;;
        -h | --help) sed -n '2,24p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "unknown option $1 (see --help)" >&2; exit 2 ;;
    esac
    [ $# -ge 2 ] || { echo "missing value after $1" >&2; exit 2; }
    shift 2
done
case $SIZE in small | medium | large | real) ;; *) echo "--size wants small, medium, large or real" >&2; exit 2 ;; esac
case $FORMAT in gpkg | shp | gdb) ;; *) echo "--format wants gpkg, shp or gdb" >&2; exit 2 ;; esac
case "$REPS$MAX_RUN$SLOW" in *[!0-9]*) echo "--reps, --max-run and --slow want whole numbers" >&2; exit 2 ;; esac
BUILD=$(cd "$BUILD" 2> /dev/null && pwd) || { echo "no build folder (configure with cmake first)" >&2; exit 2; }
WORK=${WORK:-$BUILD/peers}
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)
DATA=$WORK/data-$SIZE
RESULT=$WORK/peers-$SIZE-$FORMAT.md

source "$here/peers/common.sh"
source "$here/peers/rows.sh"
source "$here/peers/real_data.sh"
if [ "$SIZE" = real ]; then
    ALL_ROWS=$REAL_ROWS
    real_checks
fi
ROWS=${ONLY:-$ALL_ROWS}
for row in $ROWS; do
    declare -F "row_$row" > /dev/null || { echo "unknown row $row" >&2; exit 2; }
done

log() { echo "[peers] $*" >&2; }
export SIZE FORMAT BUILD WORK DATA MAX_RUN

# --- peers installed when missing --------------------------------------------
install_peers() {
    local missing=()
    command -v ogr2ogr > /dev/null && command -v gdal_contour > /dev/null && command -v gdal_grid > /dev/null ||
        missing+=(gdal-bin)
    command -v ogr_layer_algebra.py > /dev/null && /usr/bin/python3 -c 'import osgeo' 2> /dev/null ||
        missing+=(python3-gdal)
    command -v qgis_process.bin > /dev/null || missing+=(qgis)
    [ -x /usr/bin/time ] || missing+=(time)
    [ ${#missing[@]} -eq 0 ] && return
    log "installing ${missing[*]}"
    local sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq && "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" > /dev/null ||
        { echo "could not install ${missing[*]}" >&2; exit 1; }
}
install_peers

# --- our programs ------------------------------------------------------------
# The data tools must build; a driver whose operation has not landed may not.
cmake --build "$BUILD" --target bench_make_data bench_measure velkorgp > "$WORK/build.log" 2>&1 ||
    { echo "build failed, see $WORK/build.log" >&2; exit 1; }
for driver in bench_sort bench_find_duplicates bench_aggregate bench_thiessen bench_contours bench_grid bench_fishnet; do
    cmake --build "$BUILD" --target "$driver" >> "$WORK/build.log" 2>&1 || log "$driver is not built"
done

# --- inputs ------------------------------------------------------------------
make_data() {
    if [ "$SIZE" = real ]; then
        make_real_data
        return
    fi
    # Only the grid row reads the contour input: without it a finished data
    # folder (perhaps a read-only one) is used as it stands.
    [ -s "$DATA/truth.txt" ] && { [ -s "$DATA/contours.ready" ] || [[ " $ROWS " != *" grid "* ]]; } && return
    log "generating $SIZE inputs in $DATA"
    "$BUILD/bin/bench_make_data" --size "$SIZE" --out "$DATA" || exit 1
    # The grid row's input: contours every 20 m, in every format.
    rm -rf "$DATA/contours20.gpkg"
    gdal_contour -q -i 20 -a height -f GPKG -nln contours "$DATA/surface.tif" "$DATA/contours20.gpkg" &&
        ogr2ogr "$DATA/shp/contours.shp" "$DATA/contours20.gpkg" contours -select height &&
        ogr2ogr -update "$DATA/bench.gpkg" "$DATA/contours20.gpkg" contours -select height -nln contours &&
        ogr2ogr -update "$DATA/bench.gdb" "$DATA/contours20.gpkg" contours -select height -nln contours ||
        { echo "could not write the contour input" >&2; exit 1; }
    echo yes > "$DATA/contours.ready"
}
make_data

# The heap counter preloaded into the measured runs.
HEAP_SHIM=$WORK/heap_peak.so
if [ "$HEAP" = 1 ]; then
    cc -O2 -shared -fPIC -o "$HEAP_SHIM" "$here/peers/heap_peak.c" >> "$WORK/build.log" 2>&1 ||
        { echo "could not build the heap counter, see $WORK/build.log" >&2; exit 1; }
fi
export HEAP_SHIM

mkdir -p "$WORK/xdg" "$WORK/registry"
chmod 700 "$WORK/xdg"
# The first start of QGIS sets up its profile: not part of any timing.
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$WORK/xdg" qgis_process.bin list > /dev/null 2>&1 || true

# --- one row -------------------------------------------------------------------
peer_label() {
    case $1 in
        ogr2ogr) echo "ogr2ogr" ;;
        sqlite) echo "SQLite" ;;
        qgis) echo "QGIS" ;;
        algebra) echo "layer algebra" ;;
        makevalid) echo "ogr2ogr -makevalid" ;;
        qgis_equal) echo "QGIS (5 iterations)" ;;
        inplace) echo "SQLite in place" ;;
        gdal_contour) echo "gdal_contour" ;;
        gdal_grid) echo "gdal_grid" ;;
        *) echo "$1" ;;
    esac
}

# run_copy DIR INPUT: the plain copy of the row's input.
run_copy() {
    case $2 in
        raster:*) gdal_translate -q "$DATA/${2#raster:}.tif" "$1/result.tif" ;;
        *) ogr2ogr -f "$(ogr_format)" "$(out_file "$1")" "$(ogr_src "$2")" "$2" -nln result ;;
    esac
}

TABLE=()
# The copy of an input is timed with the first row that reads it.
declare -A COPY_TIMES=() COPY_STATE=()
NOTES_FILE=$WORK/notes-$SIZE-$FORMAT.txt
: > "$NOTES_FILE"

# skip_tools: ROW_TOOLS without the --skip peers (a name also covers its
# variants, qgis covers qgis_equal), unless no other peer would be left.
skip_tools() {
    local tool skipped kept="" dropped="" others=0 name
    for tool in $ROW_TOOLS; do
        skipped=0
        for name in $SKIP; do
            [ "$tool" != ours ] && [[ $tool == "$name" || $tool == "${name}_"* ]] && skipped=1
        done
        if [ $skipped = 1 ]; then
            dropped="$dropped, $(peer_label "$tool")"
        else
            kept="$kept $tool"
            [ "$tool" = ours ] || others=$((others + 1))
        fi
    done
    [ -n "$dropped" ] && [ $others -gt 0 ] || return 0
    ROW_TOOLS=${kept# }
    note "$ROW_NAME: ${dropped#, } left out (--skip)"
}

# heap_run LOG CMD...: CMD once more with the heap counter preloaded into
# every process (Python's small objects routed through malloc); prints the
# peak heap of the largest process in bytes, or "timeout".
heap_run() {
    local log=$1
    shift
    rm -f "$log.heap"
    HEAP_PEAK_FILE=$log.heap LD_PRELOAD=$HEAP_SHIM${LD_PRELOAD:+:$LD_PRELOAD} PYTHONMALLOC=malloc \
        timeout "$MAX_RUN" bash -c '"$@"' run "$@" > "$log" 2>&1
    local status=$?
    if [ $status -eq 124 ]; then
        echo timeout
    else
        awk '$2 > m { m = $2 } END { printf "%d", m }' "$log.heap" 2> /dev/null
    fi
    return $status
}

counts_for_ratio() { [ -z "$ROW_RATIO_TOOLS" ] || [[ " $ROW_RATIO_TOOLS " == *" $1 "* ]]; }

# heap_mb BYTES: megabytes, one decimal below 10.
heap_mb() {
    case $1 in
        *[!0-9]* | "") echo "$1" ;;
        *) awk -v b="$1" 'BEGIN { m = b / 1048576; printf(m < 10 ? "%.1f" : "%.0f", m) }' ;;
    esac
}

run_row() {
    local id=$1
    # The peers the ratio is taken against: all, unless the row names some.
    ROW_RATIO_TOOLS=""
    "row_$id"
    [ -z "$SKIP" ] || skip_tools
    ROWDIR=$WORK/out/$id
    rm -rf "$ROWDIR"
    local tools=$ROW_TOOLS
    [ -n "$ROW_COPY" ] && [ -z "${COPY_TIMES[$ROW_COPY]:-}${COPY_STATE[$ROW_COPY]:-}" ] && tools="$tools copy"
    declare -A times=() peaks=() state=() ran=() noted=()
    local rep tool dir seconds status agree=yes why ran_any=0
    if declare -F "ours_ready_$id" > /dev/null && ! "ours_ready_$id"; then
        state[ours]="n/a (not built)"
    fi
    for rep in $(seq 1 "$REPS"); do
        # Ours first in odd runs, last in even ones: both sides see the same
        # moments of a machine whose speed drifts.
        local order=$tools
        [ $((rep % 2)) -eq 1 ] || order=$(printf '%s\n' $tools | tac | tr '\n' ' ')
        for tool in $order; do
            [ -z "${state[$tool]:-}" ] || continue
            if [ "$rep" -gt 1 ] && awk -v t="${times[$tool]:-}" -v s="$SLOW" 'BEGIN { split(t, v, " "); exit !(v[1] > s) }'; then
                continue
            fi
            dir=$ROWDIR/$tool
            ready_tool_folder "$id" "$tool" "$dir"
            log "$id: $tool run $rep"
            if [ "$tool" = copy ]; then
                seconds=$(timed_run "$dir.log" run_copy "$dir" "$ROW_COPY")
            else
                seconds=$(timed_run "$dir.log" "run_${id}_$tool" "$dir")
            fi
            status=$?
            if [ "$seconds" = timeout ]; then
                state[$tool]=timeout
            elif [ $status -ne 0 ]; then
                if [ "$tool" = ours ] && grep -q "not available in this build" "$dir.log"; then
                    state[$tool]="n/a (not built)"
                else
                    state[$tool]=failed
                    note "$ROW_NAME, $(peer_label "$tool") failed: $(tail -n 3 "$dir.log" | tr '\n' ' ' | cut -c1-300)"
                fi
            else
                times[$tool]="${times[$tool]:-} $seconds"
                peaks[$tool]="${peaks[$tool]:-} $(tail -n 1 "$dir.log.rss")"
                ran[$tool]=$rep
            fi
        done
        # Every run's output is checked, once all tools of the run are done
        # (some checks compare with another tool's output of the same run).
        for tool in $ROW_TOOLS; do
            [ "${ran[$tool]:-}" = "$rep" ] || continue
            ran_any=1
            if ! why=$("check_${id}_$tool" "$ROWDIR/$tool" 2>&1); then
                agree=no
                [ -n "${noted[$tool]:-}" ] ||
                    note "$ROW_NAME, $(peer_label "$tool") output differs (run $rep): $(echo "$why" | tr '\n' ' ')"
                noted[$tool]=1
            fi
        done
    done

    # The heap, in one more run of each tool that succeeded: timings untouched.
    declare -A heaps=()
    if [ "$HEAP" = 1 ]; then
        for tool in $ROW_TOOLS; do
            [ -z "${state[$tool]:-}" ] || continue
            dir=$ROWDIR/$tool
            ready_tool_folder "$id" "$tool" "$dir"
            log "$id: $tool heap run"
            heaps[$tool]=$(heap_run "$dir.heaplog" "run_${id}_$tool" "$dir")
            [ $? -eq 0 ] || [ "${heaps[$tool]}" = timeout ] || heaps[$tool]=failed
            [ "${heaps[$tool]}" != failed ] ||
                note "$ROW_NAME, $(peer_label "$tool") failed in the heap run: $(tail -n 3 "$dir.heaplog" | tr '\n' ' ' | cut -c1-300)"
        done
    fi

    if [ -n "$ROW_COPY" ]; then
        if [[ " $tools " == *" copy "* ]]; then
            COPY_TIMES[$ROW_COPY]=${times[copy]:-}
            COPY_STATE[$ROW_COPY]=${state[copy]:-}
        else
            times[copy]=${COPY_TIMES[$ROW_COPY]}
            [ -z "${COPY_STATE[$ROW_COPY]}" ] || state[copy]=${COPY_STATE[$ROW_COPY]}
        fi
    fi

    for tool in $ROW_TOOLS; do
        [ "${state[$tool]:-}" != failed ] || agree=no
    done
    [ $ran_any -eq 1 ] || agree=no
    case "${state[ours]:-}" in "n/a (not built)") agree="n/a" ;; esac

    # Medians and the row of the table.
    local ours peers="" fastest="" copy="-" ratio="-" copy_ratio="-" target="-" m label
    ours=${state[ours]:-$(median ${times[ours]})}
    for tool in $ROW_TOOLS; do
        [ "$tool" = ours ] && continue
        label=$(peer_label "$tool")
        if [ -n "${state[$tool]:-}" ]; then
            peers="$peers, $label ${state[$tool]}"
            [ "${state[$tool]}" = timeout ] && m=$MAX_RUN || continue
        else
            m=$(median ${times[$tool]})
            peers="$peers, $label $m"
        fi
        counts_for_ratio "$tool" || continue
        if [ -z "$fastest" ] || awk -v a="$m" -v b="$fastest" 'BEGIN { exit !(a < b) }'; then fastest=$m; fi
    done
    peers=${peers#, }
    # Peak memory in MB, ours and the fastest peer's (median of the runs).
    local memory="-" fastest_tool="" fastest_time="" peer_time
    for tool in $ROW_TOOLS; do
        [ "$tool" = ours ] || [ -n "${state[$tool]:-}" ] && continue
        counts_for_ratio "$tool" || continue
        peer_time=$(median ${times[$tool]})
        if [ -z "$fastest_time" ] || awk -v a="$peer_time" -v b="$fastest_time" 'BEGIN { exit !(a < b) }'; then
            fastest_time=$peer_time fastest_tool=$tool
        fi
    done
    if [ -z "${state[ours]:-}" ]; then
        memory=$(median ${peaks[ours]} | awk '{ printf "%.0f", $1 / 1024 }')
        [ -n "$fastest_tool" ] &&
            memory="$memory / $(median ${peaks[$fastest_tool]} | awk '{ printf "%.0f", $1 / 1024 }')"
    fi
    local heap="-"
    if [ "$HEAP" = 1 ] && [ -n "${heaps[ours]:-}" ]; then
        heap=$(heap_mb "${heaps[ours]}")
        [ -z "$fastest_tool" ] || heap="$heap / $(heap_mb "${heaps[$fastest_tool]:-}")"
    fi
    if [ -n "$ROW_COPY" ]; then copy=${state[copy]:-$(median ${times[copy]})}; fi
    # The fastest run of ours against the fastest run of any peer.
    local best_ratio="-" best_peer=""
    for tool in $ROW_TOOLS; do
        [ "$tool" = ours ] || [ -n "${state[$tool]:-}" ] && continue
        counts_for_ratio "$tool" || continue
        m=$(least ${times[$tool]})
        if [ -z "$best_peer" ] || awk -v a="$m" -v b="$best_peer" 'BEGIN { exit !(a < b) }'; then best_peer=$m; fi
    done
    if [ -z "${state[ours]:-}" ] && [ -n "$best_peer" ]; then
        best_ratio=$(awk -v a="$(least ${times[ours]})" -v b="$best_peer" 'BEGIN { printf "%.2f", a / b }')
    fi
    if [ -z "${state[ours]:-}" ]; then
        local ok=1
        if [ -n "$fastest" ]; then
            ratio=$(awk -v a="$ours" -v b="$fastest" 'BEGIN { printf "%.2f", a / b }')
            awk -v r="$ratio" 'BEGIN { exit !(r > 1.0) }' && ok=0
        fi
        if [ "$ROW_MOVER" = 1 ] && [ -z "${state[copy]:-}" ]; then
            copy_ratio=$(awk -v a="$ours" -v b="$copy" 'BEGIN { printf "%.2f", a / b }')
            awk -v r="$copy_ratio" 'BEGIN { exit !(r > 1.5) }' && ok=0
        fi
        target=$([ $ok -eq 1 ] && echo met || echo missed)
    fi
    local name=$ROW_NAME
    # Operations that are no geoprocessing tool run through a bench driver.
    declare -f "run_${id}_ours" | grep -q 'bench/\|bin/bench_' && name="$name (driver)"
    local heap_cell=""
    [ "$HEAP" = 1 ] && heap_cell=" $heap |"
    TABLE+=("| $name | $SIZE_LABEL | $ours | $peers | $ratio | $best_ratio | $memory |$heap_cell $copy | $copy_ratio | $agree | $target |")
    printf '%s\n' "${TABLE[-1]}" >&2
    rm -rf "$ROWDIR"
}

export NOTES_FILE
export -f $(declare -F | awk '{ print $3 }')
SIZE_LABEL=$(awk -v n="$(truth size)" 'BEGIN { e = 0; while (n >= 10) { n /= 10; e++ } printf "10^%d", e }')
[ "$SIZE" = real ] && SIZE_LABEL="real"
START=$EPOCHREALTIME
for row in $ROWS; do
    run_row "$row"
done
ELAPSED=$(awk -v a="$START" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')

{
    if [ "$SIZE" = real ]; then inputs="real-world boundaries"; else inputs="$SIZE ($SIZE_LABEL features per layer)"; fi
    echo "Inputs: $inputs, $FORMAT; median of $REPS runs in turn, the order reversed every other run (tools slower than ${SLOW} s ran once); times in seconds."
    echo "Machine: $(nproc) cores, $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo); $(ogr2ogr --version | cut -d, -f1); QGIS $(dpkg-query -W -f '${Version}' qgis 2> /dev/null | cut -d+ -f1); run took ${ELAPSED} s."
    echo
    if [ "$HEAP" = 1 ]; then
        echo "| operation | size | ours | peers | ours / fastest peer | fastest runs, ours / peer | peak MB, ours / fastest peer | peak heap MB, ours / fastest peer | ogr2ogr copy | ours / copy | outputs agree | target |"
        echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
    else
        echo "| operation | size | ours | peers | ours / fastest peer | fastest runs, ours / peer | peak MB, ours / fastest peer | ogr2ogr copy | ours / copy | outputs agree | target |"
        echo "|---|---|---|---|---|---|---|---|---|---|---|"
    fi
    printf '%s\n' "${TABLE[@]}"
    if [ -s "$NOTES_FILE" ]; then
        echo
        sed 's/^/- /' "$NOTES_FILE"
    fi
} | tee "$RESULT"
