#!/bin/sh
# The linker launcher on the two-library program of cmake/link_check: linked
# through it, the program catches across libraries and shares its data; the
# objects named in a response file count; and when the symbol list cannot be
# made (nm fails) the link fails instead of going on without it.
#   bind_locally_test.sh SOURCE_DIR WORK_DIR CXX
set -eu
source_dir=$1
work=$2
cxx=$3
launcher=$source_dir/cmake/bind_locally.sh
rm -rf "$work"
mkdir -p "$work"
cd "$work"
check=$source_dir/cmake/link_check

"$cxx" -fPIC -c "$check/thrower.cpp" -o thrower.o
"$cxx" -fPIC -c "$check/catcher.cpp" -o catcher.o
"$cxx" -c "$check/main.cpp" -o main.o

# The thrower's object only through a response file, with a space in its name.
mkdir "objects dir"
cp thrower.o "objects dir/thrower.o"
printf '"objects dir/thrower.o"\n' >thrower.rsp
sh "$launcher" nm "$cxx" -shared -Wl,-Bsymbolic-functions -o libthrower.so @thrower.rsp
grep -q link_check_global libthrower.so.preemptible || { echo "FAIL: the response file's object was not read"; exit 1; }
sh "$launcher" nm "$cxx" -shared -Wl,-Bsymbolic-functions -o libcatcher.so catcher.o -L. -lthrower

# An archive that only -lNAME names (no shared library of that name in its
# folder) puts its objects in the library: their data are listed too.
mkdir archives
"$cxx" -fPIC -c "$check/thrower.cpp" -o archives/part.o
ar rcs archives/libpart.a archives/part.o
sh "$launcher" nm "$cxx" -shared -Wl,-Bsymbolic-functions -o libwhole.so catcher.o -Larchives -Wl,--whole-archive -lpart -Wl,--no-whole-archive
grep -q link_check_global libwhole.so.preemptible || { echo "FAIL: the archive named by -lpart was not read"; exit 1; }
sh "$launcher" nm "$cxx" -shared -Wl,-Bsymbolic-functions -o libwhole2.so catcher.o -L archives -l:libpart.a
grep -q link_check_global libwhole2.so.preemptible || { echo "FAIL: the archive named by -l:libpart.a was not read"; exit 1; }
"$cxx" -o program main.o -L. -lcatcher -lthrower -Wl,-rpath,"$work"
./program || { echo "FAIL: the program linked through the launcher did not see one copy of each object"; exit 1; }

if sh "$launcher" false "$cxx" -shared -Wl,-Bsymbolic-functions -o libbroken.so catcher.o 2>/dev/null; then
    echo "FAIL: a library was linked although its symbol list could not be made"
    exit 1
fi
[ ! -e libbroken.so ] || { echo "FAIL: libbroken.so was written"; exit 1; }
echo "ok"
