/*
 * Sets up the Identity tool's parameters, lays out its output fields and runs the overlay.
 * make_output_fields records the origin of the output fields in two parallel lists, one of input
 * field indexes and one of identity field indexes, with -1 where a side supplies nothing. convert
 * hands both lists to IdentityConverter, so it depends on a FieldSources filled by
 * make_output_fields. While parameters are being updated, two post-validation actions empty field
 * choices that no longer belong to their table.
 */
#include "geoprocessing/gp_identity_function.h"

#include "core/field_utils.h"
#include "core/field_utils_output.h"
#include "core/workspace_utils.h"
#include "geoprocessing/gp_converter_input.h"
#include "geoprocessing/gp_output_fields.h"
#include "geoprocessing/gp_text.h"
#include "operations/shape/identity_converter.h"
#include "res/string_ids.h"

const gp_tool_descriptor GpIdentityFunction::descriptor{L"Identity", res::str::identity_tool_title,
                                                        res::str::identity_tool_description,
                                                        res::str::category_overlay_operations, 30013};

namespace {

// Statics in one source file are initialised from top to bottom, so the descriptor above is
// complete when it is registered here.
const gp_tool_registrar registrar(GpIdentityFunction::descriptor, create_gp_tool<GpIdentityFunction>);

// Empties a field list whose table is missing or has not been validated yet, since the chosen
// names may not exist in the new table.
void clear_when_table_changed(gputils::GpFunctionValidationParameters& vp, gputils::GpFields& fields,
                              gputils::GpParameterDef& table)
{
    // A pass that only validates must not alter the user's values.
    if (!vp.updating || !fields.has_value(vp))
        return;
    IGPParameterPtr table_parameter = table.get_parameter(vp);
    // HasBeenValidated() serves as the sign that the table is the same as in the last pass, so the
    // choice is kept.
    if (table.has_value(vp) && table_parameter && table_parameter->HasBeenValidated())
        return;
    fields.clear_value(vp);
}

// Names the output's workspace keeps for itself get a prefix.
std::wstring output_name(const std::wstring& name, const std::wstring& prefix, bool measures)
{
    // With the prefix "IN_", a field "SHAPE" becomes "IN_SHAPE". Measure field names are changed
    // only when the output takes measure fields; elsewhere they are free to use.
    if (gputils::iequals(name, L"SHAPE") || (measures && gputils::is_measure_field_name(name)))
        return prefix + name;
    return name;
}

// The chosen fields of one side: copies, nullable outside shapefiles.
void add_chosen_fields(IFieldsEdit* fields, IFields* source, const std::vector<std::wstring>& names,
                       const std::wstring& prefix, IDatasetName* output, std::vector<int>& own, std::vector<int>& other)
{
    const bool measures = gputils::takes_measure_fields(output);
    const bool shapefile = utils::is_shapefile_workspace(output);
    for (const auto& name : names) {
        // A blank name, a null source and a name the source lacks all end as a negative index, and
        // the field is skipped without a message.
        const long index = name.empty() || !source ? -1 : source->FindField(name);
        if (index < 0)
            continue;
        IFieldPtr field = source->Field(index);
        // The output has its own object id and shape; the source's object ids travel through
        // add_id_field instead.
        if (field->Type() == esriFieldTypeOID || field->Type() == esriFieldTypeGeometry)
            continue;
        IFieldEditPtr copy = utils::convert_field(field);
        // A renamed field keeps its former name as the alias, so users can still recognise it.
        if (const std::wstring renamed = output_name(field->Name(), prefix, measures); renamed != field->Name()) {
            copy->put_Name(renamed);
            copy->put_AliasName(field->Name());
        }
        // Shapefiles cannot store nulls, so the flag is set only for other outputs.
        if (!shapefile)
            copy->put_IsNullable(true);
        fields->AddField(copy);
        // Both lists grow with every added field, so entry i describes output field i. A field
        // with source index 5 added at output position 2 gives own[2] = 5 and other[2] = -1. A
        // push left out on either side would shift all later fields.
        own.push_back(static_cast<int>(index));
        other.push_back(-1);
    }
}

// The field that receives one side's object ids; its position, -1 without.
long add_id_field(IFieldsEdit* fields, IFields* source, const std::wstring& name, const std::wstring& prefix,
                  IDatasetName* output, std::vector<int>& own, std::vector<int>& other)
{
    // A blank name means the user wants no id field; nothing is added and the lists stay as they
    // are.
    if (name.empty())
        return -1;
    IFieldEditPtr field = gdb::new_field();
    field->put_Name(output_name(name, prefix, gputils::takes_measure_fields(output)));
    // A plain integer, because a table has only one object id field and the output already has its
    // own.
    field->put_Type(esriFieldTypeInteger);
    fields->AddField(field);
    own.push_back(static_cast<int>(utils::find_field_by_type(source, esriFieldTypeOID)));
    other.push_back(-1);
    // The field was just appended, so the last position is its own.
    return fields->FieldCount() - 1;
}

}  // namespace

// The parameters are added so that each table comes before the fields picked from it, with the
// output last.
GpIdentityFunction::GpIdentityFunction()
    : source_fields_(L"source_fields", velkor::load_string(res::str::source_fields), esriGPParameterTypeOptional,
                     esriGPParameterDirectionInput),
      source_id_field_(L"source_id_field", velkor::load_string(res::str::source_id_field), esriGPParameterTypeOptional),
      identity_fields_(L"identity_fields", velkor::load_string(res::str::identity_fields), esriGPParameterTypeOptional,
                       esriGPParameterDirectionInput),
      identity_id_field_(L"identity_id_field", velkor::load_string(res::str::identity_id_field),
                         esriGPParameterTypeOptional)
{
    // The overlay parameter belongs to the base class, so it is renamed here before it is added.
    // identity_fields_ refers to it by this text below, and the two must stay equal.
    overlay_features_.set_name(L"identity_features");
    overlay_features_.set_display_name(velkor::load_string(res::str::identity_features));
    source_fields_.add_dependency(L"in_features");
    identity_fields_.add_dependency(L"identity_features");
    // Both lists offer numbers, texts and dates only; object ids have parameters of their own.
    for (auto* list : {&source_fields_, &identity_fields_})
        for (auto type : {esriFieldTypeSmallInteger, esriFieldTypeInteger, esriFieldTypeSingle, esriFieldTypeDouble,
                          esriFieldTypeString, esriFieldTypeDate})
            list->add_field_type(type);
    // The action keeps a plain pointer to this tool. The field list that takes the action is a
    // member of the same tool, so the pointer does not outlive its target.
    source_fields_.set_post_validation_action(std::make_unique<gputils::GpParameterMemFunAction<GpIdentityFunction>>(
        this, &GpIdentityFunction::clear_source_fields));
    identity_fields_.set_post_validation_action(std::make_unique<gputils::GpParameterMemFunAction<GpIdentityFunction>>(
        this, &GpIdentityFunction::clear_identity_fields));
    add_parameter(in_features_);
    add_parameter(source_fields_);
    add_parameter(source_id_field_);
    add_parameter(overlay_features_);
    add_parameter(identity_fields_);
    add_parameter(identity_id_field_);
    add_parameter(out_feature_class_);
}

void GpIdentityFunction::clear_source_fields(vp_type& vp)
{
    clear_when_table_changed(vp, source_fields_, in_features_);
}

void GpIdentityFunction::clear_identity_fields(vp_type& vp)
{
    clear_when_table_changed(vp, identity_fields_, overlay_features_);
}

GpOverlayOperationFunctionBase::MessageIds GpIdentityFunction::message_ids() const
{
    // Filled by position, so the ids have to follow the order in which MessageIds declares its
    // members.
    return {res::str::identity_invalid_parameter_value,      res::str::identity_invalid_source_featureclass,
            res::str::identity_invalid_source_table,         res::str::identity_invalid_source_fields,
            res::str::identity_invalid_overlay_table,        res::str::identity_invalid_overlay_fields,
            res::str::identity_invalid_output_feature_class, res::str::identity_invalid_output_feature_class_name};
}

IFieldsPtr GpIdentityFunction::make_output_fields(vp_type& vp, const Sources& sources, IDatasetName* output,
                                                  FieldSources& field_sources)
{
    // Clears what an earlier call left in the caller's structure, so positions start from zero
    // again.
    field_sources = {};
    IFieldsEditPtr fields = gdb::new_fields();
    fields->AddField(utils::create_oid_field(output));
    if (IFieldPtr shape = utils::geometry_field_copy({}, sources.input_fields))
        fields->AddField(shape);
    // The object id and the shape, if there is one, come from neither field list and get -1 on
    // both sides. With a shape both lists start as {-1, -1} and the first chosen field lands at
    // position 2. This must happen after the fixed fields are added and before the chosen ones.
    field_sources.input.assign(static_cast<std::size_t>(fields->FieldCount()), -1);
    field_sources.overlay = field_sources.input;
    add_chosen_fields(fields, sources.input_fields, source_fields_.get_field_names(vp), L"IN_", output,
                      field_sources.input, field_sources.overlay);
    // Trimming makes a name of spaces count as blank. The position is kept because convert needs
    // the field's final name.
    field_sources.source_id_position =
        add_id_field(fields, sources.input_fields, gputils::trim(source_id_field_.get_string(vp)), L"IN_", output,
                     field_sources.input, field_sources.overlay);
    // The two lists swap places for the identity side: its indexes go to overlay and the -1
    // entries to input.
    add_chosen_fields(fields, sources.overlay_fields, identity_fields_.get_field_names(vp), L"OV_", output,
                      field_sources.overlay, field_sources.input);
    // The position is not needed here: the identity ids reach the output through the overlay list
    // alone.
    add_id_field(fields, sources.overlay_fields, gputils::trim(identity_id_field_.get_string(vp)), L"OV_", output,
                 field_sources.overlay, field_sources.input);
    return fields;
}

void GpIdentityFunction::convert(vp_type& vp, velkor::ProgressTracker& tracker, const Sources&, IFeatureClass* output,
                                 IFields* fixed, const FieldSources& field_sources)
{
    const ConverterInput input = gputils::converter_input(vp, in_features_);
    const ConverterInput identity = gputils::converter_input(vp, overlay_features_);
    IdentityConverter converter(input, gputils::has_selection(input), nullptr);
    converter.set_overlay_layer(identity);
    converter.overlay_use_selection = gputils::has_selection(identity);
    // The name is read from the created fields, not from the parameter, because it may have
    // received a prefix. The position counts in the list built by make_output_fields, so fixed has
    // to keep that order.
    if (field_sources.source_id_position >= 0)
        converter.source_id_field_name = fixed->Field(field_sources.source_id_position)->Name();
    converter.set_output_table(ITablePtr(com::query<ITable>(output)));
    // Entry i of each map names the source field for output field i, with -1 for none. Both maps
    // and the output table have to be set before run().
    converter.field_map.assign(field_sources.input.begin(), field_sources.input.end());
    converter.overlay_field_map.assign(field_sources.overlay.begin(), field_sources.overlay.end());
    converter.run(tracker);
}
