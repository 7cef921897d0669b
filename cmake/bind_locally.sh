#!/bin/sh
# Linker launcher: bind everything a shared library defines to its own
# definition at link time, except the data that must stay one object per
# process (function-local statics, their guards, inline and template static
# members, globals an executable may copy). Vtables, VTTs and typeinfo are
# left out of that list: they are constant, and typeinfo is compared by
# name, so a library may use its own copy; so are other read-only objects.
# Each of them otherwise costs a symbol lookup through every loaded library
# at start-up.
#   bind_locally.sh NM COMPILER ARGS...
# Executables are linked unchanged.
set -eu
nm=$1
shift

shared=no
output=
previous=
for argument in "$@"; do
    [ "$argument" = -shared ] && shared=yes
    [ "$previous" = -o ] && output=$argument
    previous=$argument
done
[ "$shared" = yes ] && [ -n "$output" ] || exec "$@"

# The objects and archives given, also through response files.
inputs=$(
    for argument in "$@"; do
        case $argument in
        @*) tr -s ' \t' '\n\n' <"${argument#@}" ;;
        *) printf '%s\n' "$argument" ;;
        esac
    done | grep -E '\.(o|a)$' || true
)

# Defined global data: B, D, G, R, S (sections), V (weak), u (unique), as
# name|value|class|type|size|line|section. Data in read-only sections is
# left out like the vtables: constants (class and interface ids) are compared
# by value, so each library may bind its own copy.
data=
if [ -n "$inputs" ]; then
    # shellcheck disable=SC2086
    data=$("$nm" --defined-only -g --format=sysv $inputs 2>/dev/null |
        awk -F '|' '{ for (i = 1; i <= NF; ++i) gsub(/^[ \t]+|[ \t]+$/, "", $i) }
            NF == 7 && $3 ~ /^[BDGRSVu]$/ && $1 !~ /^_ZT[VISTC]/ && $7 !~ /^\.rodata/ { print "  \"" $1 "\";" }' |
        sort -u)
fi
list=$output.preemptible
printf '{\n%s\n};\n' "$data" >"$list"

# -Bsymbolic-functions would make every data symbol preemptible again; a
# dynamic list binds what it does not name. ld refuses an empty list, and
# with no data to keep, -Bsymbolic is the same.
for argument in "$@"; do
    shift
    [ "$argument" = -Wl,-Bsymbolic-functions ] || set -- "$@" "$argument"
done
if [ -n "$data" ]; then
    exec "$@" "-Wl,--dynamic-list=$list"
fi
exec "$@" -Wl,-Bsymbolic
