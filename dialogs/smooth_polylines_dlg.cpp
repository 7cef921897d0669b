/*
 * Adds a smoothing algorithm and a level of detail to the shared output dialog. The list index is
 * stored directly as smoothing_algorithm, so the order in which OnInitDialog adds the two entries
 * must match the value 1 tested for B-splines. On OK check_options reads and checks the level
 * before the shared sequence creates anything.
 */
#include "dialogs/smooth_polylines_dlg.h"

#include <cwctype>

#include "core/exception.h"
#include "core/resource_text.h"
#include "res/dialog_ids.h"
#include "res/string_ids.h"

namespace velkor {
namespace {

// The leading decimal integer of the text, as the platform's StrToInt
// reads it: an optional sign, then digits up to the first other character;
// 0 when there are none.
long leading_integer(const std::wstring& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    long value = 0;
    for (; i < text.size() && std::iswdigit(text[i]); ++i) {
        // The value is at most 1000000 before this step, so it can reach 10000009 at the highest,
        // which fits a 32-bit long.
        value = value * 10 + (text[i] - L'0');
        // Far beyond any accepted level; stop before the number overflows.
        if (value > 1000000)
            break;
    }
    return negative ? -value : value;
}

}  // namespace

CSmoothPolylinesDlg::CSmoothPolylinesDlg(unsigned resource_id, CDialog* parent, IMxDocument* document_,
                                         const utils::filter_pred<ILayerPtr>* layer_filter)
    : simple_tool_output_dlg(resource_id, parent, document_, layer_filter)
{
    help_id = IDD;
    on_command(res::smooth_polylines_dlg::algorithm, CBN_SELCHANGE, [this] { on_algorithm_changed(); });
}

bool CSmoothPolylinesDlg::OnInitDialog()
{
    simple_tool_output_dlg::OnInitDialog();
    ui::dialog_window& w = *window();
    w.add_item(res::smooth_polylines_dlg::algorithm, load_string(res::str::bezier_splines));
    w.add_item(res::smooth_polylines_dlg::algorithm, load_string(res::str::b_splines));
    w.set_current_index(res::smooth_polylines_dlg::algorithm, smoothing_algorithm);
    enable_level_of_detail();
    SetDlgItemText(res::smooth_polylines_dlg::level, std::to_wstring(level_of_detail));
    on_input_changed();
    return true;
}

void CSmoothPolylinesDlg::enable_level_of_detail()
{
    // The level is open for editing only with B-splines, the same condition under which
    // check_options reads it.
    EnableDlgItem(res::smooth_polylines_dlg::level, smoothing_algorithm == 1);
    EnableDlgItem(res::smooth_polylines_dlg::level_label, smoothing_algorithm == 1);
}

void CSmoothPolylinesDlg::on_algorithm_changed()
{
    smoothing_algorithm = window()->current_index(res::smooth_polylines_dlg::algorithm);
    enable_level_of_detail();
}

void CSmoothPolylinesDlg::check_options()
{
    // With Bezier splines the level's text is not read, so a bad entry there does not block OK and
    // level_of_detail keeps its value.
    if (smoothing_algorithm != 1)
        return;
    const long level = leading_integer(GetDlgItemText(res::smooth_polylines_dlg::level));
    // Both limits are accepted. "75%" reads as 75 and passes, while "abc" reads as 0 and is
    // refused.
    if (level < 50 || level > 500)
        throw exception(load_string(res::str::valid_values_for_level_of_detail));
    level_of_detail = static_cast<int>(level);
}

}  // namespace velkor
