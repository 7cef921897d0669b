/*
 * Measures polygons and writes perimeter, area, acres and hectares into the fields asked for.
 * create_attribute_calculator works out the factors and chooses between two targets: columns
 * already in the table, or new shapefile columns written whole through a callback. For existing
 * columns, calculate_stored tries to measure the rings as they are stored, and calculate handles
 * one shape object at a time where that does not serve. Rows whose rings give no area directly are
 * collected and measured on their shapes afterwards.
 */
#include "operations/table/area_calculator.h"

#include <filesystem>
#include <new>
#include <optional>

#include "core/exception.h"
#include "core/resource_text.h"
#include "core/workspace_utils.h"
#include "operations/memory_refusal.h"
#include "operations/repair_bound_setting.h"
#include "platform/com/com_error.h"
#include "platform/com/path_text.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/geopackage/stored_polygons.h"
#include "platform/geodatabase/shapefile/shapefile_members.h"
#include "platform/geodatabase/shapefile/shapefile_polygons.h"
#include "platform/geodatabase/shapefile/shapefile_record_reader.h"
#include "platform/geodatabase/utf8.h"
#include "platform/geometry/coordinate_transform.h"
#include "platform/geometry/iarea.h"
#include "platform/geometry/polygon_area.h"
#include "platform/geometry/icurve.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/geometry/units.h"
#include "res/string_ids.h"

namespace {

// Column indices in the table; -1 means the value was not asked for and is not written.
struct area_fields {
    long perimeter = -1;
    long area = -1;
    long acres = -1;
    long hectares = -1;
};

// A field not yet in the table, written whole with the measured areas
// times the factor.
struct new_field {
    std::string name;
    double factor = 1;
};

// The .shp of a shapefile class; empty for a table of another kind.
std::filesystem::path shapefile_of(ITable* table)
{
    const IDatasetPtr dataset(table);
    const IWorkspacePtr workspace = dataset ? dataset->Workspace() : nullptr;
    if (!workspace || !utils::is_shapefile_workspace(workspace))
        return {};
    const std::filesystem::path folder = com::to_path(workspace->PathName());
    const auto shp = gdb::shapefile_member(folder, gdb::shapefile_base_name(dataset->Name()), L".shp");
    return shp ? *shp : std::filesystem::path();
}

// Holds one of two targets: fields_ for columns that exist, or whole_ with its callback for new
// ones. When whole_ is filled, the creator leaves all of fields_ at -1.
class area_calculator final : public attribute_calculator {
public:
    // Areas scale by the square of the length factor: with 0.001 from meters to kilometers,
    // 2,000,000 square meters times 0.000001 is 2 square kilometers. The acre and hectare factors
    // apply to the raw area and so do not depend on the chosen unit.
    area_calculator(ISpatialReferencePtr spatial_reference, double factor, double acres_factor, double hectares_factor,
                    area_fields fields)
        : attribute_calculator(std::move(spatial_reference)), factor_(factor), area_factor_(factor * factor),
          acres_factor_(acres_factor), hectares_factor_(hectares_factor), fields_(fields)
    {
    }

    void calculate(IRowBuffer* row, IGeometry* shape) override
    {
        // Both interfaces are asked of the same object; a null shape, or one lacking either, is
        // refused before any field is set.
        ICurvePtr curve = shape;
        IAreaPtr area = shape;
        if (!curve || !area)
            _com_issue_errorex(E_POINTER, L"The shape is not a polygon.");
        // The perimeter walks every segment: only when its field is written.
        const double perimeter = fields_.perimeter != -1 ? factor_ * curve->Length() : 0.0;
        const double a = area->Area();
        const std::pair<long, double> values[] = {{fields_.perimeter, perimeter},
                                                  {fields_.area, a * area_factor_},
                                                  {fields_.acres, a * acres_factor_},
                                                  {fields_.hectares, a * hectares_factor_}};
        for (const auto& [field, value] : values)
            if (field != -1)
                row->put_Value(field, VARIANT(value));
    }

    // The run writes `fields` whole through `write` instead of into the table's rows.
    void write_whole(std::vector<new_field> fields, std::function<void(std::vector<gdb::AddedNumberField>)> write)
    {
        whole_ = std::move(fields);
        write_whole_ = std::move(write);
    }

    // Tries to measure the run from the stored rings. False means this way does not serve and the
    // rows are left to calculate; true means the fields are written, including those of rows
    // measured on shapes at the end.
    bool calculate_stored(ITable* table, ISelectionSet* selection,
                          const std::function<void(std::size_t)>& check) override
    {
        // This comes first because with whole_ filled the indices in fields_ are all -1, and the
        // code below would find nothing to write.
        if (!whole_.empty())
            return calculate_whole(table, check);
        // The perimeter is measured on the shape object.
        if (fields_.perimeter != -1 || !table)
            return false;
        // Only where measuring in the given reference moves nothing.
        if (spatial_reference) {
            IGeoDatasetPtr dataset(table);
            // create gives a transform when the coordinates would have to move, and the stored
            // rings are measured without one.
            if (!dataset || CoordinateTransform::create(dataset->SpatialReference(), spatial_reference))
                return false;
        }
        // The two lists run in step. With area and hectares asked for but not acres, they hold two
        // entries, and factors[1] is the hectare factor.
        std::vector<long> fields;
        std::vector<double> factors;
        for (const auto& [field, factor] :
             {std::pair{fields_.area, area_factor_}, std::pair{fields_.acres, acres_factor_},
              std::pair{fields_.hectares, hectares_factor_}})
            if (field != -1) {
                fields.push_back(field);
                factors.push_back(factor);
            }
        if (fields.empty())
            return false;
        if (!selection) {
            // The whole class: one statement measures and writes every row.
            std::vector<GIntBig> others;
            const bool updated = gdb::update_stored_polygons(
                table, fields, factors,
                [](std::vector<geometry::PathData>& rings) { return geometry::simplified_polygon_area(rings); },
                others, [&] { check(1024); });
            if (!updated)
                return false;
            // Has to follow the update, which fills others with the rows it left unmeasured.
            measure_on_shapes(table, others);
            return true;
        }
        // Opened before the reading, so a table that cannot be written this way is turned down
        // before anything is measured.
        auto writer = gdb::StoredValueWriter::open(table, fields);
        if (!writer)
            return false;
        // Everything is read and measured first, so that a row read another
        // way leaves nothing half written.
        std::vector<std::pair<GIntBig, double>> areas;
        std::vector<GIntBig> others;
        const bool read = gdb::read_stored_polygons(
            table, selection,
            [&](GIntBig id, std::vector<geometry::PathData>& rings) {
                if (const auto area = geometry::simplified_polygon_area(rings))
                    areas.emplace_back(id, *area);
                else
                    others.push_back(id);
            },
            [&] { check(1024); });
        if (!read)
            return false;
        std::vector<double> values(fields.size());
        std::size_t since_check = 0;
        for (const auto& [id, area] : areas) {
            for (std::size_t i = 0; i < factors.size(); ++i)
                values[i] = area * factors[i];
            writer->write(id, values);
            // The rows were already passed to check in blocks of 1024 while they were read, so
            // these calls pass 0.
            if (++since_check == 1024) {
                check(0);
                since_check = 0;
            }
        }
        // Pending values go out before measure_on_shapes opens and stores rows through the table
        // itself.
        writer->flush();
        measure_on_shapes(table, others);
        return true;
    }

    // Every record of the shapefile measured, then its new fields written
    // whole; records without a polygon leave them null.
    bool calculate_whole(ITable* table, const std::function<void(std::size_t)>& check)
    {
        // Looks the file up and counts its records again, since time has passed since
        // fields_written_whole did so; a file that is gone or no longer qualifies stops the run.
        const std::filesystem::path shp = shapefile_of(table);
        const std::optional<std::uint64_t> records = shp.empty() ? std::nullopt : gdb::shapefile_polygon_records(shp);
        if (!records)
            throw velkor::exception(L"Cannot measure '" + com::path_text(shp.filename()) +
                                    L"': it changed during the run.");
        // Slot i belongs to record i, counted from 0, and stays without a value when the record
        // has no polygon.
        std::vector<std::optional<double>> areas(*records);
        std::vector<GIntBig> others;
        try {
            // A measured area lands in its record's slot. Records whose rings give no area, and
            // those the reader passes by id alone, are put aside in others for the loop below.
            gdb::read_shapefile_polygons(
                shp, *records,
                [&](GIntBig id, std::vector<geometry::PathData>& rings) {
                    if (const auto area = geometry::simplified_polygon_area(rings))
                        areas[static_cast<std::size_t>(id)] = *area;
                    else
                        others.push_back(id);
                },
                [&](GIntBig id) { others.push_back(id); }, [&] { check(1024); });
        } catch (const gdb::ShapefileRecordError& error) {
            throw velkor::exception(L"Cannot measure '" + com::path_text(shp.filename()) + L"': " +
                                    gdb::from_utf8(error.what()));
        }
        // What the rings alone do not settle is measured as the shape path measures it.
        for (GIntBig id : others) {
            IRowPtr row = table->GetRow(id);
            try {
                // A null shape leaves the slot without a value, which becomes a null in the new
                // columns.
                if (IGeometryPtr shape = measured_shape(IFeaturePtr(row)))
                    areas[static_cast<std::size_t>(id)] = area_of(shape);
            } catch (const geometry::RepairBoundReached& reached) {
                velkor::refuse_repair(reached, row);
            } catch (const std::bad_alloc&) {
                velkor::refuse_for_memory(row);
            }
            check(0);
        }
        std::vector<gdb::AddedNumberField> fields;
        // With areas 500, none and 2000 and a factor of 0.0001, the column holds 0.05, null and
        // 0.2. Sizing it to the record count keeps value i on record i.
        for (const new_field& field : whole_) {
            gdb::AddedNumberField& added = fields.emplace_back();
            added.name = field.name;
            added.values.resize(areas.size());
            for (std::size_t i = 0; i < areas.size(); ++i)
                if (areas[i])
                    added.values[i] = *areas[i] * field.factor;
        }
        // Up to this point nothing has been written, so an error while measuring leaves the table
        // as it was.
        write_whole_(std::move(fields));
        return true;
    }

    // Asks for the curve too, though its length is not used, and so refuses the same shapes as
    // calculate.
    static double area_of(IGeometry* shape)
    {
        ICurvePtr curve = shape;
        IAreaPtr area = shape;
        if (!curve || !area)
            _com_issue_errorex(E_POINTER, L"The shape is not a polygon.");
        return area->Area();
    }

    // Polygons that Simplify rebuilds are measured as the shape path measures them.
    void measure_on_shapes(ITable* table, const std::vector<GIntBig>& ids)
    {
        // Measuring puts the values into the row, and Store is what writes them to the table.
        for (GIntBig id : ids) {
            IFeaturePtr feature(table->GetRow(id));
            process(feature);
            feature->Store();
        }
    }

    std::wstring progress_text(long row_count) const override
    {
        const bool perimeter = fields_.perimeter >= 0;
        // Columns written whole are areas, and fields_ shows none of them, so whole_ has to be
        // asked as well.
        const bool area = fields_.area >= 0 || fields_.acres >= 0 || fields_.hectares >= 0 || !whole_.empty();
        const std::wstring p = perimeter ? velkor::load_string(res::str::table_perimeter) : std::wstring();
        const std::wstring a = area ? velkor::load_string(res::str::table_area) : std::wstring();
        const std::wstring j = perimeter && area ? velkor::load_string(res::str::and_text) + L" " : std::wstring();
        return velkor::format_string_2(res::str::calculating_areas, p + L" " + j + a, std::to_wstring(row_count));
    }

private:
    double factor_;
    double area_factor_;
    double acres_factor_;
    double hectares_factor_;
    area_fields fields_;
    std::vector<new_field> whole_;
    std::function<void(std::vector<gdb::AddedNumberField>)> write_whole_;
};

// The fields of `named` (name, factor; empty names are not written) as
// fields written whole, when each is new and plain and the table is a
// shapefile of two-dimensional polygons measured in its own reference;
// else none.
std::vector<new_field> fields_written_whole(ITable* table, const ISpatialReferencePtr& reference,
                                            const std::vector<std::pair<std::wstring, double>>& named)
{
    if (!table)
        return {};
    // Only where measuring in the given reference moves nothing.
    if (reference) {
        IGeoDatasetPtr dataset(table);
        if (!dataset || CoordinateTransform::create(dataset->SpatialReference(), reference))
            return {};
    }
    std::vector<new_field> fields;
    for (const auto& [name, factor] : named) {
        if (name.empty())
            continue;
        std::string plain = gdb::to_utf8(name);
        // One name that exists already or is not plain turns down the whole set, and the run falls
        // back to field indices; existing and new columns are not mixed.
        if (table->FindField(name) >= 0 || !gdb::is_plain_dbf_field_name(plain))
            return {};
        fields.push_back({std::move(plain), factor});
    }
    const std::filesystem::path shp = shapefile_of(table);
    if (fields.empty() || shp.empty() || !gdb::shapefile_polygon_records(shp))
        return {};
    return fields;
}

}  // namespace

AreaCalculator::AreaCalculator(const ConverterInput& input, bool selected_only)
    : UnitInplaceCalculator(input, selected_only)
{
}

std::unique_ptr<attribute_calculator> AreaCalculator::create_attribute_calculator()
{
    IFeatureClassPtr features = feature_class();
    if (!features || features->ShapeType() != esriGeometryPolygon)
        throw velkor::exception(velkor::load_string(res::str::layer_should_contain_polygons));
    const double factor = conversion_factor();
    double acres_factor = 0;
    double hectares_factor = 0;
    const ILinearUnitPtr linear = source_unit();
    // Acres and hectares need the unit's length in meters. For feet of 0.3048 m one square foot is
    // 0.09290304 square meters, which over the 10,000 in a hectare gives a factor of about
    // 0.00000929. Without a linear unit, as with coordinates in degrees, both are left out below.
    if (linear) {
        const double m = linear->MetersPerUnit();
        acres_factor = m * m / units::square_meters_per_acre;
        hectares_factor = m * m / units::square_meters_per_hectare;
    }
    // The perimeter is measured on shapes, and a selection leaves other rows as they are.
    std::vector<new_field> whole;
    // Even with these conditions met, fields_written_whole can still answer none. Without a linear
    // unit, acres and hectares are passed under an empty name, which it skips.
    if (write_new_fields && perimeter_field_name.empty() && !writes_selection_only())
        whole = fields_written_whole(input_table(), spatial_reference(),
                                     {{area_field_name, factor * factor},
                                      {linear ? acres_field_name : std::wstring(), acres_factor},
                                      {linear ? hectares_field_name : std::wstring(), hectares_factor}});
    area_fields fields;
    // New columns are not in the table yet, so no index is asked for them and fields keeps its -1
    // entries.
    if (whole.empty()) {
        fields.perimeter = field_index(perimeter_field_name);
        fields.area = field_index(area_field_name);
        if (linear) {
            fields.acres = field_index(acres_field_name);
            fields.hectares = field_index(hectares_field_name);
        }
    }
    auto calculator =
        std::make_unique<area_calculator>(spatial_reference(), factor, acres_factor, hectares_factor, fields);
    // The callback is copied, not moved, so the converter still has it when it makes another
    // calculator.
    if (!whole.empty())
        calculator->write_whole(std::move(whole), write_new_fields);
    return calculator;
}

