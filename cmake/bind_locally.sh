#!/bin/sh
# Linker launcher: bind everything a shared library defines to its own
# definition at link time, except the data that must stay one object per
# process (function-local statics, their guards, inline and template static
# members, globals an executable may copy). Vtables, VTTs and typeinfo are
# left out of that list: they are constant, and libstdc++ compares typeinfo
# by name, so a library may use its own copy; so are other read-only
# objects. Each of them otherwise costs a symbol lookup through every loaded
# library at start-up. The build uses this launcher only where a configure
# check showed it sound (cmake/link_checks.cmake).
#   bind_locally.sh NM COMPILER ARGS...
# Executables are linked unchanged. When the list of data cannot be made,
# the link fails: linking without it would split those objects in two.
set -eu
nm=$1
shift

# One argument a line, response files (@file, quoted as the compiler driver
# reads them) expanded, nested ones too.
expand() {
    local argument lines
    for argument in "$@"; do
        case $argument in
        @*)
            lines=$(mktemp)
            if ! xargs -r printf '%s\n' <"${argument#@}" >"$lines"; then
                rm -f "$lines"
                echo "bind_locally.sh: cannot read response file ${argument#@}" >&2
                exit 1
            fi
            while IFS= read -r argument; do
                expand "$argument"
            done <"$lines"
            rm -f "$lines"
            ;;
        *) printf '%s\n' "$argument" ;;
        esac
    done
}
arguments=$(mktemp)
symbols=$(mktemp)
trap 'rm -f "$arguments" "$symbols"' EXIT
expand "$@" >"$arguments"

shared=no
output=
previous=
while IFS= read -r argument; do
    [ "$argument" = -shared ] && shared=yes
    [ "$previous" = -o ] && output=$argument
    previous=$argument
done <"$arguments"
if [ "$shared" != yes ] || [ -z "$output" ]; then
    rm -f "$arguments" "$symbols"
    trap - EXIT
    exec "$@"
fi
list=$output.preemptible

# The inputs whose symbols end up in the library: relocatable objects and
# archives, known by their names (.o, .a) or else by their headers. Shared
# libraries and linker scripts given as inputs define nothing of ours; the
# output is skipped, an old copy of it may be there.
kind() {
    case $1 in
    *.o) echo object; return ;;
    *.a) echo archive; return ;;
    esac
    magic=$(od -An -c -N8 "$1" | tr -d ' ')
    case $magic in
    '!<arch>\n' | '!<thin>\n') echo archive ;;
    '177ELF'*)
        # e_type: 1 relocatable, 3 shared; little-endian low byte first
        [ "$(od -An -tu1 -j16 -N1 "$1" | tr -d ' ')" = 1 ] && echo object || echo other
        ;;
    *) echo other ;;
    esac
}
# The folders the linker searches for -lNAME: those given with -L, then the
# compiler's own.
search_dirs=$(mktemp)
trap 'rm -f "$arguments" "$symbols" "$search_dirs"' EXIT
previous=
while IFS= read -r argument; do
    case $argument in
    -L) ;;
    -L*) printf '%s\n' "${argument#-L}" ;;
    *) [ "$previous" = -L ] && printf '%s\n' "$argument" ;;
    esac
    previous=$argument
done <"$arguments" >"$search_dirs"
"$1" -print-search-dirs | sed -n 's/^libraries: =//p' | tr ':' '\n' >>"$search_dirs"

# The archive that -lNAME (or -l:FILE) brings in, as the linker picks it:
# in the first folder holding either, a shared library wins unless only
# archives are taken. Nothing when a shared library or nothing is found.
archive_of() {
    local name=$1 only_static=$2 dir
    while IFS= read -r dir; do
        [ -n "$dir" ] || continue
        case $name in
        :*)
            [ -f "$dir/${name#:}" ] || continue
            [ "$(kind "$dir/${name#:}")" = archive ] && printf '%s\n' "$dir/${name#:}"
            return
            ;;
        esac
        if [ "$only_static" = no ] && [ -e "$dir/lib$name.so" ]; then
            return
        fi
        if [ -f "$dir/lib$name.a" ]; then
            printf '%s\n' "$dir/lib$name.a"
            return
        fi
    done <"$search_dirs"
}

inputs=
previous=
only_static=no
while IFS= read -r argument; do
    library=
    case $argument in
    -static | -Wl,-Bstatic | -Wl,-static | -Wl,-dn | -Wl,-non_shared) only_static=yes ;;
    -Wl,-Bdynamic | -Wl,-dy | -Wl,-call_shared) only_static=no ;;
    -l) ;;
    -l*) library=${argument#-l} ;;
    *) [ "$previous" = -l ] && library=$argument ;;
    esac
    if [ -n "$library" ]; then
        archive=$(archive_of "$library" "$only_static")
        [ -z "$archive" ] || inputs="$inputs$archive
"
    elif [ "$previous" != -o ] && [ "$previous" != -L ] && [ "$argument" = "${argument#-}" ] && [ -f "$argument" ]; then
        case $(kind "$argument") in
        archive | object) inputs="$inputs$argument
" ;;
        esac
    fi
    previous=$argument
done <"$arguments"

# Defined global data: B, D, G, R, S (sections), V (weak), u (unique), as
# name|value|class|type|size|line|section. Data in read-only sections is
# left out like the vtables: constants (class and interface ids) are compared
# by value, so each library may bind its own copy.
data=
if [ -n "$inputs" ]; then
    old_ifs=$IFS
    IFS='
'
    # shellcheck disable=SC2086
    if ! "$nm" --defined-only -g --format=sysv $inputs >"$symbols"; then
        echo "bind_locally.sh: $nm failed on the inputs of $output; not linking it" >&2
        exit 1
    fi
    IFS=$old_ifs
    data=$(awk -F '|' '{ for (i = 1; i <= NF; ++i) gsub(/^[ \t]+|[ \t]+$/, "", $i) }
            NF == 7 && $3 ~ /^[BDGRSVu]$/ && $1 !~ /^_ZT[VISTC]/ && $7 !~ /^\.rodata/ { print "  \"" $1 "\";" }' "$symbols" |
        sort -u)
fi
printf '{\n%s\n};\n' "$data" >"$list"

# -Bsymbolic-functions would make every data symbol preemptible again; a
# dynamic list binds what it does not name. ld refuses an empty list, and
# with no data to keep, -Bsymbolic is the same.
for argument in "$@"; do
    shift
    [ "$argument" = -Wl,-Bsymbolic-functions ] || set -- "$@" "$argument"
done
rm -f "$arguments" "$symbols" "$search_dirs"
trap - EXIT
if [ -n "$data" ]; then
    exec "$@" "-Wl,--dynamic-list=$list"
fi
exec "$@" -Wl,-Bsymbolic
