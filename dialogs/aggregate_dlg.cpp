/*
 * Holds the choices made on the Aggregate wizard's pages and turns them into an output schema, a
 * readable summary and an empty output dataset. The pages write to the public members, and
 * source_table and source_fields resolve the source from them. build_output_schema derives the
 * fields and the matching plan, and has to run before on_finish, because create_output uses
 * output_fields as it finds them. Field indexes in the choices and in the plan are positions in
 * what source_fields returns, so they hold only for the source they were picked from.
 */
#include "core_ui/message_box.h"
#include "core_ui/output_questions.h"
#include "dialogs/aggregate_dlg.h"

#include <sstream>

#include "core/exception.h"
#include "core/field_utils.h"
#include "core/field_utils_output.h"
#include "core/map_access.h"
#include "core/output_dataset.h"
#include "core/output_place.h"
#include "core/resource_text.h"
#include "core/value_text.h"
#include "platform/carto/ilayer.h"
#include "dialogs/aggregate_functions.h"
#include "dialogs/aggregate_pages.h"
#include "platform/com/com_error.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

const wchar_t* const indent = L"       ";

std::wstring text(unsigned id)
{
    return velkor::load_string(id);
}

std::wstring true_false(bool value)
{
    return text(value ? res::str::text_true : res::str::text_false);
}

}  // namespace

// Pages appear in the order they are added. Each gets a reference to this wizard, which owns it,
// and so shares the wizard's members. output_fields starts as an empty set rather than null, so
// counting its fields works even before a schema is built.
CAggregateDlg::CAggregateDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_, bool show_summary_page,
                             utils::temp_dir* temp_directory_)
    : esri_wizard_base(resource_id, parent, document_), temp_directory(temp_directory_),
      output_fields(gdb::new_fields())
{
    data_source_page_ = std::make_unique<CACW_DataSourcePage>(*this);
    group_by_page_ = std::make_unique<CACW_GroupByFieldsPage>(*this);
    functions_page_ = std::make_unique<CACW_AggregateFunsPage>(*this);
    output_page_ = std::make_unique<CACW_OutputStoragePage>(*this);
    add_page(*data_source_page_);
    add_page(*group_by_page_);
    add_page(*functions_page_);
    add_page(*output_page_);
    if (show_summary_page) {
        summary_page_ = std::make_unique<velkor::summary_page_img>(
            res::aggregate_wizard::IDD, res::aggregate_wizard::summary_text, res::aggregate_wizard::picture,
            res::bmp::aggregate_summary_side);
        add_page(*summary_page_);
    }
}

// Defined here because the header only forward-declares the page classes, and unique_ptr needs the
// complete types to delete them.
CAggregateDlg::~CAggregateDlg() = default;

// Reads only the side named by source_is_layer; the other pointer may still hold an earlier
// choice.
IAttributeTablePtr CAggregateDlg::source_table() const
{
    return source_is_layer ? IAttributeTablePtr(feature_layer) : IAttributeTablePtr(standalone_table);
}

// Prefers the display table and falls back to the attribute table when the source does not offer
// that interface. Returns null when there is no source or no table behind it, which the first page
// uses as its validity test.
IFieldsPtr CAggregateDlg::source_fields() const
{
    IAttributeTablePtr source = source_table();
    if (!source)
        return nullptr;
    ITablePtr table;
    if (IDisplayTablePtr display = source)
        table = display->DisplayTable();
    else
        table = source->AttributeTable();
    return table ? table->Fields() : nullptr;
}

// buffer_size itself is left alone: 25.0 counts as 25.0 under choice 2 or 3 and as 0.0 under
// choice 1, and is still there on the way back.
double CAggregateDlg::effective_buffer_size() const
{
    return geometry_choice == 2 || geometry_choice == 3 ? buffer_size : 0.0;
}

// do_not_save outranks output_is_feature_class, in the same order as create_output tests them.
std::wstring CAggregateDlg::target_path() const
{
    if (do_not_save)
        return temp_table_path;
    return output_is_feature_class ? feature_class_path : table_path;
}

// Keeps output_fields and output_plan parallel: every AddField is paired with one push_back, so
// plan entry i describes output field i. For example, grouping by field 2 and summing field 4
// without a shape gives {0, -1}, {fun_first, 2}, {fun_sum, 4}. Both are emptied first, so a
// repeated call does not pile up fields, and a missing source leaves both empty.
void CAggregateDlg::build_output_schema()
{
    output_plan.clear();
    output_fields = gdb::new_fields();
    IFieldsPtr source = source_fields();
    if (!source)
        return;
    const long oid_index = utils::find_field_by_type(source.get(), esriFieldTypeOID);
    // Stays -1 for table and temporary output, even when the source has shapes and a geometry
    // choice is set.
    long shape_index = -1;
    if (geometry_choice != 0 && !do_not_save && output_is_feature_class)
        shape_index = utils::find_field_by_type(source.get(), esriFieldTypeGeometry);

    // Fields are cloned before they go into the output, so the source's own definitions are not
    // altered.
    if (oid_index >= 0) {
        output_fields->AddField(source->Field(oid_index)->Clone().get());
    } else {
        IFieldEditPtr oid = gdb::new_field();
        oid->put_Name(shape_index >= 0 ? L"FID" : L"OID");
        oid->put_AliasName(oid->Name());
        oid->put_Type(esriFieldTypeOID);
        output_fields->AddField(oid.get());
    }
    // Function 0 with index -1 marks a field that no source field is aggregated into; the shape
    // gets the same entry.
    output_plan.push_back({0, -1});

    if (shape_index >= 0) {
        IFieldPtr source_shape = source->Field(shape_index);
        IFieldEditPtr shape(source_shape->Clone());
        shape->put_Editable(true);
        // The geometry definition needs its own clone because its type is changed: points under
        // choice 1 become multipoint. output_geometry_type throws for choice 0, but shape_index is
        // then -1 and this block is skipped.
        IGeometryDefEditPtr definition(source_shape->GeometryDef()->Clone());
        definition->put_GeometryType(
            velkor::aggregate::output_geometry_type(geometry_choice, definition->GeometryType()));
        shape->put_GeometryDef(definition.get());
        output_fields->AddField(shape.get());
        output_plan.push_back({0, -1});
    }

    for (int index : group_by_fields) {
        IFieldPtr field = source->Field(index);
        // The output already has its object ID field, so a grouped source ID is stored as a plain
        // integer named Id. The plan still points at the source field.
        if (field->Type() == esriFieldTypeOID) {
            output_fields->AddField(utils::new_field(L"Id", esriFieldTypeInteger).get());
        } else {
            output_fields->AddField(utils::convert_field(field.get()).get());
        }
        // All rows of a group share the value of a group-by field, so taking the first one is
        // enough.
        output_plan.push_back({velkor::aggregate::fun_first, index});
    }

    for (const aggregate_entry& entry : aggregates) {
        IFieldPtr field = source->Field(entry.field_index);
        IFieldEditPtr converted(
            utils::convert_field(field.get(), velkor::aggregate::output_type(entry.function, field->Type())));
        // Name and alias are both replaced; otherwise two functions on one field would carry the
        // same source name.
        converted->put_Name(entry.output_name);
        converted->put_AliasName(entry.output_name);
        output_fields->AddField(converted.get());
        output_plan.push_back({entry.function, entry.field_index});
    }
}

std::wstring CAggregateDlg::summary()
{
    std::wostringstream out;
    out << L"* " << text(res::str::text_data_source) << L"\n";
    const bool layer = source_is_layer;
    if (layer)
        out << indent << text(res::str::text_feature_layer) << L" "
            << (feature_layer ? ILayerPtr(feature_layer)->Name() : L"") << L"\n";
    else
        out << indent << text(res::str::text_standalone_table) << (standalone_table ? standalone_table->Name() : L"")
            << L"\n";
    if (use_selected) {
        out << indent
            << velkor::format_string_1(layer ? res::str::text_selected_features : res::str::text_selected_records,
                                       utils::to_wstring(static_cast<int>(selected_count)))
            << L"\n";
    } else {
        // Total for the case without a selection. The null filter counts all rows, and a missing
        // source is reported as 0.
        long total = 0;
        if (layer && feature_layer) {
            if (IFeatureClassPtr feature_class = feature_layer->FeatureClass())
                total = feature_class->FeatureCount(nullptr);
        } else if (!layer && standalone_table) {
            if (ITablePtr table = standalone_table->Table())
                total = table->RowCount(nullptr);
        }
        out << indent
            << velkor::format_string_1(layer ? res::str::text_all_features : res::str::text_all_records,
                                       utils::to_wstring(static_cast<int>(total)))
            << L"\n";
    }

    IFieldsPtr fields = source_fields();
    // Yields an empty name when the source has no fields, so the summary can still be written.
    const auto field_name = [&](int index) { return fields ? fields->Field(index)->Name() : std::wstring(); };
    out << L"* " << text(res::str::text_group_fields) << L"\n";
    if (group_by_fields.empty()) {
        out << indent << text(res::str::text_no_group_fields) << L"\n";
    } else {
        out << indent;
        for (std::size_t i = 0; i < group_by_fields.size(); ++i)
            out << (i ? L", " : L"") << field_name(group_by_fields[i]);
        out << L"\n";
    }

    out << L"* " << text(res::str::text_aggregated_fields) << L"\n";
    if (aggregates.empty())
        out << indent << text(res::str::text_no_aggregated_fields) << L"\n";
    for (const aggregate_entry& entry : aggregates) {
        out << indent << entry.output_name << L" = " << velkor::aggregate::display_name(entry.function) << L" "
            << text(res::str::text_of) << L" '" << field_name(entry.field_index) << L"'\n";
    }

    out << L"* " << text(res::str::text_output) << L"\n";
    if (do_not_save) {
        out << indent << text(res::str::text_do_not_save) << L"\n";
    } else {
        out << indent << text(output_is_feature_class ? res::str::text_feature_class : res::str::text_table) << L". "
            << text(res::str::text_file) << L" " << (output_is_feature_class ? feature_class_path : table_path)
            << L"\n";
        out << indent << text(res::str::text_add_to_map) << L" = " << true_false(add_to_map) << L"\n";
        out << indent << text(res::str::text_show_result) << L" = " << true_false(show_result) << L"\n";
    }
    return out.str();
}

// Creates the dataset under staged_output, which must outlive this call because it decides whether
// the dataset is kept. Confirmation comes before the old dataset's layers or tables are removed
// from the document, so a refusal that throws leaves the document as it was.
void CAggregateDlg::create_output()
{
    if (do_not_save || !output_is_feature_class) {
        // The object ID alone makes one field, so fewer than two means that neither a group-by
        // field nor an aggregate was chosen.
        if (output_fields->FieldCount() < 2)
            throw velkor::exception(text(res::str::nothing_to_aggregate));
        const std::wstring path = do_not_save ? temp_table_path : table_path;
        // The temporary table is replaced without asking.
        if (!do_not_save)
            velkor::confirm_replacing(path);
        utils::remove_tables_with_path(path, document);
        staged_output = utils::create_table_at_path(path, output_fields.get(), true);
        output_table = staged_output.table();
        return;
    }
    velkor::confirm_replacing(feature_class_path);
    utils::remove_layers_with_path(feature_class_path, document);
    staged_output = utils::create_feature_class_at_path(feature_class_path, output_fields.get(), true);
    // Tested before table() is called, so that a failed creation ends in a message rather than an
    // empty output_table.
    if (!staged_output)
        throw velkor::exception(text(res::str::cannot_create_feature_class));
    output_table = staged_output.table();
}

// Returns true only once the output exists. Every exception ends here as a message and false,
// apart from cancellation, which is silent. Handlers are tried in order, so the cancellation one
// has to stay ahead of the broader ones.
bool CAggregateDlg::on_finish()
{
    try {
        create_output();
        return true;
    } catch (const velkor::OperationCancelledException&) {
        // The user stopped the run: nothing to report, the dialog stays open.
    } catch (const velkor::exception& error) {
        velkor::message_box(error.message(), MB_ICONHAND);
    } catch (const _com_error& error) {
        velkor::message_box(utils::com_error_text(error), MB_ICONHAND);
    } catch (const std::exception& error) {
        velkor::message_box(utils::to_wstring(error.what()), MB_ICONHAND);
    } catch (...) {
        velkor::message_box(text(res::str::unknown_error), MB_ICONHAND);
    }
    return false;
}
