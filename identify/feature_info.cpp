/*
 * Holds one identified row as a list of field values that can be shown, edited and written back.
 * assign takes the result, notes its object ID and has load_fields build the entries, titles and
 * name from the row and the layer's field settings. Edits pass through set_field_text into
 * FieldValue::set_text and stay in memory until save_edits stores the modified entries and reads
 * the row again. The object ID is the thread between these steps: fetching afresh, saving and
 * selecting all depend on has_oid_ and oid_.
 */
#include "core_ui/message_box.h"
#include "identify/feature_info.h"

#include <stdexcept>

#include "config/config.h"
#include "config/identify_pro_config.h"
#include "core/edit_session_guard.h"
#include "core/resource_text.h"
#include "core/text_trim.h"
#include "core/text_conversions.h"
#include "core/value_text.h"
#include "core/workspace_utils.h"
#include "res/help_ids.h"
#include "platform/carto/feature_layer.h"
#include "platform/carto/ifeature_layer.h"
#include "platform/carto/standalone_table.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/dataset.h"
#include "platform/geodatabase/desktop_edit_session.h"
#include "platform/geodatabase/domain.h"
#include "platform/geodatabase/selection_set.h"
#include "platform/geodatabase/workspace.h"
#include "platform/geometry/igeometry.h"
#include "platform/ui/message_box_style.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// The help topic of Identify Pro, which its settings share.
constexpr int identify_help_topic = res::help::identify;

// Object IDs are left out on purpose of display: they are shown as plain text and not through a
// number format.
bool is_number_type(esriFieldType type)
{
    return type == esriFieldTypeSmallInteger || type == esriFieldTypeInteger || type == esriFieldTypeSingle ||
        type == esriFieldTypeDouble;
}

// Null equals only null, and values of different VARIANT types count as different even when the
// numbers agree, such as a long 5 and a double 5. Callers therefore convert a candidate to the
// stored type before they compare.
bool same_value(const VARIANT& left, const VARIANT& right)
{
    if (left.vt() == VT_NULL || right.vt() == VT_NULL)
        return left.vt() == right.vt();
    if (left.vt() != right.vt())
        return false;
    return VarCmp(left, right) == VARCMP_EQ;
}

// The number as the format shows it, read back: what the user sees is what
// is stored.
double rounded_by_format(INumberFormat* format, const std::wstring& text)
{
    // With a format that shows two decimals, 3.14159 becomes the text 3.14 and then the number
    // 3.14. Text that cannot be read raises a _com_error, which set_text catches.
    const double typed = format->StringToValue(utils::trim(text, utils::blank_set));
    return format->StringToValue(format->ValueToString(typed));
}

void show_error(const std::wstring& text)
{
    message_box(text, MB_OK | MB_ICONERROR);
}

}  // namespace

std::wstring FeatureInfo::FieldValue::name() const
{
    return field ? field->Name() : caption;
}

// Falls back in steps: the caption when there is no field, the alias from the layer's settings,
// and the field's own name when that alias is missing or empty.
std::wstring FeatureInfo::FieldValue::alias() const
{
    if (!field)
        return caption;
    const std::wstring alias = field_info ? field_info->Alias() : std::wstring();
    return alias.empty() ? field->Name() : alias;
}

// The tests run from special to general: null, the name of a domain code, the number format, the
// text for the field type, and last the plain text of the VARIANT.
std::wstring FeatureInfo::FieldValue::display_text() const
{
    if (value.vt() == VT_EMPTY || value.vt() == VT_NULL)
        return L"<null>";
    if (coded) {
        // The types are compared first so that only like values reach VarCmp. A value without a
        // matching code goes on and is shown like that of a field without a domain.
        for (const auto& [code_name, code] : domain_codes)
            if (code.vt() == value.vt() && VarCmp(code, value) == VARCMP_EQ)
                return code_name;
    }
    if (field) {
        const esriFieldType type = field->Type();
        if (is_number_type(type)) {
            VARIANT number;
            // The format takes a double, so the smaller number types are widened on a copy and
            // value keeps its own type.
            number.ChangeType(VT_R8, &value);
            const INumberFormatPtr format = field_info ? field_info->NumberFormat() : nullptr;
            if (format)
                return utils::trim(format->ValueToString(number.dblVal()), utils::blank_set);
            return utils::to_wstring(number.dblVal());
        }
        switch (type) {
        case esriFieldTypeDate: return utils::to_wide(utils::date_to_text(value.date(), true));
        case esriFieldTypeGeometry:
            // Shows the kind of shape and not its coordinates. A value that holds no shape leaves
            // the switch for the plain text at the end.
            if (const IGeometryPtr shape(value.punkVal()); shape)
                return utils::to_wide(utils::geometry_type_name(shape->GeometryType()));
            break;
        case esriFieldTypeBlob: return L"<Blob>";
        case esriFieldTypeRaster: return L"<Raster>";
        default: break;
        }
    }
    return utils::to_wide(utils::variant_to_text(value));
}

std::wstring FeatureInfo::FieldValue::type_text() const
{
    if (!field)
        return L"Unknown";
    if (field->Type() == esriFieldTypeRaster)
        return L"Raster";
    return utils::to_wide(utils::field_type_name(field->Type()));
}

bool FeatureInfo::FieldValue::is_read_only() const
{
    if (!field)
        return false;
    const esriFieldType type = field->Type();
    // The range test rests on the order of esriFieldType, where object ID, geometry, blob, raster,
    // GUID and global ID stand in a row. These are refused even if the field calls itself
    // editable.
    return !field->Editable() || (type >= esriFieldTypeOID && type <= esriFieldTypeGlobalID);
}

// Turns typed text into a value of the field's type and keeps it only if it passes the domain and
// differs from the present value. Refused or unreadable text leaves value and modified as they
// were. modified is only ever raised here; saving or loading resets it.
void FeatureInfo::FieldValue::set_text(const std::wstring& text)
{
    // This is the text display_text shows for null, so a null cell that is confirmed unchanged
    // stays null and unmodified.
    if (text == L"<null>") {
        const VARIANT null = VARIANT::make_null();
        if (!same_value(null, value)) {
            value = null;
            modified = true;
        }
        return;
    }
    if (!field)
        return;
    if (coded) {
        // A code name stands for its code, which belongs to the domain by definition and needs no
        // further test. Other text goes on as a plain value, so a code can also be typed directly
        // and is then judged by MemberOf.
        if (const auto code = domain_codes.find(text); code != domain_codes.end()) {
            value = code->second;
            modified = true;
            return;
        }
    }
    VARIANT candidate;
    bool built = false;
    const esriFieldType type = field->Type();
    if (type == esriFieldTypeString) {
        // Strings are kept with their blanks, while dates and numbers are trimmed before they are
        // read.
        candidate = VARIANT(BSTR(text));
        built = true;
    } else if (type == esriFieldTypeDate) {
        DATE date = 0;
        if (VarDateFromStr(utils::trim(text, utils::blank_set), LOCALE_USER_DEFAULT, 0, date) == S_OK) {
            candidate = VARIANT::make_date(date);
            // Brings the candidate to the stored type, without which same_value would report a
            // change every time. A null or empty value has no type to follow, so the candidate
            // keeps its own.
            if (value.vt() != VT_NULL && value.vt() != VT_EMPTY)
                candidate.ChangeType(value.vt());
            built = true;
        }
    } else if (is_number_type(type)) {
        const INumberFormatPtr format = field_info ? field_info->NumberFormat() : nullptr;
        try {
            // A number can be read only through a format; its absence is raised as an error so
            // that it takes the same way out as unreadable text.
            if (!format)
                _com_issue_error(E_INVALIDARG);
            candidate = VARIANT(rounded_by_format(format, text));
            if (value.vt() != VT_NULL && value.vt() != VT_EMPTY)
                candidate.ChangeType(value.vt());
        } catch (const _com_error& error) {
            // Text that is no number (or out of the field's range) is refused
            // as the number format reports it; the value stays as it was.
            show_error(load_string(res::str::identify_com_error) + L"\n" + utils::com_error_text(error));
            return;
        }
        built = true;
    }
    if (const IDomainPtr domain = field->Domain(); domain) {
        // When no candidate was built, the domain is asked about an empty VARIANT. Even if it
        // agrees, the test of built below keeps the value from changing.
        if (!domain->MemberOf(built ? candidate : VARIANT())) {
            show_error(load_string(res::str::identify_domain_refusal));
            return;
        }
    }
    if (built && !same_value(candidate, value)) {
        value = candidate;
        modified = true;
    }
}

// The object ID must be settled before the two calls at the end, since load_fields fetches the row
// by it and refresh_selected looks for it in the selection.
void FeatureInfo::assign(IdentifyResult result)
{
    result_ = std::move(result);
    has_oid_ = false;
    if (result_.row) {
        has_oid_ = result_.row->HasOID();
        if (has_oid_)
            oid_ = result_.row->OID();
    }
    load_fields();
    refresh_selected();
}

// Empties what load_fields fills and leaves result_ and the object ID, so the same row can be
// loaded again. Edits not yet saved are lost.
void FeatureInfo::clear()
{
    titles_.clear();
    fields_.clear();
    modified_ = false;
    title_.clear();
}

ITablePtr FeatureInfo::table() const
{
    return result_.row ? result_.row->Table() : nullptr;
}

// Goes from the layer's view of the data to the bare row: display table, attribute table, the
// layer's own class, then the row's table. Each is tried only when the one before gives no feature
// class.
IFeatureClassPtr FeatureInfo::feature_class() const
{
    if (const IDisplayTablePtr display(result_.layer); display)
        if (IFeatureClassPtr found(display->DisplayTable()); found)
            return found;
    if (const IAttributeTablePtr attributes(result_.layer); attributes)
        if (IFeatureClassPtr found(attributes->AttributeTable()); found)
            return found;
    if (const IFeatureLayerPtr layer(result_.layer); layer)
        if (IFeatureClassPtr found = layer->FeatureClass(); found)
            return found;
    return IFeatureClassPtr(table());
}

// The layer itself comes first because it carries the user's aliases, visibility and number
// formats. Without one, a temporary layer or standalone table is made around the row's table to
// supply field settings.
ITableFieldsPtr FeatureInfo::field_source() const
{
    if (ITableFieldsPtr fields(result_.layer); fields)
        return fields;
    const ITablePtr row_table = table();
    if (const IFeatureClassPtr features(row_table); features)
        return ITableFieldsPtr(carto::make_feature_layer(features));
    if (row_table)
        return ITableFieldsPtr(carto::make_standalone_table(row_table));
    return nullptr;
}

// Answers -1 when there is no display field, which matches no index in the loop of load_fields.
long FeatureInfo::display_field_index() const
{
    const ITablePtr row_table = table();
    if (!row_table)
        return -1;
    std::wstring display_field;
    if (const IFeatureLayerPtr layer(result_.layer); layer) {
        display_field = layer->DisplayField();
    } else if (const IFeatureClassPtr features(row_table); features) {
        display_field = carto::make_feature_layer(features)->DisplayField();
    } else {
        return -1;
    }
    return display_field.empty() ? -1 : row_table->Fields()->FindField(display_field);
}

// Reads the row again by its object ID, so a load after saving shows what is stored now. Without
// an ID the row from the identify result is all there is.
IRowPtr FeatureInfo::fetch_row() const
{
    if (!has_oid_)
        return result_.row;
    if (const IFeatureClassPtr features = feature_class(); features)
        return IRowPtr(features->GetFeature(oid_));
    if (const ITablePtr row_table = table(); row_table)
        return row_table->GetRow(oid_);
    return result_.row;
}

void FeatureInfo::load_fields()
{
    clear();
    if (!result_.row)
        return;
    const ITableFieldsPtr source = field_source();
    if (!source || (!feature_class() && !table()))
        return;
    const ILayerFieldsPtr layer_fields(source);
    // The titles are set only once a source of fields is known, but before the row is fetched, so
    // a row that cannot be read still leaves column titles.
    titles_ = {load_string(res::str::identify_field_title), load_string(res::str::identify_value_title),
               load_string(res::str::identify_type_title)};
    const IRowPtr row = fetch_row();
    if (!row)
        return;
    const IFieldsPtr row_fields = row->Fields();
    if (!row_fields)
        return;
    const long display_index = display_field_index();
    config::Config<config::IdentifyProConfig, res::str::identify_pro, identify_help_topic> settings;
    settings.load();
    const bool show_hidden = settings.showHiddenFields->value();
    for (long i = 0; i < row_fields->FieldCount(); ++i) {
        const IFieldPtr field = row_fields->Field(i);
        if (!field)
            continue;
        // The layer's settings follow its own field order, which may differ
        // from the row's after a schema change: find them by name.
        const long info_index = source->FindField(field->Name());
        // The layer's own settings are preferred to the general ones. A field the source does not
        // know gets no info: it is then shown, under its own name.
        const IFieldInfoPtr info = info_index < 0 ? nullptr
            : layer_fields                        ? layer_fields->FieldInfo(info_index)
                                                  : source->FieldInfo(info_index);
        const VARIANT value = row->Value(i);
        // Runs before the test for hidden fields, so a hidden display field still names the row.
        if (i == display_index)
            title_ = utils::trim(utils::to_wide(utils::variant_to_text(value)), utils::blank_set);
        if (title_.empty() && has_oid_)
            title_ = L"<ObjectId=" + std::to_wstring(oid_) + L">";
        if (!show_hidden && info && !info->Visible())
            continue;
        FieldValue entry;
        entry.field = field;
        entry.field_info = info;
        entry.value = value;
        if (const ICodedValueDomainPtr codes(field->Domain()); codes) {
            entry.coded = true;
            // Keyed by name because set_text looks codes up by the name the user picks. If two
            // codes share a name, the later one is kept.
            for (long c = 0; c < codes->CodeCount(); ++c)
                entry.domain_codes[codes->Name(c)] = codes->Value(c);
        }
        fields_.push_back(std::move(entry));
    }
}

// An index past the end is ignored. Text that set_text refuses does not raise modified_, which
// stays raised if an earlier edit set it.
void FeatureInfo::set_field_text(std::size_t index, const std::wstring& text)
{
    if (index >= fields_.size())
        return;
    fields_[index].set_text(text);
    if (fields_[index].modified)
        modified_ = true;
}

bool FeatureInfo::is_read_only()
{
    if (!read_only_tested_) {
        // Editing needs a table, an object ID to save by, and a row that can still be fetched.
        // Whether a single field may change is answered by FieldValue::is_read_only.
        read_only_ = !table() || !has_oid_ || !fetch_row();
        read_only_tested_ = true;
    }
    return read_only_;
}

// Writes the modified entries to a freshly fetched row in one Store. Every failure ends in one
// message, with the reason added when there is one.
bool FeatureInfo::save_edits()
{
    std::wstring reason;
    try {
        if (!has_oid_)
            throw std::runtime_error("no object id");
        const ITablePtr row_table = table();
        const IWorkspaceEditPtr edit = gdb::desktop_edit_session(utils::get_workspace(IDatasetPtr(row_table)));
        // Attributes change only inside the user's edit session, where the
        // change can be undone with the other edits of that session.
        if (edit && !edit->IsBeingEdited()) {
            reason = load_string(res::str::identify_not_editing);
            throw std::runtime_error("not editing");
        }
        const IRowPtr row = row_table->GetRow(oid_);
        // Fields are found by name, as the position in fields_ differs from the table's once
        // hidden fields are skipped.
        const IFieldsPtr row_fields = row_table->Fields();
        {
            // The inner block ends the guard before the fields are loaded again. commit is raised
            // only after Store returns, so an exception from put_Value or Store leaves it unset
            // when the guard is destroyed.
            utils::edit_session_guard guard(edit);
            for (const FieldValue& entry : fields_) {
                if (!entry.modified || !entry.field)
                    continue;
                if (const long index = row_fields->FindField(entry.field->Name()); index >= 0)
                    row->put_Value(index, entry.value);
            }
            row->Store();
            guard.commit = true;
        }
        for (FieldValue& entry : fields_)
            entry.clear_modified();
        modified_ = false;
        load_fields();
        return true;
    } catch (const _com_error& error) {
        reason = load_string(res::str::identify_com_error) + L"\n" + utils::com_error_text(error);
    } catch (const std::runtime_error&) {
        // Thrown above once the reason is set; a row without an object id
        // has no reason to give beyond the message itself.
    }
    std::wstring message = load_string(res::str::identify_unable_to_save);
    if (!reason.empty())
        message += L". " + load_string(res::str::identify_reason) + L"\n" + reason;
    show_error(message);
    // The fields are read again after a failure too, so the list returns to the stored values and
    // the typed ones are gone.
    load_fields();
    return false;
}

bool FeatureInfo::delete_row()
{
    if (!result_.row)
        return false;
    try {
        // As attribute edits: only inside the user's edit session.
        const IWorkspaceEditPtr edit = gdb::desktop_edit_session(utils::get_workspace(IDatasetPtr(table())));
        if (edit && !edit->IsBeingEdited())
            throw std::runtime_error("not editing");
        result_.row->Delete();
    } catch (...) {
        // The window tells the user, once for all the rows it deletes.
        return false;
    }
    // There is nothing left to save for a deleted row. result_ and fields_ keep their contents.
    modified_ = false;
    return true;
}

void FeatureInfo::refresh_selected()
{
    selected_ = false;
    const IFeatureSelectionPtr selection(result_.layer);
    if (!selection || !has_oid_)
        return;
    const ISelectionSetPtr set = selection->SelectionSet();
    if (!set)
        return;
    const IEnumIDsPtr ids = set->IDs();
    ids->Reset();
    // The enumeration ends with a negative ID, so object ID 0 is still looked at.
    for (long long id = ids->Next(); id >= 0; id = ids->Next())
        if (id == oid_) {
            selected_ = true;
            return;
        }
}

void FeatureInfo::set_selected(bool wanted)
{
    const IFeatureSelectionPtr selection(result_.layer);
    // Nothing is done when the wanted state is already the known one, so the layer gets no
    // needless notice of a change.
    if (wanted == selected_ || !selection || !has_oid_)
        return;
    const ISelectionSetPtr set = selection->SelectionSet();
    if (wanted)
        set->Add(oid_);
    else
        set->RemoveList({oid_});
    // The set was changed directly, so the layer has to be told before others can follow the new
    // selection.
    selection->SelectionChanged();
}

// The title is empty when no row could be loaded; the name from the identify result then serves.
std::wstring FeatureInfo::name() const
{
    return title_.empty() ? result_.name : title_;
}

std::wstring FeatureInfo::column_title(std::size_t index) const
{
    return index < titles_.size() ? titles_[index] : std::wstring();
}

}  // namespace velkor
