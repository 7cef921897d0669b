# The real-world inputs of bench/peers.sh --size real. Sourced, not run.
#
# Public administrative boundaries as a user would get them: TopoJSON
# packages of the npm registry (world countries and US counties and states,
# 1:10m, ISC licence), fetched once, checked against their pinned digests
# and converted with ogr2ogr into projected layers under the names the rows
# read: multipart (the countries, 255 features of which about 50 are
# invalid), coverage (the 3,231 US counties: shared boundaries, enclaves,
# huge rings) and circles (the US states, the overlay layer).

REAL_PACKAGES=(
    "world-atlas 2.0.2 032e7765f2ce00edaeafec23ff22bc3b77e42987c257da944cc585b452c05b97"
    "us-atlas 3.0.1 e6daba1800885868303ad3549da62f85a557b8142bb72629ec15651de62f9c5d"
)
REAL_ROWS="m2s p2l identity"

fetch_package() {
    local name=$1 version=$2 digest=$3 into=$4
    local archive=$into/$name-$version.tgz
    if [ ! -s "$archive" ]; then
        curl -fsSL --max-time 120 -o "$archive.part" "https://registry.npmjs.org/$name/-/$name-$version.tgz" || return 1
        mv "$archive.part" "$archive"
    fi
    echo "$digest  $archive" | sha256sum -c --quiet - || { rm -f "$archive"; echo "$archive: digest differs" >&2; return 1; }
    mkdir -p "$into/$name" && tar -xzf "$archive" -C "$into/$name" --strip-components=1
}

# to_layer SOURCE LAYER NAME EPSG: one projected multipolygon layer in every format.
to_layer() {
    local source=$1 layer=$2 name=$3 epsg=$4 gpkg=() gdb=()
    [ -e "$DATA/bench.gpkg" ] && gpkg=(-update)
    [ -e "$DATA/bench.gdb" ] && gdb=(-update)
    ogr2ogr -f GPKG "${gpkg[@]}" "$DATA/bench.gpkg" "$source" "$layer" -nln "$name" -s_srs EPSG:4326 \
        -t_srs "EPSG:$epsg" -nlt MULTIPOLYGON &&
        ogr2ogr "$DATA/shp/$name.shp" "$DATA/bench.gpkg" "$name" &&
        ogr2ogr -f OpenFileGDB "${gdb[@]}" "$DATA/bench.gdb" "$DATA/bench.gpkg" "$name"
}

make_real_data() {
    [ -s "$DATA/truth.txt" ] && return
    log "fetching and converting the real-world inputs into $DATA"
    mkdir -p "$DATA/packages" "$DATA/shp"
    rm -rf "$DATA/bench.gpkg" "$DATA/bench.gdb"
    local package
    for package in "${REAL_PACKAGES[@]}"; do
        fetch_package $package "$DATA/packages" || { echo "could not fetch $package" >&2; exit 1; }
    done
    # Equal-area projections, so areas are comparable: EASE-Grid 2.0 for the
    # world, Albers for the United States.
    to_layer "$DATA/packages/world-atlas/countries-10m.json" countries multipart 6933 &&
        to_layer "$DATA/packages/us-atlas/counties-10m.json" counties coverage 5070 &&
        to_layer "$DATA/packages/us-atlas/states-10m.json" states circles 5070 ||
        { echo "could not convert the real-world inputs" >&2; exit 1; }
    /usr/bin/python3 "$here/peers/real_truth.py" "$DATA/bench.gpkg" > "$DATA/truth.txt.part" &&
        mv "$DATA/truth.txt.part" "$DATA/truth.txt" || { echo "could not measure the real-world inputs" >&2; exit 1; }
}

# Real shapes are repaired by each tool in its own way (which faces of a
# self-touching ring stay, slivers of a few square metres), so counts and
# areas agree within a tolerance here; the generated inputs agree exactly.
real_checks() {
    # ogr2ogr and QGIS split the invalid countries without repairing them
    # (their areas come out about 5 % low); ogr2ogr -makevalid repairs first.
    row_m2s() {
        ROW_NAME="multipart to singlepart"; ROW_TOOLS="ours ogr2ogr makevalid qgis"; ROW_COPY=multipart; ROW_MOVER=1
    }
    run_m2s_makevalid() {
        ogr2ogr -f "$(ogr_format)" "$(out_file "$1")" "$(ogr_src multipart)" multipart -makevalid -explodecollections \
            -unsetFid -nln result -nlt POLYGON
    }
    check_m2s_makevalid() { check_m2s "$@"; }
    check_m2s() { expect "$(measure "$(out_file "$1")")" count="$(truth multipart.parts)/0.02" area="$(truth multipart.area)/0.005"; }
    check_p2l_ours() { expect "$(measure "$(out_file "$1")")" length="$(truth coverage.edges)/0.001"; }
    check_p2l_qgis() { expect "$(measure "$(out_file "$1")")" count="$(truth coverage.count)" length="$(truth coverage.perimeters)/0.001"; }
    check_identity_ours() { expect "$(measure "$(out_file "$1")")" area="$(truth coverage.area)/0.001" && same_count_as_algebra "$@"; }
    check_identity_algebra() { expect "$(measure "$(out_file "$1")")" area="$(truth coverage.area)/0.001"; }
}
