#!/bin/sh
# Start-up of `velkorgp list` with a journal of replacements holding 10,000
# stale records (workspaces that are gone), which the first start drops,
# beside a start with an empty journal; then the same with odd entries (a
# FIFO, a folder, a link, a 1 GiB sparse file), which every start names.
#   bench/journal_startup.sh [BUILD_DIR] [RUNS]
set -eu
build=${1:-build}
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELKOR_REGISTRY_DIR="$work/registry"
journal="$VELKOR_REGISTRY_DIR/replacements"
host=$(hostname)

elapsed() {
    start=$(date +%s.%N)
    "$build/bin/velkorgp" list >/dev/null 2>"$work/err"
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}

"$build/bin/velkorgp" list >/dev/null 2>&1
mkdir -p "$journal"
for run in $(seq "$runs"); do
    printf 'empty journal      %s s\n' "$(elapsed)"
    i=0
    while [ $i -lt 10000 ]; do
        printf 'kind=1\nworkspace=%s/gone%d\nhost=%s\nprocess=1\nrun=0123456789abcdef\nname=roads\nunfinished=roads_unfinished_0123456789abcdef\naside=\nstage=writing\nend\n' \
            "$work" $i "$host" >"$journal/$i.replacement"
        i=$((i + 1))
    done
    printf '10,000 stale       %s s (%s notes)\n' "$(elapsed)" "$(wc -l <"$work/err")"
done
mkfifo "$journal/fifo.replacement"
mkdir "$journal/folder.replacement"
ln -s "$journal/fifo.replacement" "$journal/link.replacement"
truncate -s 1G "$journal/huge.replacement"
printf 'odd entries        %s s (%s notes)\n' "$(elapsed)" "$(wc -l <"$work/err")"
