/*
 * Lets the user choose how a layer's callout text is made (checked fields, an expression or a
 * field holding the pattern) and its style, and stores the choice in the callout service. The page
 * works on rows_: show_rows rebuilds the list from it, and read_rows brings the user's edits back,
 * so code that reorders, rebuilds or saves calls read_rows first. OnInitDialog loads the stored
 * settings, so set_object must supply the layer before the window is made. OnApply writes
 * everything through apply_to_object.
 */
#include "callout/page_ui/callout_page.h"
#include "callout/callout_property_page.h"

#include <QFont>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <exception>

#include "callout/callout_service.h"
#include "callout/callout_style_dlg.h"
#include "callout/content_builder.h"
#include "callout/layer_pattern_dlg.h"
#include "core/exception.h"
#include "core/map_access.h"
#include "core_ui/message_box.h"
#include "core/resource_text.h"
#include "core/value_text.h"
#include "platform/carto/imx_document.h"
#include "platform/com/com_error.h"
#include "platform/geodatabase/table.h"
#include "platform/ui/report_control.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

namespace ids = res::callout_page;

// Positions in a record's items. They must match the order in which record_of lists them and the
// order of the AddColumn calls; position 1 is the caption, which is not read back.
constexpr int column_check = 0;
constexpr int column_kind = 2;
constexpr int column_font = 3;

// Makes the font the list shows. The sign of lfHeight is dropped and the number taken as points,
// so -12 and 12 both give 12; 0 becomes 1, as Qt needs a size above zero.
QFont qt_font(const LOGFONTW& font)
{
    QFont shown(QString::fromStdWString(font.face_name()));
    shown.setPointSize(std::max(1, std::abs(font.lfHeight)));
    shown.setItalic(font.lfItalic != 0);
    shown.setWeight(font.lfWeight > 400 ? QFont::Bold : QFont::Normal);
    shown.setUnderline(font.lfUnderline != 0);
    shown.setStrikeOut(font.lfStrikeOut != 0);
    return shown;
}

// The way back from qt_font. The row's old font comes in, so members not set here keep their
// values. Weight is reduced to two steps: a stored 600 shows as bold and returns as 700.
LOGFONTW log_font(const QFont& shown, LOGFONTW font)
{
    font.lfHeight = -shown.pointSize();
    font.lfItalic = shown.italic() ? 1 : 0;
    font.lfWeight = shown.weight() > QFont::Normal ? 700 : 400;
    font.lfUnderline = shown.underline() ? 1 : 0;
    font.lfStrikeOut = shown.strikeOut() ? 1 : 0;
    // Clearing first removes the tail of a longer old name, and copying at most size() - 1
    // characters keeps a terminating zero at the end.
    font.lfFaceName.fill(0);
    const std::u16string face = shown.family().toStdU16String();
    std::copy_n(face.begin(), std::min<std::size_t>(face.size(), font.lfFaceName.size() - 1), font.lfFaceName.begin());
    return font;
}

std::unique_ptr<ui::report_record> record_of(const CalloutFieldRow& row)
{
    ui::report_item check;
    check.what = ui::report_item::kind::check;
    check.checked = row.checked;
    check.editable = true;
    ui::report_item name;
    name.text = row.caption;
    ui::report_item kind;
    kind.what = ui::report_item::kind::choice;
    kind.editable = true;
    for (const auto& [caption, value] : callout_kinds_for(row))
        kind.choices.emplace_back(caption, value);
    kind.value = row.kind;
    kind.missing_caption = L"ERROR!!!";
    ui::report_item font;
    font.what = ui::report_item::kind::font;
    font.font = qt_font(row.font);
    font.color = row.color;
    return std::make_unique<ui::report_record>(std::vector<ui::report_item>{check, name, kind, font});
}

}  // namespace

CCalloutPage::CCalloutPage() : CComPropertyPageBase(IDD, false) {}

// Keeps the first object that is a feature layer; the conversion is null for other objects, and
// later layers are ignored.
void CCalloutPage::set_object(IUnknown* object)
{
    if (!layer_ && IFeatureLayerPtr{object})
        layer_ = ILayerPtr{object};
}

bool CCalloutPage::OnSetActive()
{
    // The first showing is refused without a feature layer.
    if (!activated_ && !layer_)
        return false;
    activated_ = true;
    return CComPropertyPageBase::OnSetActive();
}

// Without a layer or a callout service this stops after connecting the handlers and still returns
// true, leaving an empty page. If no control has the field list's ctrlId, list_ stays null and the
// list methods do nothing.
bool CCalloutPage::OnInitDialog()
{
    CComPropertyPageBase::OnInitDialog();
    auto* window = static_cast<QWidget*>(this->window()->native_widget());
    for (auto* found : window->findChildren<ui::report_control*>())
        if (found->property("ctrlId").toInt() == ids::field_list)
            list_ = found;
    if (list_) {
        // Narrower than a wide screen's columns, so that the font shows.
        list_->AddColumn(L"", 18);
        list_->AddColumn(L"Fields", 120);
        list_->AddColumn(L"Type", 100);
        list_->AddColumn(L"Font", 200);
        list_->SetNotify([this](int code, ui::report_record*, int) {
            if (code == ui::RPN_FOCUS_CHANGED)
                update_buttons();
            else if (code == ui::RPN_VALUECHANGED || code == ui::RPN_CHECKED)
                SetModified();
        });
    }
    on_command(ids::up, BN_CLICKED, [this] { move_focused(-1); });
    on_command(ids::down, BN_CLICKED, [this] { move_focused(1); });
    on_command(ids::select_all, BN_CLICKED, [this] { check_all(true); });
    on_command(ids::clear_all, BN_CLICKED, [this] { check_all(false); });
    on_command(ids::use_field_list, BN_CLICKED, [this] { SetModified(); });
    on_command(ids::use_expression, BN_CLICKED, [this] { SetModified(); });
    on_command(ids::use_pattern_field, BN_CLICKED, [this] { SetModified(); });
    on_command(ids::style, CBN_SELCHANGE, [this] { SetModified(); });
    on_command(ids::fallback, BN_CLICKED, [this] { choose_mode(ids::use_pattern_field); });
    on_command(ids::pattern_field, CBN_SELCHANGE, [this] { choose_mode(ids::use_pattern_field); });
    on_command(ids::expression, BN_CLICKED, [this] { edit_expression(); });
    on_command(ids::advanced, BN_CLICKED, [this] { edit_style(); });

    CalloutService* service = current_callout_service();
    if (!layer_ || !service)
        return true;
    try {
        rows_ = callout_field_rows(layer_);
    } catch (...) {
        rows_.clear();
    }
    // The item data is field_index, not the place in rows_, because the user can reorder rows_
    // while this list stays as it was filled.
    for (const CalloutFieldRow& row : rows_)
        if (row.is_text)
            this->window()->add_item(ids::pattern_field, row.caption, row.field_index);
    this->window()->set_current_index(ids::pattern_field, -1);

    if (service->has_settings(layer_)) {
        const LayerCalloutSettings settings = service->settings_for_layer(layer_);
        CheckDlgButton(settings.patternMode == pattern_expression       ? ids::use_expression
                           : settings.patternMode == pattern_from_field ? ids::use_pattern_field
                                                                        : ids::use_field_list,
                       1);
        expression_ = settings.expressionPattern;
        if (settings.patternMode == pattern_field_list)
            apply_stored_fields(rows_, settings.fields);
        CheckDlgButton(ids::fallback, settings.fallbackToPattern ? 1 : 0);
        if (!settings.patternField.empty()) {
            const int count = this->window()->item_count(ids::pattern_field);
            for (int i = 0; i < count; ++i) {
                const long index = static_cast<long>(this->window()->item_data(ids::pattern_field, i));
                const auto row = std::find_if(rows_.begin(), rows_.end(),
                                              [&](const CalloutFieldRow& r) { return r.field_index == index; });
                if (row != rows_.end() &&
                    ::wcsncasecmp(row->name.c_str(), settings.patternField.c_str(), settings.patternField.size()) ==
                        0) {
                    this->window()->set_current_index(ids::pattern_field, i);
                    break;
                }
            }
        }
        // The layer's own style goes into the service before the list is filled, so that
        // fill_styles can find and select it.
        service->add_or_replace_style(settings.style);
        fill_styles(settings.style.name);
    } else {
        CheckDlgButton(ids::use_field_list, 1);
        fill_styles({});
    }
    show_rows(0);
    return true;
}

// Rebuilds the list from rows_, discarding edits that read_rows has not taken over. A position
// outside the list, such as -1, sets no focus. The buttons come last because they depend on the
// new focus.
void CCalloutPage::show_rows(int focused)
{
    if (!list_)
        return;
    list_->RemoveAll();
    for (const CalloutFieldRow& row : rows_)
        list_->AddRecord(record_of(row));
    list_->Populate();
    if (focused >= 0 && focused < static_cast<int>(list_->records().size()))
        list_->SetFocusedRecord(list_->records()[static_cast<std::size_t>(focused)].get());
    update_buttons();
}

// Copies each record's edits into the row at the same position. Records and rows_ must therefore
// still be in the same order, so this has to run before rows_ is rearranged.
void CCalloutPage::read_rows()
{
    if (!list_)
        return;
    const auto& records = list_->records();
    for (std::size_t i = 0; i < rows_.size() && i < records.size(); ++i) {
        const auto& items = records[i]->items;
        rows_[i].checked = items[column_check].checked;
        rows_[i].kind = static_cast<std::int32_t>(items[column_kind].value);
        rows_[i].font = log_font(items[column_font].font, rows_[i].font);
        rows_[i].color = items[column_font].color;
    }
}

int CCalloutPage::focused_row() const
{
    if (!list_)
        return -1;
    const ui::report_record* focused = list_->GetFocusedRecord();
    const auto& records = list_->records();
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].get() == focused)
            return static_cast<int>(i);
    return -1;
}

// With three rows, focus on row 0 allows only Down and focus on row 2 only Up, since 2 + 1 is not
// below 3. Without a focus, -1 disables both.
void CCalloutPage::update_buttons()
{
    const bool any = !rows_.empty();
    const int focused = focused_row();
    EnableDlgItem(ids::select_all, any);
    EnableDlgItem(ids::clear_all, any);
    EnableDlgItem(ids::up, focused > 0);
    EnableDlgItem(ids::down, focused >= 0 && focused + 1 < static_cast<int>(rows_.size()));
}

void CCalloutPage::choose_mode(int radio)
{
    for (const int id : {ids::use_field_list, ids::use_expression, ids::use_pattern_field})
        CheckDlgButton(id, id == radio ? 1 : 0);
    SetModified();
}

// Edits are read first, or show_rows would replace them with the old values. The mode changes to
// the field list even when the row cannot move. Afterwards the focus follows the row: row 1 with
// step -1 ends focused at 0.
void CCalloutPage::move_focused(int step)
{
    read_rows();
    const int focused = focused_row();
    choose_mode(ids::use_field_list);
    if (focused < 0 || !move_row(rows_, static_cast<std::size_t>(focused), step))
        return;
    show_rows(focused + step);
}

void CCalloutPage::check_all(bool checked)
{
    read_rows();
    for (CalloutFieldRow& row : rows_)
        row.checked = checked;
    // The focus position is taken before show_rows empties the list, so the same row stays
    // focused.
    show_rows(focused_row());
    choose_mode(ids::use_field_list);
}

// Refills the style list from the service. The item data is the style's index there, which
// edit_style and apply_to_object use to fetch the style, so the list is refilled after a style is
// added.
void CCalloutPage::fill_styles(const std::wstring& selected)
{
    CalloutService* service = current_callout_service();
    if (!service)
        return;
    window()->reset_items(ids::style);
    int chosen = -1;
    for (std::size_t i = 0; i < service->style_count(); ++i) {
        const std::wstring& name = service->style_at(i).name;
        window()->add_item(ids::style, name, static_cast<std::intptr_t>(i));
        if (chosen < 0 && !selected.empty() && name.starts_with(selected))
            chosen = static_cast<int>(i);
    }
    // With no match, chosen is still -1 and std::max selects the first style instead.
    if (window()->item_count(ids::style) > 0)
        window()->set_current_index(ids::style, std::max(chosen, 0));
}

void CCalloutPage::edit_expression()
{
    IFeatureLayerPtr feature_layer{layer_};
    if (!feature_layer || !feature_layer->FeatureClass())
        return;
    // The default pattern is generated from rows_, so checks and kinds just changed in the list
    // must be read first.
    read_rows();
    dialog_of<CLayerPatternDlg> dialog(static_cast<CDialog*>(this));
    dialog.text = expression_;
    try {
        CalloutPageChoice choice;
        choice.rows = rows_;
        LayerCalloutSettings listed = callout_settings_of(choice);
        MakeFieldListPattern(listed);
        dialog.default_content = listed.fieldListPattern;
    } catch (...) {
        dialog.default_content.clear();
    }
    dialog.layer = feature_layer;
    dialog.fields = ITablePtr(feature_layer->FeatureClass())->Fields();
    if (dialog.DoModal() != IDOK)
        return;
    expression_ = dialog.text;
    choose_mode(ids::use_expression);
}

// Starts from the selected style, or from a default CalloutStyle when none is selected. OK puts
// "Custom" into the service at once; the layer's settings take it up only on Apply.
void CCalloutPage::edit_style()
{
    CalloutService* service = current_callout_service();
    if (!service)
        return;
    CalloutStyle taken;
    const int selected = window()->current_index(ids::style);
    if (selected >= 0)
        taken = service->style_at(static_cast<std::size_t>(window()->item_data(ids::style, selected)));
    dialog_of<CDlgAdvancedCCStyle> dialog(static_cast<CDialog*>(this));
    dialog.start_colour = taken.clrStart;
    dialog.mid_colour = taken.clrMid;
    dialog.end_colour = taken.clrEnd;
    dialog.fill_effect = taken.fillEffect;
    if (dialog.DoModal() == IDOK) {
        CalloutStyle custom;
        custom.name = L"Custom";
        custom.clrStart = dialog.start_colour;
        custom.clrMid = dialog.mid_colour;
        custom.clrEnd = dialog.end_colour;
        custom.fillEffect = dialog.fill_effect;
        custom.flag = taken.flag;
        service->add_or_replace_style(custom);
        fill_styles(L"Custom");
    }
    SetModified();
}

// Gathers the controls and rows_ into one choice and stores it for the layer, so the window must
// exist. A missing layer or service gives false without a message; an exception is shown, and the
// page is marked modified again.
bool CCalloutPage::apply_to_object(IUnknown* object)
{
    IFeatureLayerPtr layer{object};
    CalloutService* service = current_callout_service();
    if (!layer || !service)
        return false;
    try {
        if (!layer->FeatureClass())
            throw exception(load_string(res::str::feature_class_not_defined));
        read_rows();
        CalloutPageChoice choice;
        choice.mode = IsDlgButtonChecked(ids::use_expression) ? pattern_expression
            : IsDlgButtonChecked(ids::use_pattern_field)      ? pattern_from_field
                                                              : pattern_field_list;
        choice.rows = rows_;
        choice.expression = expression_;
        const int field = window()->current_index(ids::pattern_field);
        const long field_index = field >= 0 ? static_cast<long>(window()->item_data(ids::pattern_field, field)) : -1;
        // Leads from the chosen entry back to a field name by field_index, which still holds after
        // rows have moved. With no entry chosen the index is -1 and no row matches.
        for (const CalloutFieldRow& row : rows_)
            if (field_index >= 0 && row.field_index == field_index)
                choice.pattern_field = row.name;
        choice.fallback = IsDlgButtonChecked(ids::fallback) != 0;
        const int style = window()->current_index(ids::style);
        if (style >= 0)
            choice.style = &service->style_at(static_cast<std::size_t>(window()->item_data(ids::style, style)));
        service->set_settings(ILayerPtr{object}, callout_settings_of(choice));
        // Marked only after the settings are stored, so an earlier exception does not make the
        // document dirty.
        if (IDocumentDirtyPtr dirty{utils::document_of(service->application())})
            dirty->SetDirty();
        return true;
    } catch (const exception& error) {
        message_box(error.message(), MB_OK | MB_ICONERROR);
    } catch (const _com_error& error) {
        message_box(utils::com_error_text(error), MB_OK | MB_ICONERROR);
    } catch (const std::exception& error) {
        message_box(QString::fromLocal8Bit(error.what()).toStdWString(), MB_OK | MB_ICONERROR);
    } catch (...) {
        message_box(load_string(res::str::callout_settings_not_applied), MB_OK | MB_ICONERROR);
    }
    SetModified();
    return false;
}

// The base class clears the dirty mark, so it is called only once the settings are stored, or when
// there is no layer to store them for.
bool CCalloutPage::OnApply()
{
    // A page that could not apply stays dirty and keeps the dialog open.
    if (layer_ && !apply_to_object(layer_.get()))
        return false;
    return CComPropertyPageBase::OnApply();
}

}  // namespace velkor

// Returns a raw pointer from new, so the caller has to take ownership of the page.
extern "C" velkor::CComPropertyPageBase* velkor_new_callout_page()
{
    return new velkor::CCalloutPage();
}
