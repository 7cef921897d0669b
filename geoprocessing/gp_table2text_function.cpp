/*
 * Exports chosen table fields to a text file as a geoprocessing tool. The constructor describes
 * three parameters, and a pre-validation action empties the field list when the table it belongs
 * to changes. Execution checks the table and the output path, opens the file, turns field names
 * into column indexes and hands everything to the converter. The output is marked as kept only
 * after the converter has returned normally.
 */
#include "geoprocessing/gp_table2text_function.h"

#include "core/exception.h"
#include "core/text_export_refusal.h"
#include "geoprocessing/gp_converter_input.h"
#include "geoprocessing/gp_output_text_file.h"
#include "operations/table/table2text_converter.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpTable2TextFunction::descriptor{L"Table2Text", res::str::table2text_tool_title,
                                                          res::str::table2text_tool_description,
                                                          res::str::category_table_operations, 30020};

namespace {

// Its constructor registers the tool, so no other code has to. It stands below the descriptor
// because objects in one file are initialised from top to bottom, and registration reads the
// descriptor's name.
const gp_tool_registrar registrar(GpTable2TextFunction::descriptor, create_gp_tool<GpTable2TextFunction>);

}  // namespace

GpTable2TextFunction::GpTable2TextFunction()
    : in_table_(L"in_table", velkor::load_string(res::str::input_table), esriGPParameterTypeRequired),
      exp_field_(L"exp_field", velkor::load_string(res::str::fields_to_export), esriGPParameterTypeRequired,
                 esriGPParameterDirectionInput),
      out_file_(L"out_file", velkor::load_string(res::str::output_file), esriGPParameterTypeRequired,
                esriGPParameterDirectionOutput)
{
    // The name must match the one given to in_table_ above, since the dependency is stated by text
    // and the compiler cannot check it.
    exp_field_.add_dependency(L"in_table");
    for (auto type : {esriFieldTypeOID, esriFieldTypeSmallInteger, esriFieldTypeInteger, esriFieldTypeSingle,
                      esriFieldTypeDouble, esriFieldTypeString, esriFieldTypeDate})
        exp_field_.add_field_type(type);
    // The action holds this object's address and a member function pointer, so it must not run
    // after the tool object is gone.
    exp_field_.set_pre_validation_action(std::make_unique<gputils::GpParameterMemFunAction<GpTable2TextFunction>>(
        this, &GpTable2TextFunction::clear_fields_of_changed_table));
    add_parameter(in_table_);
    add_parameter(exp_field_);
    add_parameter(out_file_);
}

void GpTable2TextFunction::clear_fields_of_changed_table(vp_type& vp)
{
    // Passes that do not update values leave the list alone, so a check before execution cannot
    // wipe the user's choice.
    if (!exp_field_.has_value(vp) || !vp.updating)
        return;
    IGPParameterPtr table = in_table_.get_parameter(vp);
    // A table parameter that is already marked as validated has not changed since the last pass,
    // so its field list still fits.
    if (table && table->HasBeenValidated())
        return;
    // The clone is emptied and then set, so the value object the parameter held until now is not
    // modified in place.
    IGPValuePtr fields = exp_field_.get_value(vp)->Clone();
    fields->Empty();
    exp_field_.set_value(vp, fields);
}

void GpTable2TextFunction::execute(vp_type& vp, velkor::ProgressTracker& tracker)
{
    ITablePtr table = in_table_.get_table(vp);
    if (!table)
        throw velkor::exception(L"Invalid input table");
    const std::wstring output = out_file_.get_path(vp);
    // The refusal is tested before the output file object exists, so a refused export never gets
    // as far as opening the file.
    if (const std::wstring refusal = velkor::text_export_refusal(table, output); !refusal.empty())
        throw velkor::exception(refusal);
    gputils::GpOutputTextFile file(output);
    if (!file.stream().is_open() || !file.stream().good())
        throw velkor::exception(velkor::load_string(res::str::cannot_create_output_file));
    IFieldsPtr fields = table->Fields();
    std::vector<long> exported;
    // With columns A, B and C at 0, 1 and 2, the list C, X, A gives the indexes 2 and 0 and one
    // warning for X. A name listed twice is exported twice.
    for (const auto& name : exp_field_.get_field_names(vp)) {
        const long index = fields->FindField(name);
        if (index >= 0)
            exported.push_back(index);
        else
            tracker.report_warning(velkor::format_string_1(res::str::field_does_not_exist, name));
    }
    write_text(tracker, gputils::converter_input(vp, in_table_), file.stream(), exported);
    // Reached only if write_text did not throw.
    file.keep();
}

void GpTable2TextFunction::write_text(velkor::ProgressTracker& tracker, const ConverterInput& input,
                                      std::ofstream& stream, const std::vector<long>& fields)
{
    Table2TextConverter converter(input, stream, gputils::has_selection(input));
    converter.field_indexes.assign(fields.begin(), fields.end());
    try {
        converter.run(tracker);
    } catch (const Table2TextConverter::write_error&) {
        // Only the converter's write error is replaced by a loaded text; other exceptions pass
        // through unchanged.
        throw velkor::exception(velkor::load_string(res::str::file_write_error));
    }
}
