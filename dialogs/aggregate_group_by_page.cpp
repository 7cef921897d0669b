/*
 * Divides the groupable fields of the source between an available list and a group-by list. The
 * wizard's two vectors of field indexes hold the state, and the list boxes are refilled from them
 * after each move, so a position in a box is also a position in its vector. Both the buttons and
 * double clicks end in move or move_all, then refill. A change of source starts again with every
 * groupable field available and none grouped.
 */
#include <algorithm>

#include "dialogs/aggregate_dlg.h"
#include "dialogs/aggregate_functions.h"
#include "dialogs/aggregate_pages.h"
#include "res/dialog_ids.h"
#include "res/picture_ids.h"

namespace {

// Returns field indexes in ascending order; null fields give an empty result.
std::vector<int> groupable_fields(IFields* fields)
{
    std::vector<int> result;
    for (long i = 0; fields && i < fields->FieldCount(); ++i) {
        if (velkor::aggregate::is_groupable(fields->Field(i)->Type()))
            result.push_back(static_cast<int>(i));
    }
    return result;
}

}  // namespace

CACW_GroupByFieldsPage::CACW_GroupByFieldsPage(CAggregateDlg& wizard)
    : wizard_page_img(res::aggregate_group_by_page::IDD, res::aggregate_group_by_page::picture,
                      res::bmp::aggregate_group_by_side),
      wizard_(wizard)
{
    // Both directions use the same method; the order of the two vectors decides which one loses
    // the fields.
    on_command(res::aggregate_group_by_page::add_button, BN_CLICKED, [this] {
        move(res::aggregate_group_by_page::available_list, wizard_.available_fields, wizard_.group_by_fields);
    });
    on_command(res::aggregate_group_by_page::available_list, LBN_DBLCLK, [this] {
        move(res::aggregate_group_by_page::available_list, wizard_.available_fields, wizard_.group_by_fields);
    });
    on_command(res::aggregate_group_by_page::remove_button, BN_CLICKED, [this] {
        move(res::aggregate_group_by_page::group_by_list, wizard_.group_by_fields, wizard_.available_fields);
    });
    on_command(res::aggregate_group_by_page::group_by_list, LBN_DBLCLK, [this] {
        move(res::aggregate_group_by_page::group_by_list, wizard_.group_by_fields, wizard_.available_fields);
    });
    on_command(res::aggregate_group_by_page::add_all_button, BN_CLICKED, [this] { move_all(true); });
    on_command(res::aggregate_group_by_page::remove_all_button, BN_CLICKED, [this] { move_all(false); });
    on_command(res::aggregate_group_by_page::available_list, LBN_SELCHANGE, [this] { update_move_buttons(); });
    on_command(res::aggregate_group_by_page::group_by_list, LBN_SELCHANGE, [this] { update_move_buttons(); });
}

void CACW_GroupByFieldsPage::on_activate()
{
    // The fields of the same source are the same fields, whatever object
    // the table hands out for them.
    IUnknownPtr source(wizard_.source_table());
    // Returning with the same source keeps the split the user has made.
    if (fields_ && source.get() == source_.get())
        return;
    source_ = source;
    fields_ = wizard_.source_fields();
    // Emptied here because refill leaves the boxes untouched when the source has no fields.
    window()->reset_items(res::aggregate_group_by_page::available_list);
    window()->reset_items(res::aggregate_group_by_page::group_by_list);
    if (fields_) {
        wizard_.group_by_fields.clear();
        wizard_.available_fields = groupable_fields(fields_.get());
    }
    refill();
}

// Works on list positions, not field indexes. With from {1, 3, 4}, to {2} and positions 0 and 2
// chosen, to becomes {1, 2, 4} and from becomes {3}.
void CACW_GroupByFieldsPage::move(int from_list, std::vector<int>& from, std::vector<int>& to)
{
    const std::vector<int> chosen = window()->selected_indexes(from_list);
    if (chosen.empty())
        return;
    // Chosen entries are marked first and left out later; erasing them one by one would shift the
    // positions still to be handled.
    std::vector<bool> moved(from.size(), false);
    for (int position : chosen) {
        if (position < 0 || position >= static_cast<int>(from.size()))
            continue;
        to.push_back(from[static_cast<std::size_t>(position)]);
        moved[static_cast<std::size_t>(position)] = true;
    }
    // Keeps the target in table order, whatever order the fields were moved in.
    std::sort(to.begin(), to.end());
    std::vector<int> kept;
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (!moved[i])
            kept.push_back(from[i]);
    }
    from = std::move(kept);
    refill();
}

// Starts from the source's fields and sets both vectors, so no field ends up in both or in
// neither.
void CACW_GroupByFieldsPage::move_all(bool to_group_by)
{
    std::vector<int> all = groupable_fields(fields_.get());
    if (to_group_by) {
        wizard_.available_fields.clear();
        wizard_.group_by_fields = std::move(all);
    } else {
        wizard_.group_by_fields.clear();
        wizard_.available_fields = std::move(all);
    }
    refill();
}

void CACW_GroupByFieldsPage::refill()
{
    const auto fill = [this](int list, const std::vector<int>& indexes) {
        window()->reset_items(list);
        for (int index : indexes)
            window()->add_item(list, fields_->Field(index)->Name(), index);
    };
    if (fields_) {
        fill(res::aggregate_group_by_page::available_list, wizard_.available_fields);
        fill(res::aggregate_group_by_page::group_by_list, wizard_.group_by_fields);
    }
    // Refilling drops the selections without an LBN_SELCHANGE, so the buttons must be updated by
    // hand; they stay disabled until something is selected again.
    update_move_buttons();
}

void CACW_GroupByFieldsPage::update_move_buttons()
{
    EnableDlgItem(res::aggregate_group_by_page::add_button,
                  !window()->selected_indexes(res::aggregate_group_by_page::available_list).empty());
    EnableDlgItem(res::aggregate_group_by_page::remove_button,
                  !window()->selected_indexes(res::aggregate_group_by_page::group_by_list).empty());
}
