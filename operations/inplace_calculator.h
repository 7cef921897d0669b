#pragma once
// The base of the calculators that write measures into fields of the input
// rows themselves, through an update cursor.
#include <memory>
#include <string>

#include "operations/attribute_calculator.h"
#include "operations/table_converter.h"
#include "platform/geodatabase/field.h"

// Whether a field is added to `table` inside the run's edit operation, to be
// kept only with its values: in a file geodatabase, and in a GeoPackage
// whose run opens its own transaction (a kill takes the field back with
// the values). A shapefile has no edits.
bool adds_fields_inside_edit(ITable* table);

class InplaceCalculator : public TableConverter {
public:
    // selected_only: only the selected rows (none when the selection is empty).
    InplaceCalculator(const ConverterInput& input, bool selected_only);
    ~InplaceCalculator() override;

    // The reference shapes are measured in; null measures in the data's own.
    void put_spatial_reference(ISpatialReferencePtr spatial_reference);
    const ISpatialReferencePtr& spatial_reference() const noexcept { return spatial_reference_; }

    // The input's table as a feature class; E_POINTER without input.
    IFeatureClassPtr feature_class() const;

    // -1 for an empty name; the index of the input's field of that name
    // (its type unchecked); otherwise a new field of that name and type is
    // added to the input's table. An existing field is the user's choice of
    // where the values go, and a value its type cannot hold fails that row's
    // write with its own error, so its type is not checked here.
    long output_field_index(const std::wstring& name, esriFieldType type);
    long ensure_field(const std::wstring& name, esriFieldType type) { return output_field_index(name, type); }

protected:
    // Makes the attribute calculator of this run, which may add the output
    // fields, but where `adds_fields_inside_edit`: then it is made inside
    // the run's edit operation, as the cursor opens.
    void prepare(velkor::ProgressTracker& tracker) override;
    // The input's table.
    IDatasetPtr edited_table() override;
    // Raises velkor::exception "The layer is readonly" when no update
    // cursor can be had.
    void open_input_cursor(ICursorPtr& cursor, velkor::ProgressTracker& tracker, long& row_count) override;
    std::unique_ptr<Operator> create_operator(const ICursorPtr& cursor) override;
    virtual std::unique_ptr<attribute_calculator> create_attribute_calculator() = 0;
    // Whether the run writes only the rows of the input's selection.
    bool writes_selection_only() const;

private:
    ITablePtr required_input() const;

    ISpatialReferencePtr spatial_reference_;
    std::unique_ptr<attribute_calculator> calculator_;
    bool selected_only_;
};
