#include "operations/updater.h"

#include <utility>

#include "platform/com/com_error.h"
#include "platform/geodatabase/cursor.h"

Updater::Updater(attribute_calculator& calculator, ICursorPtr update_cursor)
    : calculator_(calculator), update_cursor_(std::move(update_cursor))
{
}

void Updater::process(IRow* row)
{
    IFeaturePtr feature = row;
    if (!feature)
        _com_issue_errorex(E_POINTER, L"The row to calculate is not a feature.");
    calculator_.process(feature);
    update_cursor_->UpdateRow(row);
}

std::wstring Updater::progress_text(long row_count) const
{
    return calculator_.progress_text(row_count);
}
