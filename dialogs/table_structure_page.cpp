/*
 * Edits the list of output fields that a table is created with or that source records are appended
 * to. On activation the page builds wizard_.entries from the source or the target, and the list
 * box shows one row per entry at the same index. Add, delete, move and import change the entries
 * first, then refill the list and restore a selection. Next turns the entries into field rules
 * and, for a new dataset, into output_fields, which are checked and may be corrected. A new
 * dataset starts with the OID, followed by any shape field, and several methods count on those
 * positions.
 */
#include "core_ui/message_box.h"
#include "dialogs/table_structure_page.h"

#include <algorithm>

#include "core_ui/dialog_framework.h"
#include "core/exception.h"
#include "core/field_utils.h"
#include "core/field_utils_check.h"
#include "core/field_utils_output.h"
#include "core/output_dataset.h"
#include "core/resource_text.h"
#include "core/value_text.h"
#include "dialogs/catalog_pick.h"
#include "dialogs/field_definition_rules.h"
#include "dialogs/restructure_table_dlg.h"
#include "dialogs/select_fields_dlg.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/table.h"
#include "platform/geometry/spatial_reference.h"
#include "platform/ui/scoped_value.h"
#include "res/dialog_ids.h"
#include "res/help_ids.h"
#include "res/picture_ids.h"
#include "res/string_ids.h"

namespace {

using FieldEntry = CRestructureTableDlg::FieldEntry;

// Callers pass a new, cloned or converted field, because later edits go through entry.field. A
// source index of -1 means that no source field feeds the entry.
FieldEntry entry_of(IFieldPtr field, long source_index = -1)
{
    FieldEntry entry;
    entry.field = IFieldEditPtr(field);
    entry.rule.source_index = static_cast<std::int32_t>(source_index);
    return entry;
}

bool is_oid_or_shape(const FieldEntry& entry)
{
    const esriFieldType type = entry.field ? entry.field->Type() : esriFieldTypeString;
    return type == esriFieldTypeOID || type == esriFieldTypeGeometry;
}

}  // namespace

CRTW_TableStructurePage::CRTW_TableStructurePage(CRestructureTableDlg& wizard)
    : CWizardBasePage(res::field_parameter_panel::IDD, velkor::dialog_script(res::field_parameter_panel::IDD)),
      wizard_(wizard)
{
    // The name, length, value and alias boxes are not wired here; OnCommand handles them when they
    // lose the focus.
    on_command(res::field_parameter_panel::field_list, LBN_SELCHANGE, [this] { selection_changed(); });
    on_command(res::field_parameter_panel::add_button, BN_CLICKED, [this] { add_field(); });
    on_command(res::field_parameter_panel::delete_button, BN_CLICKED, [this] { delete_fields(); });
    on_command(res::field_parameter_panel::up_button, BN_CLICKED, [this] { move_fields(true); });
    on_command(res::field_parameter_panel::down_button, BN_CLICKED, [this] { move_fields(false); });
    on_command(res::field_parameter_panel::import_button, BN_CLICKED, [this] { import_fields(); });
    on_command(res::field_parameter_panel::source_combo, CBN_SELCHANGE, [this] { source_field_changed(); });
    on_command(res::field_parameter_panel::type_combo, CBN_SELCHANGE, [this] { type_changed(); });
    on_command(res::field_parameter_panel::capitalization_combo, CBN_SELCHANGE, [this] { capitalization_changed(); });
    on_command(res::field_parameter_panel::geometry_combo, CBN_SELCHANGE, [this] { geometry_definition_changed(); });
    on_command(res::field_parameter_panel::z_box, BN_CLICKED, [this] { geometry_definition_changed(); });
    on_command(res::field_parameter_panel::m_box, BN_CLICKED, [this] { geometry_definition_changed(); });
    on_command(res::field_parameter_panel::allow_null_box, BN_CLICKED, [this] { allow_null_clicked(); });
    on_command(res::field_parameter_panel::insert_null_box, BN_CLICKED, [this] { insert_null_clicked(); });
    on_command(res::field_parameter_panel::use_expression_box, BN_CLICKED, [this] { use_expression_clicked(); });
    on_command(res::field_parameter_panel::edit_expression_button, BN_CLICKED, [this] { edit_expression_clicked(); });
    on_command(res::field_parameter_panel::spatial_reference_button, BN_CLICKED,
               [this] { spatial_reference_clicked(); });
    on_notify(res::field_parameter_panel::precision_spin, UDN_DELTAPOS,
              [this](std::intptr_t position) { precision_moved(static_cast<int>(position)); });
    on_notify(res::field_parameter_panel::scale_spin, UDN_DELTAPOS,
              [this](std::intptr_t position) { scale_moved(static_cast<int>(position)); });
}

unsigned CRTW_TableStructurePage::help_topic() const
{
    return wizard_.create_mode ? res::help::create_table_structure : res::help::restructure_table_structure;
}

bool CRTW_TableStructurePage::OnInitDialog()
{
    CWizardBasePage::OnInitDialog();
    SetDlgItemText(res::field_parameter_panel::title_label,
                   velkor::load_string(wizard_.create_mode ? res::str::create_title : res::str::restructure_title));
    window()->set_item_icon(res::field_parameter_panel::up_button, res::icon::move_up);
    window()->set_item_icon(res::field_parameter_panel::down_button, res::icon::move_down);
    const ui::pixel_rect name = window()->item_rect(res::field_parameter_panel::name_label);
    const ui::pixel_rect alias = window()->item_rect(res::field_parameter_panel::alias_label);
    alias_top_ = alias.top;
    // The free space between two rows: with the name label at 40, 14 high, and the alias label at
    // 60, the gap is 60 - (40 + 14) = 6.
    row_gap_ = alias.top - (name.top + name.height);
    return true;
}

// Without a source or table the fields are null and both indexes are -1, so callers must test
// source_fields_ before using it.
void CRTW_TableStructurePage::read_source_fields()
{
    IAttributeTablePtr source = wizard_.source_table();
    ITablePtr table = source ? source->AttributeTable() : nullptr;
    source_fields_ = table ? table->Fields() : nullptr;
    source_oid_ = source_fields_ ? utils::find_field_by_type(source_fields_.get(), esriFieldTypeOID) : -1;
    source_shape_ = source_fields_ ? utils::find_field_by_type(source_fields_.get(), esriFieldTypeGeometry) : -1;
}

// The entries are rebuilt only when they are empty or the tests below call for it, so edits
// survive moving between pages. A rebuild discards them.
void CRTW_TableStructurePage::on_activate()
{
    bool rebuilt = false;
    if (wizard_.append) {
        if (wizard_.source_changed) {
            read_source_fields();
            wizard_.source_changed = false;
        }
        IFieldsPtr target = wizard_.output_dataset ? wizard_.output_dataset->Fields() : nullptr;
        // The target is compared by pointer, so another Fields object counts as a new target even
        // if its fields are alike.
        if (wizard_.entries.empty() || target.get() != target_fields_.get() || wizard_.output_changed) {
            target_fields_ = target;
            target_oid_ = target ? utils::find_field_by_type(target.get(), esriFieldTypeOID) : -1;
            target_shape_ = target ? utils::find_field_by_type(target.get(), esriFieldTypeGeometry) : -1;
            rebuild_for_append();
            rebuilt = true;
        }
    } else {
        const bool source_changed = wizard_.source_changed;
        if (source_changed) {
            read_source_fields();
            wizard_.source_changed = false;
        }
        if (wizard_.entries.empty() || source_changed || wizard_.output_changed) {
            rebuild_for_new_dataset();
            rebuilt = true;
        }
    }
    if (rebuilt) {
        // Old row numbers mean nothing in the new list, so no row stays selected. The output flag
        // is cleared only here, but a set flag forces a rebuild in both branches, so it is not
        // left standing.
        selected_ = -1;
        for (int i = 0; i < window()->item_count(res::field_parameter_panel::field_list); ++i)
            window()->set_item_selected(res::field_parameter_panel::field_list, i, false);
        wizard_.output_changed = false;
    }
    selection_changed();
}

// Makes a polygon field named Shape. An unknown coordinate system is created once if the wizard
// has no reference yet and is kept there, so shape fields made later use the same one.
IFieldEditPtr CRTW_TableStructurePage::new_shape_field(bool nullable)
{
    IFieldEditPtr shape = gdb::new_field();
    shape->put_Type(esriFieldTypeGeometry);
    shape->put_Name(L"Shape");
    shape->put_AliasName(L"Shape");
    shape->put_Length(0);
    shape->put_IsNullable(nullable);
    IGeometryDefEditPtr definition = gdb::new_geometry_def();
    definition->put_GeometryType(esriGeometryPolygon);
    if (!wizard_.new_shape_spatial_reference)
        wizard_.new_shape_spatial_reference = ISpatialReferencePtr(create_unknown_coordinate_system());
    definition->put_SpatialReference(wizard_.new_shape_spatial_reference.get());
    shape->put_GeometryDef(definition.get());
    return shape;
}

// Puts the OID first, then the shape when output_kind is 1, then the other source fields in their
// order. Storage 1 is treated as unable to hold nulls, so its attribute fields start with the
// default value of their type instead.
void CRTW_TableStructurePage::rebuild_for_new_dataset()
{
    wizard_.entries.clear();
    const int storage = wizard_.current_storage();
    const bool feature_class = wizard_.output_kind == 1;
    const auto new_oid = [] {
        IFieldEditPtr oid = gdb::new_field();
        oid->put_Type(esriFieldTypeOID);
        oid->put_Name(L"OID");
        oid->put_AliasName(L"OID");
        return oid;
    };
    if (!source_fields_) {
        wizard_.entries.push_back(entry_of(new_oid()));
        if (feature_class) {
            FieldEntry shape = entry_of(new_shape_field(true));
            if (storage != 1)
                shape.rule.value = VARIANT::make_null();
            wizard_.entries.push_back(std::move(shape));
        }
    } else {
        wizard_.entries.push_back(entry_of(
            source_oid_ >= 0 ? utils::convert_field(source_fields_->Field(source_oid_).get()) : IFieldPtr(new_oid())));
        if (feature_class) {
            FieldEntry shape = source_shape_ >= 0
                ? entry_of(utils::convert_field(source_fields_->Field(source_shape_).get()), source_shape_)
                : entry_of(IFieldPtr(new_shape_field(storage != 1)));
            if (storage != 1)
                shape.rule.value = VARIANT::make_null();
            wizard_.entries.push_back(std::move(shape));
        }
        for (long i = 0; i < source_fields_->FieldCount(); ++i) {
            IFieldPtr source = source_fields_->Field(i);
            // Already placed above where wanted; taking them here would add a second OID or shape.
            if (source->Type() == esriFieldTypeOID || source->Type() == esriFieldTypeGeometry)
                continue;
            IFieldEditPtr field(utils::convert_field(source.get()));
            // The name is checked against the entries pushed so far, so a plain source field
            // called OID clashes with a new entry of that name and gets another. Its index i still
            // points at the original source column.
            field->put_Name(velkor::field_rules::unique_name(
                source->Name(), [this](const std::wstring& name) { return name_taken(name, -1); }));
            FieldEntry entry = entry_of(field, i);
            entry.rule.value = field->IsNullable() && storage != 1 ? VARIANT::make_null()
                                                                   : velkor::field_rules::default_value(field->Type());
            wizard_.entries.push_back(std::move(entry));
        }
    }
    refill_list();
}

// Makes one entry for each target field, in the target's order, and looks for a source field to
// feed it. A null target gives an empty list.
void CRTW_TableStructurePage::rebuild_for_append()
{
    wizard_.entries.clear();
    const int storage = wizard_.current_storage();
    for (long i = 0; target_fields_ && i < target_fields_->FieldCount(); ++i) {
        IFieldPtr target = target_fields_->Field(i);
        if (target->Type() == esriFieldTypeOID) {
            wizard_.entries.push_back(entry_of(target->Clone()));
            continue;
        }
        if (target->Type() == esriFieldTypeGeometry) {
            long source_index = -1;
            // The source shape is used only when the geometry types agree: a polygon source feeds
            // a polygon target, but for a line target the index stays -1.
            if (wizard_.source_kind == 1 && source_shape_ >= 0 &&
                source_fields_->Field(source_shape_)->GeometryDef()->GeometryType() ==
                    target->GeometryDef()->GeometryType())
                source_index = source_shape_;
            FieldEntry entry = entry_of(target->Clone(), source_index);
            // Must come before the nullable test below, which then leaves the value alone for
            // storage 1.
            if (storage == 1)
                entry.field->put_IsNullable(false);
            if (entry.field->IsNullable())
                entry.rule.value = VARIANT::make_null();
            wizard_.entries.push_back(std::move(entry));
            continue;
        }
        long source_index = -1;
        // Matches by name. With several matches the last one wins, and without a match -1 remains,
        // which build_rules later maps by field type.
        for (long s = 0; source_fields_ && s < source_fields_->FieldCount(); ++s) {
            if (source_fields_->Field(s)->Name() == target->Name())
                source_index = s;
        }
        FieldEntry entry = entry_of(utils::convert_field(target.get()), source_index);
        if (storage == 1)
            entry.field->put_IsNullable(false);
        entry.rule.value =
            entry.field->IsNullable() ? VARIANT::make_null() : velkor::field_rules::default_value(entry.field->Type());
        wizard_.entries.push_back(std::move(entry));
    }
    refill_list();
}

// Pass the index of an entry as except to test a name against all the others; -1 leaves none out.
bool CRTW_TableStructurePage::name_taken(const std::wstring& name, int except) const
{
    for (std::size_t i = 0; i < wizard_.entries.size(); ++i) {
        if (static_cast<int>(i) != except && wizard_.entries[i].field && wizard_.entries[i].field->Name() == name)
            return true;
    }
    return false;
}

// Rows must stay in step with the entries, so an entry without a field still gets an empty row.
// The updating_ flag keeps selection_changed from acting on a half-filled list. Resetting the rows
// loses the selection, so callers that need one set it again.
void CRTW_TableStructurePage::refill_list()
{
    const ui::scoped_value updating(updating_, true);
    window()->reset_items(res::field_parameter_panel::field_list);
    for (const FieldEntry& entry : wizard_.entries)
        window()->add_item(res::field_parameter_panel::field_list, entry.field ? entry.field->Name() : std::wstring());
}

void CRTW_TableStructurePage::selection_changed()
{
    if (updating_)
        return;
    const std::vector<int> chosen = window()->selected_indexes(res::field_parameter_panel::field_list);
    // One chosen row becomes the current field; none or several give -1, so rows 2 and 4 together
    // have no current field.
    selected_ = chosen.size() == 1 ? chosen.front() : -1;
    refresh_panel();
    update_buttons();
}

void CRTW_TableStructurePage::update_buttons()
{
    const std::vector<int> chosen = window()->selected_indexes(res::field_parameter_panel::field_list);
    const int count = static_cast<int>(wizard_.entries.size());
    const bool append = wizard_.append;
    // Append mode keeps the target's layout, so nothing moves or is deleted there. A single OID or
    // shape row among the chosen ones blocks the whole group.
    bool movable = !append && count >= 2 && !chosen.empty();
    for (int index : chosen) {
        if (index < count && is_oid_or_shape(wizard_.entries[static_cast<std::size_t>(index)]))
            movable = false;
    }
    const bool has_oid = std::any_of(wizard_.entries.begin(), wizard_.entries.end(), [](const FieldEntry& e) {
        return e.field && e.field->Type() == esriFieldTypeOID;
    });
    // Counts the rows held at the top. With an OID and a shape it is 2: row 2 is the first free
    // row and cannot go up, while row 3 can.
    const int fixed = (has_oid ? 1 : 0) + (wizard_.output_kind == 1 ? 1 : 0);
    EnableDlgItem(res::field_parameter_panel::add_button, !append);
    EnableDlgItem(res::field_parameter_panel::delete_button, movable);
    EnableDlgItem(res::field_parameter_panel::up_button, movable && chosen.front() > 0 && chosen.front() > fixed);
    EnableDlgItem(res::field_parameter_panel::down_button, movable && chosen.back() < count - 1);
    EnableDlgItem(res::field_parameter_panel::import_button, !append);
    enable_wizard_next(count > 1);
}

void CRTW_TableStructurePage::add_field()
{
    std::wstring name;
    // The empty name starts the loop, which then tries Field_0, Field_1 and so on until a name is
    // free.
    for (long counter = 0; name.empty() || name_taken(name, -1); ++counter)
        name = L"Field_" + std::to_wstring(counter);
    const int storage = wizard_.current_storage();
    IFieldEditPtr field = gdb::new_field();
    field->put_Editable(true);
    field->put_Type(esriFieldTypeString);
    field->put_Name(name);
    field->put_AliasName(name);
    field->put_Length(velkor::field_rules::default_length(esriFieldTypeString));
    field->put_IsNullable(storage != 1);
    FieldEntry entry = entry_of(field);
    if (field->IsNullable())
        entry.rule.value = VARIANT::make_null();
    int position = static_cast<int>(wizard_.entries.size());
    // New fields go below the current row, so row 4 gives position 5. With output_kind 1, rows 0
    // and 1 both give 2, which keeps the OID and shape on top. Without a current row the field
    // goes to the end.
    if (selected_ >= 0)
        position = wizard_.output_kind == 1 && selected_ < 2 ? 2 : selected_ + 1;
    // Guards the fixed position 2 against a shorter list, where inserting past the end would be
    // undefined.
    position = std::min(position, static_cast<int>(wizard_.entries.size()));
    wizard_.entries.insert(wizard_.entries.begin() + position, std::move(entry));
    refill_list();
    window()->set_item_selected(res::field_parameter_panel::field_list, position, true);
    selected_ = position;
    refresh_panel();
    update_buttons();
}

void CRTW_TableStructurePage::delete_fields()
{
    std::vector<int> chosen = window()->selected_indexes(res::field_parameter_panel::field_list);
    if (chosen.empty())
        return;
    // Erased from the bottom up, since each erase shifts the rows below: removing row 2 first
    // would turn row 4 into row 3.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it)
        wizard_.entries.erase(wizard_.entries.begin() + *it);
    refill_list();
    const int count = window()->item_count(res::field_parameter_panel::field_list);
    // Selects the row that moved up into the first gap, or else the last row: deleting rows 5 and
    // 6 of 7 leaves 5 rows, and min(5, 4) selects row 4.
    if (count > 0)
        window()->set_item_selected(res::field_parameter_panel::field_list, std::min(chosen.front(), count - 1), true);
    selected_ = -1;
    selection_changed();
}

// Shifts all chosen rows by one place and keeps their order. If the outermost one is already at
// the edge nothing moves, which also keeps index - 1 and index + 1 within the list.
void CRTW_TableStructurePage::move_fields(bool up)
{
    std::vector<int> chosen = window()->selected_indexes(res::field_parameter_panel::field_list);
    const int count = static_cast<int>(wizard_.entries.size());
    if (chosen.empty() || count < 2 || (up && chosen.front() == 0) || (!up && chosen.back() == count - 1))
        return;
    if (up) {
        // Works from the top, so each row swaps with a neighbour that is not itself waiting to
        // move. Rows 2 and 3 swap 2 with 1, then 3 with 2, and end at 1 and 2. Moving down needs
        // the reverse order.
        for (int& index : chosen) {
            std::swap(wizard_.entries[static_cast<std::size_t>(index)],
                      wizard_.entries[static_cast<std::size_t>(index - 1)]);
            --index;
        }
    } else {
        for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
            std::swap(wizard_.entries[static_cast<std::size_t>(*it)],
                      wizard_.entries[static_cast<std::size_t>(*it + 1)]);
            ++*it;
        }
    }
    refill_list();
    for (int index : chosen)
        window()->set_item_selected(res::field_parameter_panel::field_list, index, true);
    selection_changed();
}

// Takes over field definitions from another table, not its data. A field whose name already exists
// replaces that entry's definition; other attribute fields are appended.
void CRTW_TableStructurePage::import_fields()
{
    try {
        static const std::vector<CLSID> import_filters = {com::guid_literal("{9E14BC35-19F4-11D3-9F55-00C04F6BC69E}"),
                                                          com::guid_literal("{9E14BC34-19F4-11D3-9F55-00C04F6BC69E}"),
                                                          com::guid_literal("{9E14BC38-19F4-11D3-9F55-00C04F6BC69E}")};
        const std::optional<std::wstring> picked = wizard_.browse_import_source
            ? wizard_.browse_import_source()
            : velkor::catalog_open_dataset(velkor::load_string(res::str::select_feature_class_table_to_import),
                                           velkor::load_string(res::str::select), import_filters);
        if (!picked || picked->empty())
            return;
        ITablePtr table = utils::open_table(*picked);
        // Thrown only to reach the handler below, which shows the general failure message.
        if (!table)
            throw velkor::exception(L"");
        ImportableField filter(wizard_.output_kind == 1, wizard_.current_storage() == 2);
        velkor::dialog_impl<velkor::dialog<SelectFieldsDlg, velkor::HtmlHelp_tag, velkor::HtmlHelp_tag>,
                            res::select_fields_dlg::IDD>
            dialog(this, table->Fields().get(), &filter);
        if (dialog.candidates().empty()) {
            velkor::message_box(velkor::load_string(res::str::no_fields_to_import), MB_ICONHAND);
            return;
        }
        if (dialog.DoModal() != IDOK)
            return;
        const int storage = wizard_.current_storage();
        std::vector<int> imported;
        for (const IFieldPtr& chosen : dialog.result()) {
            int target = -1;
            // Row 1 is where rebuild_for_new_dataset puts the shape. That field stays, name
            // included, and takes only the alias and a copy of the geometry definition; with fewer
            // than two entries the geometry is skipped.
            if (chosen->Type() == esriFieldTypeGeometry) {
                if (wizard_.entries.size() < 2)
                    continue;
                target = 1;
                FieldEntry& shape = wizard_.entries[1];
                shape.field->put_AliasName(chosen->AliasName());
                shape.field->put_GeometryDef(chosen->GeometryDef()->Clone().get());
            } else {
                // Starts at 1 so that the entry in row 0, normally the OID, is not replaced.
                for (std::size_t i = 1; i < wizard_.entries.size(); ++i) {
                    if (wizard_.entries[i].field && wizard_.entries[i].field->Name() == chosen->Name())
                        target = static_cast<int>(i);
                }
                if (target >= 0) {
                    wizard_.entries[static_cast<std::size_t>(target)].field =
                        IFieldEditPtr(utils::convert_field(chosen.get()));
                } else {
                    IFieldEditPtr field(utils::convert_field(chosen.get()));
                    if (velkor::field_rules::is_reserved_name(field->Name()))
                        field->put_Name(velkor::field_rules::unique_name(
                            field->Name(), [this](const std::wstring& n) { return name_taken(n, -1); }));
                    field->put_Editable(true);
                    wizard_.entries.push_back(entry_of(field));
                    target = static_cast<int>(wizard_.entries.size()) - 1;
                }
            }
            FieldEntry& entry = wizard_.entries[static_cast<std::size_t>(target)];
            // Whatever fed the entry before need not fit the new definition, so the source link,
            // expression and value are all reset.
            entry.rule.source_index = -1;
            entry.expression_text.clear();
            entry.use_expression = false;
            if (storage == 1)
                entry.field->put_IsNullable(false);
            entry.rule.value = entry.field->IsNullable() ? VARIANT::make_null()
                                                         : velkor::field_rules::default_value(entry.field->Type());
            imported.push_back(target);
        }
        if (imported.empty())
            return;
        refill_list();
        for (int index : imported)
            window()->set_item_selected(res::field_parameter_panel::field_list, index, true);
        selected_ = imported.size() == 1 ? imported.front() : -1;
        refresh_panel();
        update_buttons();
    } catch (...) {
        velkor::message_box(velkor::load_string(res::str::import_failed), MB_ICONHAND);
    }
}

// Writes one rule for each entry, in the same order, so a rule and its output field share a
// position. An entry fed by source column 3 gives 3; without a source, a blob or shape gives -1
// and other types -2. An OID gives -1 even if it has a source.
void CRTW_TableStructurePage::build_rules()
{
    wizard_.field_rules.clear();
    for (const FieldEntry& entry : wizard_.entries) {
        TableRestructurer::FieldRule rule;
        const esriFieldType type = entry.field ? entry.field->Type() : esriFieldTypeString;
        if (type == esriFieldTypeOID)
            rule.source_index = -1;
        else if (entry.rule.source_index >= 0)
            rule.source_index = entry.rule.source_index;
        else
            rule.source_index = type == esriFieldTypeBlob || type == esriFieldTypeGeometry ? -1 : -2;
        rule.value = entry.rule.value;
        rule.text_case = entry.rule.text_case;
        // An expression that was switched off stays in the entry but does not reach the rule.
        if (entry.use_expression)
            rule.value_source = entry.rule.value_source;
        wizard_.field_rules.push_back(std::move(rule));
    }
}

bool CRTW_TableStructurePage::on_back()
{
    // Next may have been disabled by update_buttons on this page, and that must not carry over to
    // the previous one.
    enable_wizard_next(true);
    return true;
}

bool CRTW_TableStructurePage::on_next()
{
    // The target's fields already exist, so only the rules are needed and no field check is made.
    if (wizard_.append) {
        build_rules();
        return true;
    }
    try {
        // Emptied first, because coming back and pressing Next again would otherwise add the same
        // fields twice.
        wizard_.output_fields->DeleteAllFields();
        for (const FieldEntry& entry : wizard_.entries)
            wizard_.output_fields->AddField(entry.field.get());
        build_rules();
        IFieldsPtr corrected;
        const std::wstring report =
            utils::check_output_fields(wizard_.current_path(), wizard_.output_fields.get(), corrected);
        if (!report.empty()) {
            const std::wstring question =
                velkor::load_string(res::str::table_structure_the_following_errors_are_found) + L"\r\n\r\n" + report +
                L"\r\n\r\n" + velkor::load_string(res::str::table_structure_accept_changes);
            if (velkor::message_box(question, MB_ICONQUESTION | MB_YESNO) != IDYES)
                return false;
            // Corrections are copied back by position, up to the end of the shorter list, so the
            // rows show the corrected fields.
            for (std::size_t i = 0;
                 corrected && i < wizard_.entries.size() && static_cast<long>(i) < corrected->FieldCount(); ++i)
                wizard_.entries[i].field = IFieldEditPtr(corrected->Field(static_cast<long>(i)));
            refill_list();
        }
        // Corrected fields replace the output fields even when the report was empty.
        if (corrected)
            wizard_.output_fields = IFieldsEditPtr(corrected->Clone());
        return true;
    } catch (const _com_error& error) {
        velkor::message_box(velkor::load_string(res::str::table_structure_com_error) + L"\n" +
                                utils::com_error_text(error),
                            MB_ICONHAND);
    } catch (...) {
        velkor::message_box(velkor::load_string(res::str::table_structure_unknown_exception), MB_ICONHAND);
    }
    // Both handlers end here, so after an error the page does not let the wizard go on.
    return false;
}

bool CRTW_TableStructurePage::OnCommand(int id, int code)
{
    // Validation waits until the box loses the focus, so half-typed text is not rejected. The
    // focus goes back to the box only after the message, and the event is not passed on.
    if (code == EN_KILLFOCUS &&
        (id == res::field_parameter_panel::name_edit || id == res::field_parameter_panel::length_edit ||
         id == res::field_parameter_panel::value_edit)) {
        const std::wstring message = validate_edit(id);
        if (!message.empty()) {
            velkor::message_box(message, MB_ICONHAND);
            window()->set_focus(id);
            return true;
        }
    }
    if (code == EN_KILLFOCUS && id == res::field_parameter_panel::alias_edit) {
        alias_changed();
        return true;
    }
    return CWizardBasePage::OnCommand(id, code);
}
