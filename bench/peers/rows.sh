# The rows of bench/peers.sh. Sourced, not run.
#
# row_ID sets ROW_NAME, ROW_TOOLS (ours first, then the peers), ROW_COPY (the
# input layer whose plain copy is the I/O floor, "raster:NAME" for a raster,
# empty for none) and ROW_MOVER (1 when the tool only moves data).
# For each tool T: run_ID_T DIR writes the result into the empty folder DIR;
# the optional prepare_ID_T DIR readies DIR outside the timing; check_ID_T DIR
# prints nothing and succeeds when the output is right, else prints why.
# ours_ready_ID fails when our side of the row is not in the build.
# Outputs of every tool stay until the row's checks have run, so a check may
# look at another tool's folder through $ROWDIR/TOOL.

ALL_ROWS="m2s centroids hull erase identity update p2l split smooth area text sort dups aggregate thiessen contours grid fishnet"

# --- multipart to singlepart --------------------------------------------------
row_m2s() {
    ROW_NAME="multipart to singlepart"; ROW_TOOLS="ours ogr2ogr qgis"; ROW_COPY=multipart; ROW_MOVER=1
}
run_m2s_ours() { velkorgp VelkorPro_Multipart2Singlepart "$(our_src multipart)" "$(our_out "$1")"; }
run_m2s_ogr2ogr() {
    ogr2ogr -f "$(ogr_format)" "$(out_file "$1")" "$(ogr_src multipart)" multipart -explodecollections -unsetFid \
        -nln result -nlt POLYGON
}
run_m2s_qgis() { qgis native:multiparttosingleparts "--INPUT=$(qgis_src multipart)" "--OUTPUT=$(out_file "$1")"; }
check_m2s() { expect "$(measure "$(out_file "$1")")" count="$(truth multipart.parts)" area="$(truth multipart.area)"; }
check_m2s_ours() { check_m2s "$@"; }
check_m2s_ogr2ogr() { check_m2s "$@"; }
check_m2s_qgis() { check_m2s "$@"; }

# --- features to centroids ------------------------------------------------------
row_centroids() {
    ROW_NAME="features to centroids"; ROW_TOOLS="ours sqlite qgis"; ROW_COPY=multipart; ROW_MOVER=0
}
run_centroids_ours() { velkorgp VelkorPro_Features2Centroids "$(our_src multipart)" "$(our_out "$1")"; }
run_centroids_sqlite() {
    ogr2ogr -f "$(ogr_format)" "$(out_file "$1")" "$(ogr_src multipart)" -dialect SQLite \
        -sql "SELECT ST_Centroid($(geom_column)) AS geometry, grp FROM multipart" -nln result -nlt POINT
}
run_centroids_qgis() { qgis native:centroids "--INPUT=$(qgis_src multipart)" "--OUTPUT=$(out_file "$1")"; }
check_centroids() {
    expect "$(measure "$(out_file "$1")")" count="$(truth multipart.count)" x="$(truth multipart.centroid_x)" \
        y="$(truth multipart.centroid_y)"
}
check_centroids_ours() { check_centroids "$@"; }
check_centroids_sqlite() { check_centroids "$@"; }
check_centroids_qgis() { check_centroids "$@"; }

# --- convex hull by group -------------------------------------------------------
row_hull() {
    ROW_NAME="convex hull by group"; ROW_TOOLS="ours sqlite qgis"; ROW_COPY=points; ROW_MOVER=0
}
run_hull_ours() { velkorgp VelkorPro_ConvexHull "$(our_src points)" "$(our_out "$1")" group_by_field=grp; }
run_hull_sqlite() {
    ogr2ogr -f "$(ogr_format)" "$(out_file "$1")" "$(ogr_src points)" -dialect SQLite \
        -sql "SELECT grp, ST_ConvexHull(ST_Collect($(geom_column))) AS geometry FROM points GROUP BY grp" \
        -nln result -nlt POLYGON
}
run_hull_qgis() {
    qgis qgis:minimumboundinggeometry "--INPUT=$(qgis_src points)" --FIELD=grp --TYPE=3 "--OUTPUT=$(out_file "$1")"
}
check_hull() { expect "$(measure "$(out_file "$1")")" count="$(truth points.groups)" area="$(truth points.hull_area)"; }
check_hull_ours() { check_hull "$@"; }
check_hull_sqlite() { check_hull "$@"; }
check_hull_qgis() { check_hull "$@"; }

# --- overlays: erase, identity, update of the coverage by the circles -----------
overlay_algebra() {
    ogr_layer_algebra.py "$1" -input_ds "$(ogr_src coverage)" -input_lyr coverage -method_ds "$(ogr_src circles)" \
        -method_lyr circles -output_ds "$(out_file "$2")" -output_lyr result -f "$(ogr_format)" -nlt MULTIPOLYGON \
        -overwrite
}
# The pieces of ours and of the algebra peer are the same cut: same count.
same_count_as_algebra() {
    local ours theirs
    ours=$(value_of count "$(measure "$(out_file "$1")")")
    theirs=$(value_of count "$(measure "$(out_file "$ROWDIR/algebra")")")
    [ -n "$theirs" ] || { echo "no layer algebra output to compare with"; return 1; }
    [ "$ours" = "$theirs" ] || { echo "count=$ours (layer algebra $theirs)"; return 1; }
}

row_erase() {
    ROW_NAME="erase"; ROW_TOOLS="ours algebra qgis"; ROW_COPY=coverage; ROW_MOVER=0
}
run_erase_ours() { velkorgp VelkorPro_EraseFeatures "$(our_src coverage)" "$(our_src circles)" "$(our_out "$1")"; }
run_erase_algebra() { overlay_algebra Erase "$1"; }
run_erase_qgis() {
    qgis native:difference "--INPUT=$(qgis_src coverage)" "--OVERLAY=$(qgis_src circles)" "--OUTPUT=$(out_file "$1")"
}
check_erase() { expect "$(measure "$(out_file "$1")")" area="$(truth erase.area)"; }
check_erase_ours() { check_erase "$@" && same_count_as_algebra "$@"; }
check_erase_algebra() { check_erase "$@"; }
check_erase_qgis() { check_erase "$@"; }

row_identity() {
    ROW_NAME="identity"; ROW_TOOLS="ours algebra"; ROW_COPY=coverage; ROW_MOVER=0
}
run_identity_ours() {
    velkorgp VelkorPro_Identity in_features="$(our_src coverage)" identity_features="$(our_src circles)" \
        out_feature_class="$(our_out "$1")"
}
run_identity_algebra() { overlay_algebra Identity "$1"; }
check_identity_ours() { expect "$(measure "$(out_file "$1")")" area="$(truth coverage.area)" && same_count_as_algebra "$@"; }
check_identity_algebra() { expect "$(measure "$(out_file "$1")")" area="$(truth coverage.area)"; }

row_update() {
    ROW_NAME="update"; ROW_TOOLS="ours algebra"; ROW_COPY=coverage; ROW_MOVER=0
}
run_update_ours() {
    velkorgp VelkorPro_UpdatePolygonFeatures "$(our_src coverage)" "$(our_src circles)" "$(our_out "$1")"
}
run_update_algebra() { overlay_algebra Update "$1"; }
check_update_ours() { expect "$(measure "$(out_file "$1")")" area="$(truth update.area)" && same_count_as_algebra "$@"; }
check_update_algebra() { expect "$(measure "$(out_file "$1")")" area="$(truth update.area)"; }

# --- polygons to polylines: ours writes each shared edge once ---------------------
row_p2l() {
    ROW_NAME="polygons to polylines"; ROW_TOOLS="ours qgis"; ROW_COPY=coverage; ROW_MOVER=0
}
run_p2l_ours() {
    velkorgp VelkorPro_Polygons2Polylines "$(our_src coverage)" "$(our_out "$1")" split_polyline=true \
        "split_method=Create one adjacent polyline, transferring left and right FIDs"
}
run_p2l_qgis() { qgis native:polygonstolines "--INPUT=$(qgis_src coverage)" "--OUTPUT=$(out_file "$1")"; }
check_p2l_ours() { expect "$(measure "$(out_file "$1")")" length="$(truth coverage.edges)"; }
check_p2l_qgis() {
    expect "$(measure "$(out_file "$1")")" count="$(truth coverage.count)" length="$(truth coverage.perimeters)"
}

# --- split polylines at vertices ----------------------------------------------------
row_split() {
    ROW_NAME="split polylines at vertices"; ROW_TOOLS="ours qgis"; ROW_COPY=polylines; ROW_MOVER=0
}
run_split_ours() {
    velkorgp VelkorPro_SplitPolylines "$(our_src polylines)" "$(our_out "$1")" \
        "split_method=Split polylines at all vertices"
}
run_split_qgis() { qgis native:explodelines "--INPUT=$(qgis_src polylines)" "--OUTPUT=$(out_file "$1")"; }
check_split() {
    expect "$(measure "$(out_file "$1")")" count="$(truth polylines.segments)" length="$(truth polylines.length)"
}
check_split_ours() { check_split "$@"; }
check_split_qgis() { check_split "$@"; }

# --- smooth polylines ---------------------------------------------------------------
# Different curves by design (a B-spline against corner cutting): the counts
# agree and the lengths stay within 2 % of the input's.
# The tool samples the curve more densely where it turns (43 vertices per
# input vertex here); QGIS's corner cutting doubles the vertices with each
# iteration, so five iterations (32 times) give fewer than ours and the
# ratio is taken against them: the same work, the peer's a little less. The
# vertices each tool wrote go under the table.
row_smooth() {
    ROW_NAME="smooth polylines"; ROW_TOOLS="ours qgis qgis_equal"; ROW_COPY=polylines; ROW_MOVER=0
    ROW_RATIO_TOOLS="qgis_equal"
}
run_smooth_ours() { velkorgp VelkorPro_SmoothPolylines "$(our_src polylines)" "$(our_out "$1")" smooth_alg=B-Splines; }
run_smooth_qgis() { qgis native:smoothgeometry "--INPUT=$(qgis_src polylines)" "--OUTPUT=$(out_file "$1")"; }
run_smooth_qgis_equal() {
    qgis native:smoothgeometry "--INPUT=$(qgis_src polylines)" --ITERATIONS=5 "--OUTPUT=$(out_file "$1")"
}
check_smooth() {
    expect "$(measure "$(out_file "$1")")" count="$(truth polylines.count)" length="$(truth polylines.length)/0.02"
}
note_smooth_vertices() {
    grep -qF "smooth polylines, $1:" "$NOTES_FILE" ||
        note "smooth polylines, $1: $(value_of vertices "$(measure "$(out_file "$2")")") vertices written"
}
check_smooth_ours() { check_smooth "$@" && note_smooth_vertices ours "$@"; }
check_smooth_qgis() { check_smooth "$@" && note_smooth_vertices QGIS "$@"; }
check_smooth_qgis_equal() { check_smooth "$@" && note_smooth_vertices "QGIS, 5 iterations" "$@"; }

# --- calculate area: ours writes into its input, so it gets a fresh copy --------------
row_area() {
    ROW_NAME="calculate area"; ROW_TOOLS="ours inplace sqlite qgis"; ROW_COPY=coverage; ROW_MOVER=0
}
prepare_area_ours() {
    ogr2ogr -f "$(ogr_format)" "$(out_file "$1")" "$(ogr_src coverage)" coverage -nln result
}
run_area_ours() { velkorgp VelkorPro_CalculateArea "$(our_out "$1")" out_field=area; }
# The peer that does the same work: a field added to a copy made outside the
# timing and filled by one UPDATE.
prepare_area_inplace() { prepare_area_ours "$@"; }
run_area_inplace() {
    local dialect=()
    [ "$FORMAT" = gpkg ] || dialect=(-dialect SQLite)
    ogrinfo -q "$(out_file "$1")" -sql "ALTER TABLE result ADD COLUMN area REAL" &&
        ogrinfo -q "$(out_file "$1")" "${dialect[@]}" -sql "UPDATE result SET area = ST_Area($(geom_column))"
}
run_area_sqlite() {
    ogr2ogr -f "$(ogr_format)" "$(out_file "$1")" "$(ogr_src coverage)" -dialect SQLite \
        -sql "SELECT *, ST_Area($(geom_column)) AS area FROM coverage" -nln result
}
run_area_qgis() {
    qgis native:fieldcalculator "--INPUT=$(qgis_src coverage)" --FIELD_NAME=area --FIELD_TYPE=0 --FIELD_LENGTH=20 \
        --FIELD_PRECISION=6 '--FORMULA=$area' "--OUTPUT=$(out_file "$1")"
}
check_area() { expect "$(measure "$(out_file "$1")" --sum area)" count="$(truth coverage.count)" sum="$(truth coverage.area)"; }
check_area_ours() { check_area "$@"; }
check_area_sqlite() { check_area "$@"; }
check_area_inplace() { check_area "$@"; }
check_area_qgis() { check_area "$@"; }

# --- table to text ------------------------------------------------------------------
row_text() {
    ROW_NAME="table to text"; ROW_TOOLS="ours ogr2ogr"; ROW_COPY=points; ROW_MOVER=1
}
run_text_ours() { velkorgp VelkorPro_Table2Text "$(our_src points)" "grp;dupkey;value;name" "$1/result.txt"; }
run_text_ogr2ogr() { ogr2ogr -f CSV "$1/result.csv" "$(ogr_src points)" points; }
# One line per row, plus at most a header line.
check_text_lines() {
    local lines rows
    lines=$(wc -l < "$1")
    rows=$(truth points.count)
    [ "$lines" -ge "$rows" ] && [ "$lines" -le $((rows + 1)) ] || { echo "lines=$lines (want $rows rows)"; return 1; }
}
check_text_ours() { check_text_lines "$1/result.txt"; }
check_text_ogr2ogr() { check_text_lines "$1/result.csv"; }

# --- sort -------------------------------------------------------------------------------
row_sort() {
    ROW_NAME="sort"; ROW_TOOLS="ours ogr2ogr qgis"; ROW_COPY=points; ROW_MOVER=1
}
ours_ready_sort() { [ -x "$BUILD/bin/bench_sort" ]; }
run_sort_ours() { "$BUILD/bin/bench_sort" "$(our_src points)" "$(our_out "$1")" value; }
run_sort_ogr2ogr() {
    ogr2ogr -f "$(ogr_format)" "$(out_file "$1")" "$(ogr_src points)" -sql "SELECT * FROM points ORDER BY value" \
        -unsetFid -nln result
}
run_sort_qgis() {
    qgis native:orderbyexpression "--INPUT=$(qgis_src points)" --EXPRESSION=value --ASCENDING=true \
        "--OUTPUT=$(out_file "$1")"
}
check_sort_sorted() {
    expect "$(measure "$(out_file "$1")" --sorted value)" count="$(truth points.count)" sorted=1
}
check_sort_ours() { check_sort_sorted "$@"; }
check_sort_ogr2ogr() { check_sort_sorted "$@"; }
# A GeoPackage written by the peer keeps the input's feature ids, and readers
# return rows by id: only the count is checked there.
check_sort_qgis() {
    if [ "$FORMAT" = shp ]; then check_sort_sorted "$@"; else expect "$(measure "$(out_file "$1")")" count="$(truth points.count)"; fi
}

# --- find duplicates --------------------------------------------------------------------
# Ours writes every row with the index of its group of equal keys; the SQLite
# peer writes the rows whose key repeats; the QGIS peer one row per key.
row_dups() {
    ROW_NAME="find duplicates"; ROW_TOOLS="ours sqlite qgis"; ROW_COPY=points; ROW_MOVER=0
}
ours_ready_dups() { [ -x "$BUILD/bin/bench_find_duplicates" ]; }
run_dups_ours() { "$BUILD/bin/bench_find_duplicates" "$(our_src points)" "$(our_out "$1")" dupkey; }
run_dups_sqlite() {
    ogr2ogr -f "$(ogr_format)" "$(out_file "$1")" "$(ogr_src points)" -dialect SQLite -unsetFid -nln result \
        -sql "SELECT * FROM points WHERE dupkey IN (SELECT dupkey FROM points GROUP BY dupkey HAVING COUNT(*) > 1) ORDER BY dupkey"
}
run_dups_qgis() {
    qgis native:removeduplicatesbyattribute "--INPUT=$(qgis_src points)" --FIELDS=dupkey "--OUTPUT=$(out_file "$1")"
}
check_dups_ours() {
    expect "$(measure "$(out_file "$1")" --distinct DUP_GROUP)" count="$(truth points.count)" \
        distinct="$(truth points.distinct_keys)"
}
check_dups_sqlite() { expect "$(measure "$(out_file "$1")")" count="$(truth points.duplicate_rows)"; }
check_dups_qgis() { expect "$(measure "$(out_file "$1")")" count="$(truth points.distinct_keys)"; }

# --- aggregate with statistics: the coverage dissolved by class ---------------------------
row_aggregate() {
    ROW_NAME="aggregate with statistics"; ROW_TOOLS="ours sqlite qgis"; ROW_COPY=coverage; ROW_MOVER=0
}
ours_ready_aggregate() { [ -x "$BUILD/bin/bench_aggregate" ]; }
run_aggregate_ours() { "$BUILD/bin/bench_aggregate" "$(our_src coverage)" "$(our_out "$1")" class; }
run_aggregate_sqlite() {
    local g
    g=$(geom_column)
    ogr2ogr -f "$(ogr_format)" "$(out_file "$1")" "$(ogr_src coverage)" -dialect SQLite -nln result -nlt MULTIPOLYGON \
        -sql "SELECT class, ST_Union($g) AS geometry, COUNT(*) AS n, SUM(ST_Area($g)) AS area FROM coverage GROUP BY class"
}
run_aggregate_qgis() { qgis native:dissolve "--INPUT=$(qgis_src coverage)" --FIELD=class "--OUTPUT=$(out_file "$1")"; }
check_aggregate() { expect "$(measure "$(out_file "$1")")" count="$(truth coverage.classes)" area="$(truth coverage.area)"; }
check_aggregate_ours() { check_aggregate "$@"; }
check_aggregate_sqlite() { check_aggregate "$@"; }
check_aggregate_qgis() { check_aggregate "$@"; }

# --- Thiessen polygons ---------------------------------------------------------------------
# Each tool closes the outer cells at its own frame, so cells are compared
# inside a box well within the points: same count of cells, the box's area,
# and the same sum of squared cell areas (which any wrong cell changes).
row_thiessen() {
    ROW_NAME="Thiessen polygons"; ROW_TOOLS="ours sqlite qgis"; ROW_COPY=points; ROW_MOVER=0
}
ours_ready_thiessen() { [ -x "$BUILD/bin/bench_thiessen" ]; }
run_thiessen_ours() { "$BUILD/bin/bench_thiessen" "$(our_src points)" "$(our_out "$1")"; }
run_thiessen_sqlite() {
    ogr2ogr -f "$(ogr_format)" "$(out_file "$1")" "$(ogr_src points)" -dialect SQLite -explodecollections \
        -sql "SELECT ST_VoronojDiagram(ST_Collect($(geom_column))) AS geometry FROM points" -nln result -nlt POLYGON
}
run_thiessen_qgis() { qgis qgis:voronoipolygons "--INPUT=$(qgis_src points)" --BUFFER=0 "--OUTPUT=$(out_file "$1")"; }
thiessen_box() {
    awk -v w="$(truth coverage.width)" -v h="$(truth coverage.height)" -v x="$(truth origin.x)" -v y="$(truth origin.y)" \
        'BEGIN { printf "%.3f,%.3f,%.3f,%.3f", x + 0.1 * w, y + 0.1 * h, x + 0.9 * w, y + 0.9 * h }'
}
check_thiessen() {
    local box measured reference=""
    box=$(thiessen_box)
    measured=$(measure "$(out_file "$1")" --clip "$box")
    expect "$measured" count="$(truth points.count)" area="$(awk -v b="$box" 'BEGIN { split(b, v, ","); printf "%.6f", (v[3] - v[1]) * (v[4] - v[2]) }')" || return 1
    [ "$1" != "$ROWDIR/sqlite" ] || return 0
    reference=$(value_of sumsq "$(measure "$(out_file "$ROWDIR/sqlite")" --clip "$box")")
    [ -n "$reference" ] || { echo "no SQLite output to compare with"; return 1; }
    expect "$measured" sumsq="$reference"
}
check_thiessen_ours() { check_thiessen "$@"; }
check_thiessen_sqlite() { check_thiessen "$@"; }
check_thiessen_qgis() { check_thiessen "$@"; }

# --- contours of the surface every 10 m -------------------------------------------------
# Ours splits each cell into four triangles, the peer does not: the total
# lengths agree within 0.5 % (within 0.05 % on the 10 m cells of the medium
# and large surfaces).
row_contours() {
    ROW_NAME="contours"; ROW_TOOLS="ours gdal_contour"; ROW_COPY=raster:surface; ROW_MOVER=0
}
ours_ready_contours() { [ -x "$BUILD/bin/bench_contours" ]; }
run_contours_ours() { "$BUILD/bin/bench_contours" "$DATA/surface.tif" "$(our_out "$1")" 10; }
run_contours_gdal_contour() {
    gdal_contour -q -i 10 -a height -f "$(ogr_format)" -nln result "$DATA/surface.tif" "$(out_file "$1")"
}
check_contours_gdal_contour() { expect "$(measure "$(out_file "$1")")" length="$(contour_length)/0.005"; }
check_contours_ours() {
    local reference
    reference=$(value_of length "$(measure "$(out_file "$ROWDIR/gdal_contour")")")
    expect "$(measure "$(out_file "$1")")" length="${reference:-0}/0.005"
}
# The length of the reference contours, made once per data folder.
contour_length() {
    if [ ! -s "$DATA/contours10.length" ]; then
        rm -rf "$DATA/contours10.gpkg"
        gdal_contour -q -i 10 -a height -f GPKG "$DATA/surface.tif" "$DATA/contours10.gpkg" > /dev/null 2>&1
        value_of length "$(measure "$DATA/contours10.gpkg")" > "$DATA/contours10.length"
    fi
    cat "$DATA/contours10.length"
}

# --- grid from contours -------------------------------------------------------------------
# Input: contours every 20 m of the surface. Each grid is scored against the
# true surface; all must cover 95 % of the cells with an RMS error under 5 m.
row_grid() {
    ROW_NAME="grid from contours"; ROW_TOOLS="ours gdal_grid qgis"; ROW_COPY=contours; ROW_MOVER=0
}
grid_extent() { awk -v x="$(truth origin.x)" -v y="$(truth origin.y)" -v s="$(truth surface.side)" 'BEGIN { printf "%s %s %s %s", x, x + s, y, y + s }'; }
ours_ready_grid() { [ -x "$BUILD/bin/bench_grid" ]; }
run_grid_ours() {
    local cells
    cells=$(truth surface.cells)
    "$BUILD/bin/bench_grid" "$(our_src contours)" height "$1/result.tif" $(grid_extent) "$cells"
}
run_grid_gdal_grid() {
    local cells e
    cells=$(truth surface.cells)
    read -r -a e <<< "$(grid_extent)"
    gdal_grid -q -a linear -zfield height -l contours -txe "${e[0]}" "${e[1]}" -tye "${e[2]}" "${e[3]}" \
        -outsize "$cells" "$cells" -ot Float32 -of GTiff "$(ogr_src contours)" "$1/result.tif"
}
run_grid_qgis() {
    local e field=0
    read -r -a e <<< "$(grid_extent)"
    [ "$FORMAT" = shp ] || field=1  # the processing layer counts the feature id column
    qgis qgis:tininterpolation "--INTERPOLATION_DATA=$(ogr_src contours)|layername=contours::~::0::~::$field::~::1" \
        --METHOD=0 "--EXTENT=${e[0]},${e[1]},${e[2]},${e[3]} [EPSG:32633]" "--PIXEL_SIZE=$(truth surface.cell_size)" \
        "--OUTPUT=$1/result.tif"
}
check_grid() {
    local measured
    measured=$(measure --height-error "$1/result.tif")
    # Every run's grid is scored, but the same tool's runs agree: one line each.
    grep -qF "grid from contours, $2:" "$NOTES_FILE" ||
        note "grid from contours, $2: RMS error $(value_of rmse "$measured") m, largest $(value_of max "$measured") m, cells covered $(value_of covered "$measured")"
    near 1 "$(value_of covered "$measured")" 0.05 && near 0 "$(value_of rmse "$measured")" 5 || { echo "$measured"; return 1; }
}
check_grid_ours() { check_grid "$1" ours; }
check_grid_gdal_grid() { check_grid "$1" gdal_grid; }
check_grid_qgis() { check_grid "$1" "TIN interpolation"; }

# --- fishnet of 100 m cells over the coverage's square ---------------------------------------
row_fishnet() {
    ROW_NAME="fishnet"; ROW_TOOLS="ours qgis"; ROW_COPY=; ROW_MOVER=0
}
fishnet_extent() {
    awk -v x="$(truth origin.x)" -v y="$(truth origin.y)" -v k="$(truth fishnet.side)" \
        'BEGIN { printf "%s %s %s %s", x, y, x + 100 * k, y + 100 * k }'
}
ours_ready_fishnet() { [ -x "$BUILD/bin/bench_fishnet" ]; }
run_fishnet_ours() { "$BUILD/bin/bench_fishnet" "$(our_out "$1")" $(fishnet_extent) 100 32633; }
run_fishnet_qgis() {
    local e
    read -r -a e <<< "$(fishnet_extent)"
    qgis native:creategrid --TYPE=2 "--EXTENT=${e[0]},${e[2]},${e[1]},${e[3]} [EPSG:32633]" --HSPACING=100 \
        --VSPACING=100 --CRS=EPSG:32633 "--OUTPUT=$(out_file "$1")"
}
check_fishnet() {
    local k
    k=$(truth fishnet.side)
    expect "$(measure "$(out_file "$1")")" count=$((k * k)) area=$((k * k * 10000))
}
check_fishnet_ours() { check_fishnet "$@"; }
check_fishnet_qgis() { check_fishnet "$@"; }
