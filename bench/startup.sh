#!/bin/sh
# Start-up of `velkorgp list` beside `ogrinfo --version`: instructions of the
# whole process (callgrind, which load on the machine does not move), the
# dynamic loader's relocation counts (LD_DEBUG=statistics), the libraries
# initialised, wall clock (`perf stat -r N` on one pinned core, warm), and
# the median of N paired ratios with both run in turn (paired_runs).
#   bench/startup.sh [BUILD_DIR] [CORE] [RUNS]
set -eu
build=${1:-build}
core=${2:-6}
runs=${3:-30}
ours="$build/bin/velkorgp list"
peer="ogrinfo --version"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

instructions() {
    # shellcheck disable=SC2086
    valgrind --tool=callgrind --callgrind-out-file="$work/out" $1 >/dev/null 2>"$work/log"
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/log"
}

# The counts of the last statistics block: after every dlopen of the run.
relocations() {
    # shellcheck disable=SC2086
    LD_DEBUG=statistics $1 2>&1 >/dev/null | awk '
        /number of relocations:/ && !/final/ { start = $NF }
        /final number of relocations:/ { symbol = $NF }
        /final number of relocations from cache:/ { cached = $NF }
        /number of relative relocations:/ { relative = $NF }
        END { if (symbol == "") symbol = start; printf "%s symbol (%s from cache), %s relative at start", symbol, cached, relative }'
}

libraries() {
    # shellcheck disable=SC2086
    LD_DEBUG=libs $1 2>&1 >/dev/null | grep -c 'calling init:'
}

seconds() {
    # shellcheck disable=SC2086
    taskset -c "$core" perf stat -r "$runs" $1 2>&1 >/dev/null | sed -n 's/^ *\([0-9.]*\) +- .*seconds time elapsed.*/\1/p'
}

# Warm the page cache first.
for command in "$ours" "$peer"; do
    # shellcheck disable=SC2086
    $command >/dev/null 2>&1
done
for command in "$ours" "$peer"; do
    printf '%s\n  instructions %s\n  relocations  %s\n  libraries    %s\n  seconds      %s (mean of %s runs, core %s)\n' \
        "$command" "$(instructions "$command")" "$(relocations "$command")" "$(libraries "$command")" \
        "$(seconds "$command")" "$runs" "$core"
done
# shellcheck disable=SC2086
printf 'in turn\n  %s\n' "$(taskset -c "$core" "$build/bin/paired_runs" "$runs" $ours -- $peer)"
