// The counties overlaid with the states. The two layers come from different
// sources whose boundaries differ by metres in places, so the overlays are
// full of real slivers; each county's result is held to GEOS's overlay of
// that county with the states.
#include <ogr_api.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "tests/host/corpus_tools/check_support.h"
#include "tests/host/corpus_tools/tool_checks.h"

namespace corpus_tools::test {
namespace {

// A state ready for overlay: its repaired shape, and the envelope of that shape kept so that
// distant states can be passed over cheaply.
struct State {
    std::string name;
    std::unique_ptr<OGRGeometry> shape;
    OGREnvelope envelope;
};

// Every row must have a shape, since it is dereferenced without a test. The envelope is taken
// after the repair, so it fits the shape that is actually used.
std::vector<State> valid_states(const Layer& layer)
{
    std::vector<State> states;
    for (const Row& row : layer.rows) {
        State state{row.value("name"), made_valid(*row.shape), {}};
        state.shape->getEnvelope(&state.envelope);
        states.push_back(std::move(state));
    }
    return states;
}

// What is left of each county outside every state, by GEOS: its area by
// county id.
std::map<std::string, double> areas_outside_states(const Layer& counties, const std::vector<State>& states)
{
    std::map<std::string, double> left;
    for (const Row& county : counties.rows) {
        if (shapeless(county.shape.get()))
            continue;
        std::unique_ptr<OGRGeometry> rest = made_valid(*county.shape);
        OGREnvelope envelope;
        rest->getEnvelope(&envelope);
        // Takes the states away one after another, each from what the last one left. The envelope
        // remains that of the whole county, which can only let too many states through, never too
        // few. A county of 100 that loses 60 to one state and 39 to the next ends with 1.
        for (const State& state : states)
            if (envelope.Intersects(state.envelope) && !rest->IsEmpty())
                rest.reset(rest->Difference(state.shape.get()));
        // A county wholly covered gets an entry of 0, while one without a shape gets none.
        // expect_areas_outside_states skips the same shapeless rows, so its lookup by id finds an
        // entry for each county it measures.
        left[county.value("id")] = area(*rest);
    }
    return left;
}

// The C function returns a new geometry that the caller must free, so it goes straight into a
// unique_ptr; this is null when no point could be made.
std::unique_ptr<OGRGeometry> point_on_surface(const OGRGeometry& shape)
{
    return std::unique_ptr<OGRGeometry>(
        OGRGeometry::FromHandle(OGR_G_PointOnSurface(OGRGeometry::ToHandle(const_cast<OGRGeometry*>(&shape)))));
}

// Adds up all the pieces that share a key, since an overlay may cut one county into several rows.
// A key whose rows are all shapeless has no entry, which callers read as an area of 0.
std::map<std::string, double> areas_by(const Layer& layer, const std::string& key)
{
    std::map<std::string, double> areas;
    for (const Row& row : layer.rows)
        if (!shapeless(row.shape.get()))
            areas[row.value(key)] += area(*row.shape);
    return areas;
}

// Each county's area in the output against what GEOS leaves of it, relative
// to the county's own area: the slivers are the measure of an overlay's
// error, and they are tiny beside it.
void expect_areas_outside_states(const Layer& counties, const std::map<std::string, double>& expected,
                                 const std::map<std::string, double>& actual)
{
    // With a county of 1,000,000, 40 left by GEOS and 50 by the tool, the deviation is 10 /
    // 1,000,000 = 0.00001; measured against the sliver itself it would be 0.25.
    Deviations rests("area of a county outside the states against GEOS's, relative to the county", relative_tolerance);
    for (const Row& county : counties.rows) {
        if (shapeless(county.shape.get()))
            continue;
        const std::string& id = county.value("id");
        const auto found = actual.find(id);
        // A county that lies wholly inside the states may have no row in the output, so a missing
        // one counts as 0 and agrees with GEOS when GEOS leaves nothing either.
        const double ours = found == actual.end() ? 0 : found->second;
        rests.add(id, std::abs(ours - expected.at(id)) / area(*county.shape));
    }
    EXPECT_TRUE(rests.within()) << rests;
}

}  // namespace

void check_counties_identity_states(const ToolRun& run)
{
    // A fatal failure inside a helper only leaves that helper; this macro ends the check as well,
    // before it reads the output of a run that failed.
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer counties = read_layer(run.input("counties"));
    const std::vector<State> states = valid_states(read_layer(run.input("states")));
    const Layer output = read_layer(run.output);
    // The state's name comes in beside the county's own.
    for (const char* field : {"id", "name", "name1"})
        ASSERT_TRUE(output.has_field(field)) << field;
    expect_valid_polygons(run, output, "id");
    // Identity keeps every county whole...
    const auto areas = areas_by(output, "id");
    Deviations whole("area of a county's pieces against its own, relative", relative_tolerance);
    for (const Row& county : counties.rows) {
        if (shapeless(county.shape.get()))
            continue;
        const auto found = areas.find(county.value("id"));
        // The county is repaired before it is measured, because an invalid outline can give a
        // different area from the polygons it stands for. A county missing from the output counts
        // as 0 and so deviates by its whole area.
        whole.add(county.value("id"),
                  relative_difference(found == areas.end() ? 0 : found->second, area(*made_valid(*county.shape))));
    }
    EXPECT_TRUE(whole.within()) << whole;
    // ...and each piece names the state it lies in, or none outside them.
    const auto names = counties.by("id");
    Deviations pieces("distance of a piece from the state it names (m)", point_tolerance_m);
    for (const Row& piece : output.rows) {
        const std::string& id = piece.value("id");
        // The row's own values are tested before its shape, so a wrong id or name is noted even
        // for a row without a shape.
        if (!names.count(id) || names.at(id)->value("name") != piece.value("name"))
            pieces.mismatch(id, "not a county's id and name");
        if (shapeless(piece.shape.get()))
            continue;
        // One point on the piece stands for all of it. Measuring the whole piece would say little,
        // as a piece that merely touches a state is at distance 0 from it.
        const std::unique_ptr<OGRGeometry> point = point_on_surface(*piece.shape);
        if (!point)
            continue;
        const std::string& state_name = piece.value("name1");
        if (state_name.empty()) {
            // A piece that names no state fails only if its point lies deeper inside one than the
            // tolerance. The depth is measured to the boundary, since the distance from an inner
            // point to the polygon itself is 0. With a tolerance of 1 m, a point 0.4 m inside
            // passes and one 3 m inside is a mismatch.
            for (const State& state : states)
                if (point->Within(state.shape.get()) &&
                    point->Distance(std::unique_ptr<OGRGeometry>(state.shape->Boundary()).get()) > point_tolerance_m)
                    pieces.mismatch(id, "a piece inside " + state.name + " names no state");
            continue;
        }
        const auto state =
            std::find_if(states.begin(), states.end(), [&](const State& s) { return s.name == state_name; });
        // A point inside the named state adds a distance of 0; one outside adds its distance to
        // the state's edge.
        if (state == states.end())
            pieces.mismatch(id, "no state is named " + state_name);
        else
            pieces.add(id + " in " + state_name, point->Distance(state->shape.get()));
    }
    EXPECT_TRUE(pieces.within()) << pieces;
}

void check_counties_erased_by_states(const ToolRun& run)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer counties = read_layer(run.input("counties"));
    const std::vector<State> states = valid_states(read_layer(run.input("states")));
    const Layer output = read_layer(run.output);
    expect_valid_polygons(run, output, "id");
    const auto names = counties.by("id");
    // Only mismatches are entered here, so the tolerance of 0 is never compared with anything and
    // a single bad row fails the check.
    Deviations carried("rows without a county's id and name", 0);
    for (const Row& row : output.rows)
        if (!names.count(row.value("id")) || names.at(row.value("id"))->value("name") != row.value("name"))
            carried.mismatch(row.value("id"), "not a county's id and name");
    EXPECT_TRUE(carried.within()) << carried;
    expect_areas_outside_states(counties, areas_outside_states(counties, states), areas_by(output, "id"));
}

// The output holds states and remnants of counties in one layer, told apart by id alone: an id
// found among the states makes the row a state. This relies on the two layers sharing no ids.
void check_counties_updated_by_states(const ToolRun& run)
{
    ASSERT_NO_FATAL_FAILURE(expect_success(run));
    const Layer counties = read_layer(run.input("counties"));
    const Layer state_layer = read_layer(run.input("states"));
    const std::vector<State> states = valid_states(state_layer);
    const Layer output = read_layer(run.output);
    expect_valid_polygons(run, output, "id");
    // The states whole, with their own ids and names...
    const auto state_rows = state_layer.by("id");
    Layer county_rows;
    Deviations whole("area of a state against its own, relative", relative_tolerance);
    std::size_t state_count = 0;
    for (const Row& row : output.rows) {
        const auto state = state_rows.find(row.value("id"));
        if (state == state_rows.end())
            continue;
        ++state_count;
        // A row with the wrong name is entered as a mismatch in place of its area, so each state
        // row is counted once in the tally.
        if (state->second->value("name") != row.value("name"))
            whole.mismatch(row.value("id"), "name '" + row.value("name") + "'");
        else
            whole.add(row.value("name"),
                      relative_difference(shapeless(row.shape.get()) ? 0 : area(*row.shape),
                                          area(*made_valid(*state->second->shape))));
    }
    // The loop sees only rows that exist, so a state missing from the output shows up here and not
    // in the areas. A state split into two rows raises the count by one.
    EXPECT_EQ(state_count, state_layer.rows.size());
    EXPECT_TRUE(whole.within()) << whole;
    // ...and what is left of the counties outside them.
    std::map<std::string, double> left;
    const auto names = counties.by("id");
    for (const Row& row : output.rows)
        if (!state_rows.count(row.value("id"))) {
            // The area comparison looks up only the ids of counties, so a row with a stray id
            // would go unnoticed without this test.
            EXPECT_TRUE(names.count(row.value("id"))) << row.value("id") << " is neither a state nor a county";
            if (!shapeless(row.shape.get()))
                left[row.value("id")] += area(*row.shape);
        }
    expect_areas_outside_states(counties, areas_outside_states(counties, states), left);
}

}  // namespace corpus_tools::test
